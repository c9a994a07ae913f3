#pragma once
// The key code of the keyboard protocol's "keyDown" and "keyUp". The codes
// themselves come with the keyboard model.

#include <cstdint>

enum ATKeyCode : uint32_t {};
