#pragma once
// Memory records of the debug interface. They cross the interface to
// debuggers, so their layout is fixed (asserted below).

#include <cstddef>
#include <cstdint>

namespace eslapi {

// An address of the debug interface: `memorySpace` is the space's position
// as TUVOMemGetSpaces reports it, `address` counts the space's units.
struct TUVOCompleteAddress_t {
    uint64_t overlay; // passed on unchanged
    uint32_t memorySpace;
    uint64_t address;
};

static_assert(offsetof(TUVOCompleteAddress_t, memorySpace) == 8, "complete address layout");
static_assert(offsetof(TUVOCompleteAddress_t, address) == 16, "complete address layout");

struct TUVOMemorySpaceInfo_t {
    char name[1024];
    char description[1024];
    uint32_t memSpaceId; // the space's position, not its own id
    uint32_t bitsPerUnit;
    uint64_t maxAddress;
    uint32_t blockCount;
    int32_t spaceByte;
    uint64_t reserved;
    uint32_t spaceWordA;
    uint32_t spaceWordB;
    uint8_t spaceFlagA;
    uint8_t spaceFlagB;
};

static_assert(offsetof(TUVOMemorySpaceInfo_t, memSpaceId) == 2048, "memory space layout");
static_assert(offsetof(TUVOMemorySpaceInfo_t, maxAddress) == 2056, "memory space layout");
static_assert(offsetof(TUVOMemorySpaceInfo_t, spaceWordA) == 2080, "memory space layout");
static_assert(offsetof(TUVOMemorySpaceInfo_t, spaceFlagB) == 2089, "memory space layout");

struct TUVOMemoryBlockInfo_t {
    char name[1024];
    char description[1024];
    uint16_t blockId; // the block's position in its space
    uint16_t blockTag;
    uint64_t startAddress;
    uint64_t endAddress; // the last address of the block
    uint32_t blockWord;
    uint32_t access; // 0 read only, 1 write only, 2 read and write
    uint32_t supportedCounts[32];
    uint8_t blockFlagA;
    uint8_t blockFlagB;
};

static_assert(offsetof(TUVOMemoryBlockInfo_t, startAddress) == 2056, "memory block layout");
static_assert(offsetof(TUVOMemoryBlockInfo_t, supportedCounts) == 2080, "memory block layout");
static_assert(offsetof(TUVOMemoryBlockInfo_t, blockFlagB) == 2209, "memory block layout");

} // namespace eslapi
