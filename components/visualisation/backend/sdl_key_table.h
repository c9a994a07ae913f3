#pragma once

#include <cstdint>

// SDL scan code to ATKeyCode (1 Escape ... 106 Menu), one row per key.
struct SDLKeyEntry {
    int32_t scanCode;
    int32_t keyCode;
};

constexpr int SDL_KEY_TABLE_SIZE = 512;
extern const SDLKeyEntry sdlKeyEntries[106];
