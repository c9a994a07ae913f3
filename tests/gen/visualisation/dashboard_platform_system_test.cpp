// The dashboard inside the whole platform on the real scheduler, with a
// scripted back end: a key typed into the window travels through the
// board's PS/2 keyboard to the keyboard/mouse interface, whose data register
// then holds its scan code.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/params.h"
#include "gen/board/component_odun_kmi.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/visualisation/component_visualisation_sdl2.h"
#include "tests/framework/fake_environment.h"
#include "tests/gen/visualisation/dashboard_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Odun_KMI;
using IoT_Velmora_NMS::Component__Visualisation_sdl2;

// Builds the complete platform once per test and drives it through its control port, with the host
// clock and the window's back end replaced by the rig's.
class DashboardInThePlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = vyt_test::start_scheduler();
        ASSERT_NE(mapping, nullptr);
        env.registry.components["scheduler"] = mapping;
        // A fresh script clears what an earlier test left, so a non-null back end pointer later
        // proves that this dashboard created one.
        dashboard_rig::script() = dashboard_rig::BackEndScript();
        // The hooks go in before the platform is built, so the dashboard inside it can find only
        // the fake clock and the scripted creator.
        dashboardHooks() = DashboardHooks{&clock, &dashboard_rig::createScripted};
        ke::Params params;
        params["extsys0.extsys_terminal.quiet"] = "1";
        // Ten minutes of real time between idler polls, so in practice the window is polled just
        // when the test calls gui_callback().
        params["vis_dashboard.idler.delay_ms"] = "600000";
        ke::ComponentFactory* factory = IoT_Velmora_NMS::IoT_Velmora_GetFactory();
        testing::internal::CaptureStdout();
        platform.reset(dynamic_cast<KelvorComponent*>(
            ke::instantiateComponent(factory, "top:IoT_Velmora", &env.context, params)));
        factory->release();
        ASSERT_NE(platform, nullptr);
        control.connect(*platform->findPort("$control"));
        control.init();
        control.interconnect();
        control.reset(0);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        // Nothing to terminate when SetUp failed before a platform was built. The platform is
        // deleted while the fake clock and the creator are still installed.
        if (platform) {
            testing::internal::CaptureStdout();
            control.terminate();
            testing::internal::GetCapturedStdout();
        }
        platform.reset();
        resetDashboardHooks();
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    dashboard_rig::FakeClock clock;
    ke::KEControlProtocol control;
    std::unique_ptr<KelvorComponent> platform;
};

TEST_F(DashboardInThePlatform, ATypedAReachesTheKeyboardInterfaceAsItsScanCode)
{
    auto* dashboard = dynamic_cast<Component__Visualisation_sdl2*>(platform->findChild("vis_dashboard"));
    auto* board = dynamic_cast<KelvorComponent*>(platform->findChild("board"));
    ASSERT_NE(dashboard, nullptr);
    ASSERT_NE(board, nullptr);
    auto* kmi = dynamic_cast<Component__Odun_KMI*>(board->findChild("odun_kmi0"));
    ASSERT_NE(kmi, nullptr);
    ASSERT_TRUE(dashboard->isActive());
    ASSERT_NE(dashboard_rig::script().made, nullptr);

    // Reads the register through the debug path. Only the low 32 bits of the first word are used.
    auto kmiData = [&] {
        uint64_t words[2] = {0, 0};
        kmi->registerDebugRead(Component__Odun_KMI::KMIDATA, words, true);
        return static_cast<uint32_t>(words[0]);
    };
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_MS));
    EXPECT_NE(0x1Cu, kmiData()) << "nothing typed yet";
    VisEvent down{};
    down.eventType = VisEvent::KEYDOWN;
    down.keysym = 49; // "a"
    // Queuing alone does nothing. The callback on the next line polls the event and passes the key
    // to the board.
    dashboard_rig::script().made->events.push_back(down);
    dashboard->gui_callback();
    // The keyboard paces its bytes on its own clock: a millisecond is plenty.
    sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_MS));
    // 0x1C is the make code of "a" in PS/2 scan code set 2, while the window's own code for the
    // key is 49.
    EXPECT_EQ(0x1Cu, kmiData());
}

} // namespace
