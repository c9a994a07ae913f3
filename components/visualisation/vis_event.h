#pragma once

#include <cstdint>

class VisRegion;

// One input event of the display window, as the back end hands it out and
// the event recorder stores it. The back end zero-fills it before filling it.
struct VisEvent {
    // The names are those the event recorder writes.
    enum Type : int32_t {
        None = 0,            // taken by the back end, not passed on
        KEYDOWN = 1,         // key pressed, or a push button pressed
        KEYUP = 2,           // key released, or a push button released
        MOUSEBUTTONDOWN = 3, // over a render region, or anywhere while one holds the grab
        MOUSEBUTTONUP = 4,   // delivered to the region that received the press
        MOUSEMOTION = 5,
        QUIT = 6,
    };

    int32_t eventType;
    int32_t keysym;     // ATKeyCode of a key, or a push button's key code
    int32_t rel_x;      // motion only: movement since the previous motion event
    int32_t rel_y;
    int32_t abs_x;      // mouse events: relative to `region`, clamped to it
    int32_t abs_y;
    int32_t button;     // 1 left, 2 middle, 3 right; 0 for motion
    VisRegion* region;  // mouse events: the receiving render region
};
