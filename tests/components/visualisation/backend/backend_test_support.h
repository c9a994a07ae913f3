/*
 * Gives the back end tests a pixel reader, an event queue they can script, and a fixture that
 * opens a window. ScriptedQueue::install replaces five entries in one back end's function table,
 * so its event calls read a deque that the test fills through key, window, motion, button and
 * quit. Queue, focus flags and failure switch are statics shared by every test in the process,
 * which is why install resets them. It needs a constructed back end, so it has to follow
 * DummyWindowTest::SetUp.
 */
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "components/visualisation/backend/sdl_function_table.h"
#include "components/visualisation/backend/sdl_visualisation.h"

// The cases open their windows on SDL's dummy driver unless the user chose
// another: without a display the back end does not start SDL by itself.
inline const bool dummyDriverChosen = setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;

// Pixels read straight from the window surface.
inline uint32_t pixelAt(const SDL_Surface* surface, int x, int y)
{
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels. The surface must have four bytes per pixel, and x and y must lie inside it.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// An event queue the test fills, in place of SDL's, with the window's focus
// and id under the test's control.
struct ScriptedQueue {
    static std::deque<SDL_Event>& events()
    {
        static std::deque<SDL_Event> queue;
        return queue;
    }
    static uint32_t& flags()
    {
        static uint32_t value = 0x600; // input and mouse focus
        return value;
    }
    static bool& failing()
    {
        static bool value = false;
        return value;
    }
    static constexpr uint32_t windowId = 7;

    static void pump() {}
    // Shows the front event without removing it, whatever action, count or type range is asked
    // for. Events therefore leave the queue only through poll, and tests can check that one was
    // left waiting. The failure switch is looked at before the empty queue.
    static int peep(SDL_Event* events_, int, SDL_eventaction, uint32_t, uint32_t)
    {
        if (failing())
            return -1;
        if (events().empty())
            return 0;
        *events_ = events().front();
        return 1;
    }
    static int poll(SDL_Event* event)
    {
        if (events().empty())
            return 0;
        // A null pointer skips the copy, but the front event is removed all the same.
        if (event != nullptr)
            *event = events().front();
        events().pop_front();
        return 1;
    }
    static uint32_t windowFlags(SDL_Window*) { return flags(); }
    static uint32_t id(SDL_Window*) { return windowId; }

    static void install(SDLVisualisation& vis)
    {
        events().clear();
        flags() = 0x600;
        failing() = false;
        // Only this instance's table changes; entries not listed here still call the real library.
        SDLFunctionTable& sdl = vis.functions();
        sdl.SDL_PumpEvents = &pump;
        sdl.SDL_PeepEvents = &peep;
        sdl.SDL_PollEvent = &poll;
        sdl.SDL_GetWindowFlags = &windowFlags;
        sdl.SDL_GetWindowID = &id;
    }

    static void key(uint32_t type, int scanCode)
    {
        // Zeroed first, so fields not set here, such as the window id of a key event, are 0.
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scanCode);
        events().push_back(e);
    }
    // Takes the raw SDL window event number, for instance 3 for exposed or 14 for close.
    static void window(uint8_t what, uint32_t window)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = window;
        events().push_back(e);
    }
    static void motion(int x, int y, int relX = 0, int relY = 0, uint32_t window = windowId)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = relX;
        e.motion.yrel = relY;
        events().push_back(e);
    }
    static void button(uint32_t type, int x, int y, uint8_t number = 1)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId;
        e.button.x = x;
        e.button.y = y;
        e.button.button = number;
        events().push_back(e);
    }
    static void quit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        events().push_back(e);
    }
};

// A back end on SDL's dummy driver with a 640 x 480 window.
class DummyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vis.reset(new SDLVisualisation("dummy window"));
        ASSERT_TRUE(vis->isEnabled());
        // The surface exists only after the window is configured. A failed ASSERT in SetUp keeps
        // the test body from running.
        vis->configureWindow(640, 480, 32);
        ASSERT_NE(vis->windowSurface(), nullptr);
    }
    SDL_Surface* surface() const { return vis->windowSurface(); }

    std::unique_ptr<SDLVisualisation> vis;
};
