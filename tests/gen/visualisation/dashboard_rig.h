/*
 * Lets a test play host, user and board around one dashboard, all on its own thread. A test calls
 * make(), init() and usually reset(), then queues events and calls update(), which moves the fake
 * clock and runs one callback that polls them. What the dashboard does comes back through the back
 * end's records, the regions and the board's call log. The global script links the test to the
 * back end, which exists only after the dashboard has asked for it.
 */
#pragma once
// A dashboard on the real scheduler with a fake host clock, a scripted back
// end whose regions record what is drawn, and probes on its ports that log
// every call with the thread it came on.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/board/at_key_code.h"
#include "components/visualisation/backend/vis_bitmap.h"
#include "components/visualisation/backend/visualisation.h"
#include "components/visualisation/dashboard_hooks.h"
#include "components/visualisation/dashboard_host_clock.h"
#include "components/visualisation/vis_event.h"
#include "components/visualisation/vis_raster_layout.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/ports/dashboard_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/visualisation/component_visualisation_sdl2.h"
#include "tests/components/visualisation/widgets/recording_region.h"
#include "tests/framework/fake_environment.h"

namespace dashboard_rig {

// Host time stands still unless a test adds to it or the dashboard sleeps, so rates and delays
// come out exact.
class FakeClock : public DashboardHostClock {
public:
    uint32_t tickCount() override { return now; }
    // Sleeping passes host time.
    void sleep(uint32_t ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now = 1000;
    std::vector<uint32_t> sleeps;
};

// Adds area, visibility, lock counts and drawn bitmaps to what the base class records.
class ScriptedRegion : public RecordingRegion {
public:
    void setArea(int x, int y, int w, int h) override { area = {x, y, w, h}; }
    void setVisible(bool v) override { visible = v; }
    // Hands out the region's own layout, so a test can compare addresses to see that a lock
    // reached this region.
    const VisRasterLayout* lock() override
    {
        ++locks;
        return &layout;
    }
    void unlock() override { ++unlocks; }
    void drawBitmap(const VisBitmap* bitmap, int x, int y) override
    {
        // Keeps the pointer and not the pixels, enough to tell which icon was drawn.
        bitmaps.push_back({bitmap, x, y});
    }
    struct Area {
        int x, y, width, height;
    } area{0, 0, 0, 0};
    struct Drawn {
        const VisBitmap* bitmap;
        int x, y;
    };
    bool visible = false;
    int locks = 0;
    int unlocks = 0;
    VisRasterLayout layout{};
    std::vector<Drawn> bitmaps;
};

// Events the test queues are handed out one by one; presentations counted.
class ScriptedBackEnd : public Visualisation {
public:
    struct Image {
        unsigned width, height;
        std::vector<uint32_t> pixels;
    };
    explicit ScriptedBackEnd(bool enabled) : enabled(enabled) {}
    ~ScriptedBackEnd() override;
    // Every configuration is appended, so the size of the list shows whether a window was
    // configured again.
    void configureWindow(int width, int height, int bits) override { windows.push_back({width, height, bits}); }
    VisBitmap* createBitmap(unsigned width, unsigned height, const uint32_t* pixels) override
    {
        // Copies the pixels, so the caller's buffer may go away after the call. An 11 by 11 icon
        // copies 121 values.
        Image* image = new Image{width, height, std::vector<uint32_t>(pixels, pixels + width * height)};
        // The image travels as an untyped pointer together with the function that can delete it as
        // its real type.
        VisBitmapSurface* s = new VisBitmapSurface{this, 0, image, &freeImage};
        ++liveBitmaps;
        return new VisBitmap(s, 0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    }
    // Static, so that it fits a plain function pointer. The surface must be an Image made by
    // createBitmap().
    static void freeImage(void*, void* surface) { delete static_cast<Image*>(surface); }
    VisBitmap* loadBitmap(const char*) override { return nullptr; }
    VisBitmap* loadBitmapWithColourKey(const char*, int, int, int) override { return nullptr; }
    VisBitmap* createSubBitmap(const VisBitmap*, int, int, int, int) override { return nullptr; }
    void releaseBitmap(VisBitmap* bitmap) override
    {
        // Counterpart of the increment in createBitmap(), so the count is the number of bitmaps
        // not yet released.
        --liveBitmaps;
        delete bitmap;
    }
    void setBackground(const VisBitmap*, int, int) override {}
    VisRenderRegion* createRenderRegion() override
    {
        ScriptedRegion* r = new ScriptedRegion();
        // Only noted here. The pointer dangles once the dashboard has deleted the region.
        regions.push_back(r);
        return r;
    }
    VisPushButtonRegion* createPushButtonRegion() override { return nullptr; }
    // Copies out the oldest event and removes it. False on an empty queue tells the caller that
    // polling is over, and such a call is counted too.
    bool pollEvent(VisEvent* event) override
    {
        ++polls;
        if (events.empty())
            return false;
        *event = events.front();
        events.pop_front();
        return true;
    }
    // Returns false in every case. Tests look at the recorded region and the count instead.
    bool grabMouse(VisRegion* region) override
    {
        grabbed = region;
        ++grabs;
        return false;
    }
    void releaseMouse() override
    {
        grabbed = nullptr;
        ++releases;
    }
    // Closing the window can therefore only be simulated by a queued QUIT event.
    bool quitRequested() override { return false; }
    // False plays a window that could not be set up.
    bool isEnabled() override { return enabled; }
    void restart() override {}

    struct Window {
        int width, height, bits;
    };
    bool enabled;
    std::vector<Window> windows;
    std::vector<ScriptedRegion*> regions; // owned by the dashboard
    std::deque<VisEvent> events;
    VisRegion* grabbed = nullptr;
    int grabs = 0;
    int releases = 0;
    int polls = 0;
    int liveBitmaps = 0;
};

// The one back end the hook hands out next, and what it was asked for.
struct BackEndScript {
    // Read when the back end is created, so a test must change it before init().
    bool enabled = true;
    // Null before the creator has run and again after the back end is deleted.
    ScriptedBackEnd* made = nullptr;
    // SetUp starts it at zero, so it counts the back ends deleted during one test.
    int destroyed = 0;
    std::string replacement;
    std::string titleTemplate;
};
BackEndScript& script();
Visualisation* createScripted(const char* replacement, const char* titleTemplate);

// One logged call. What a and b hold depends on the call: a key code and 0, or a position, or a
// button and whether it is down.
struct Call {
    std::string what;
    int64_t a, b;
    uint64_t at; // simulated ps
    std::thread::id thread;
};

// Probes on the board's side of the dashboard's ports.
struct Board {
    Board();
    void keyDown(ATKeyCode k) { log("keyDown", k, 0); }
    void keyUp(ATKeyCode k) { log("keyUp", k, 0); }
    void mouseMove(int x, int y) { log("mouse.move", x, y); }
    void mouseButton(uint8_t b, bool d) { log("mouse.button", b, d); }
    void touchMove(int x, int y) { log("touch.move", x, y); }
    void touchButton(uint8_t b, bool d) { log("touch.button", b, d); }
    void poreset(ke::Signal::State s) { log("poreset", s, 0); }
    void layoutInfo(int x, int y, uint32_t w, uint32_t h) { log("layout", x, y, w, h); }
    void message(const std::string& text, int severity) { messages.push_back({severity, text}); }
    // Four values fit by splitting: a layout of 10, 20, 30, 40 is logged as "layout+" with a 10
    // and b 20, and {30, 40} goes to extra. With c and d both 0 the name stays without the plus
    // and extra gets nothing.
    void log(const char* what, int64_t a, int64_t b, int64_t c = 0, int64_t d = 0)
    {
        calls.push_back({what, a, b, sc_core::sc_time_stamp().value(), std::this_thread::get_id()});
        if (c != 0 || d != 0) {
            calls.back().what += "+";
            extra.push_back({c, d});
        }
    }
    // Returns copies in call order, so the result survives a later clear of the log. The name must
    // match exactly, including a plus.
    std::vector<Call> of(const std::string& what) const
    {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.what == what)
                found.push_back(c);
        return found;
    }

    IoT_Velmora_NMS::KeyboardStatus_03 keyboard;
    IoT_Velmora_NMS::MouseStatus_03 mouse;
    IoT_Velmora_NMS::MouseStatus_03 touch;
    IoT_Velmora_NMS::Signal_03 reset;
    IoT_Velmora_NMS::LCDLayoutInfo_03 lcdLayout;
    IoT_Velmora_NMS::LCD_03 lcd;
    IoT_Velmora_NMS::ValueState_03 clusterFreq[16];
    IoT_Velmora_NMS::ValueState_03 temperature[16];
    IoT_Velmora_NMS::ValueState_03 scpFreq;
    // The parent's end of the control port, which carries life cycle calls down and receives the
    // dashboard's messages.
    ke::KEControlProtocol parent;
    std::vector<Call> calls;
    std::vector<std::pair<int64_t, int64_t>> extra;
    struct Message {
        int severity;
        std::string text;
    };
    std::vector<Message> messages;
};

// A core: its count and run state are set by the test.
struct Core {
    Core()
    {
        port.getValue.bind<&Core::getValue>(this);
        port.getRunState.bind<&Core::getRunState>(this);
    }
    uint64_t getValue() { return count; }
    uint32_t getRunState() { return state; }
    IoT_Velmora_NMS::InstructionCount_03 port;
    uint64_t count = 0;
    uint32_t state = 1;
};

// Owns everything around the dashboard. The clock, boards and cores are declared before it, so
// they outlive it.
class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Cores per cluster: {4} is one cluster of four cores.
    // `to` (default: board) is the board it is connected to.
    IoT_Velmora_NMS::Component__Visualisation_sdl2& make(ke::Params params, std::vector<unsigned> cores = {4},
                                                          bool scp = true, Board* to = nullptr);
    void connectBoard(Board& b);
    void init();
    void reset() { current->parent.reset(0); }
    // Terminates and deletes the dashboard.
    void finish()
    {
        // Does nothing without a dashboard, so TearDown may call it again after a test has
        // finished its own. The current board must still exist here.
        if (dash)
            current->parent.terminate();
        dash.reset();
    }
    // Advances the fake clock and runs one update.
    void update(uint32_t ms = 0)
    {
        // The clock moves first, so the callback already sees the new time. With the default of 0
        // no host time passes.
        fakeClock.now += ms;
        dash->gui_callback();
    }
    // Needs a live back end: not usable with the window disabled, before init() or after
    // terminate.
    ScriptedBackEnd& backEnd() { return *script().made; }
    // The cast holds because the scripted back end creates no other kind of render region.
    ScriptedRegion& region(VisRenderRegion* r) { return *static_cast<ScriptedRegion*>(r); }
    // Only queues the event. The dashboard sees it at the next update().
    void queue(int32_t type, int32_t keysym, VisRegion* region = nullptr, int x = 0, int y = 0, int button = 0)
    {
        VisEvent e{};
        e.eventType = type;
        e.keysym = keysym;
        e.region = region;
        e.abs_x = x;
        e.abs_y = y;
        e.button = button;
        backEnd().events.push_back(e);
    }
    // Press and release are both polled by one update().
    void click(VisRenderRegion* r, int x, int y)
    {
        queue(VisEvent::MOUSEBUTTONDOWN, 0, r, x, y, 1);
        queue(VisEvent::MOUSEBUTTONUP, 0, r, x, y, 1);
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    FakeClock fakeClock;
    Board board;
    Board* current = &board;
    // Held by pointer because each core's port is bound to the core's address, which must not
    // change as the vector grows.
    std::vector<std::unique_ptr<Core>> clusterCores[16];
    Core scpCore;
    std::unique_ptr<IoT_Velmora_NMS::Component__Visualisation_sdl2> dash;
    int made = 0;
};

} // namespace dashboard_rig
