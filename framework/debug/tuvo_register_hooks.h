#pragma once
// The accessors of one register and the hook-table entry that carries them.
// Every accessor answers an access result that the debug object ignores:
// what it read or wrote is its outcome.

#include "framework/debug/tuvo_hook.h"

#include <cstdint>
#include <string>

namespace ke {

// The register's variable as bytes, least significant first.
typedef TUVOHook<uint32_t (*)(void* object, void* valuePointer, uint8_t* bytes, bool doSideEffects)>
    TUVORegisterReadBytesHook;
typedef TUVOHook<uint32_t (*)(void* object, void* valuePointer, const uint8_t* bytes, bool doSideEffects)>
    TUVORegisterWriteBytesHook;
// The value as 64-bit words, least significant first, by register id.
typedef TUVOHook<uint32_t (*)(void* object, uint32_t registerId, uint64_t* words, bool doSideEffects)>
    TUVORegisterReadValueHook;
typedef TUVOHook<uint32_t (*)(void* object, uint32_t registerId, const uint64_t* words, bool doSideEffects)>
    TUVORegisterWriteValueHook;
// A text register's text, by register id.
typedef TUVOHook<uint32_t (*)(void* object, uint32_t registerId, std::string* text, bool doSideEffects)>
    TUVORegisterReadStringHook;
typedef TUVOHook<uint32_t (*)(void* object, uint32_t registerId, const std::string* text, bool doSideEffects)>
    TUVORegisterWriteStringHook;

// Entry k of a hook table belongs to the k-th register whose hasHookEntry
// is set.
struct TUVORegisterHooks {
    void* valuePointer = nullptr;
    TUVORegisterReadBytesHook readBytes;
    TUVORegisterWriteBytesHook writeBytes;
    TUVORegisterReadValueHook readValue;
    TUVORegisterReadStringHook readString;
    TUVORegisterWriteValueHook writeValue;
    TUVORegisterWriteStringHook writeString;
};

} // namespace ke
