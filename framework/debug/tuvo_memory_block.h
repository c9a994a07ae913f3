#pragma once
// One memory block of a debug object's memory space and the hooks through
// which the component serves its access units.

#include "framework/debug/tuvo_hook.h"

#include <cstdint>
#include <string>

namespace ke {

// Handed to the unit hooks with each access unit.
struct TUVOMemoryAccess {
    uint32_t unitsPerAccess;
    uint32_t bytesPerUnit;
    uint64_t userValue;
};

// One 64-bit word per unit; the answer is a result code (0..11 passed on,
// anything else becomes 1).
typedef TUVOHook<int32_t (*)(void* object, uint32_t spaceId, uint32_t blockIndex, uint64_t offset,
                             uint32_t unitsPerAccess, uint64_t* words, bool doSideEffects,
                             const TUVOMemoryAccess* access)>
    TUVOMemoryReadUnitsHook;
typedef TUVOHook<int32_t (*)(void* object, uint32_t spaceId, uint32_t blockIndex, uint64_t offset,
                             uint32_t unitsPerAccess, const uint64_t* words, bool doSideEffects,
                             const TUVOMemoryAccess* access)>
    TUVOMemoryWriteUnitsHook;
// The access unit inside the caller's buffer; a non-zero answer is the
// operation's result.
typedef TUVOHook<uint32_t (*)(void* object, uint64_t userValue, uint32_t offset, uint64_t startAddress,
                              uint8_t* unit, uint32_t unitSizeInBytes, bool doSideEffects)>
    TUVOMemoryReadBufferHook;
typedef TUVOHook<uint32_t (*)(void* object, uint64_t userValue, uint32_t offset, uint64_t startAddress,
                              const uint8_t* unit, uint32_t unitSizeInBytes, bool doSideEffects)>
    TUVOMemoryWriteBufferHook;
// Address translation; `values` is {0, userValue}.
typedef TUVOHook<uint32_t (*)(void* object, uint64_t address, uint32_t memorySpace, uint64_t* translated,
                              bool doSideEffects, const uint64_t* values)>
    TUVOMemoryTranslateHook;

struct TUVOMemoryBlock {
    // Values of `access`; any other refuses both directions.
    enum : uint32_t { READ_ONLY = 0, WRITE_ONLY = 1, READ_WRITE = 2 };

    std::string name;
    std::string description;
    uint16_t blockTag = 0;
    uint64_t startAddress = 0;
    uint64_t size = 0; // units; the last address is startAddress + size - 1
    uint32_t blockWord = 0;
    uint32_t access = READ_WRITE;
    uint64_t userValue = 0;
    TUVOMemoryWriteUnitsHook writeUnits;
    TUVOMemoryWriteBufferHook writeBuffer;
    TUVOMemoryReadUnitsHook readUnits;
    TUVOMemoryReadBufferHook readBuffer;
    TUVOMemoryTranslateHook translateAddress;
    uint32_t supportedCounts[32] = {}; // units per access accepted; unused entries 0
    uint8_t blockFlagA = 0;
    uint8_t blockFlagB = 0;

    bool contains(uint64_t address) const { return address >= startAddress && address - startAddress < size; }
};

} // namespace ke
