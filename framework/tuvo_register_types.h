#pragma once
// Register records of the debug interface. They cross the interface to
// debuggers, so their layout is fixed (asserted below).

#include <cstddef>
#include <cstdint>

namespace eslapi {

// What a debugger learns of one register.
struct TUVORegisterInfo_t {
    char name[1024];
    char description[1024];
    uint32_t regNumber;      // position in registration order
    uint32_t bitWidth;
    uint32_t infoFlag;       // 0 or 1
    uint32_t isCompound;     // 1 once a child names this register as parent
    uint32_t childCount;
    uint32_t type;           // 4 typeText, 5 typeTable, 6 text register
    uint32_t typeTableCount; // type 5 only
    const char* const* typeTable;
    char typeText[1024];     // type 4 only
    uint32_t lsbOffset;
    int32_t dwarfIndex;
    uint8_t reserved0;
    uint8_t inheritedFlag;
    uint32_t reserved1;
    uint32_t access;
};

static_assert(offsetof(TUVORegisterInfo_t, regNumber) == 2048, "register information layout");
static_assert(offsetof(TUVORegisterInfo_t, typeTable) == 2080, "register information layout");
static_assert(offsetof(TUVORegisterInfo_t, typeText) == 2088, "register information layout");
static_assert(offsetof(TUVORegisterInfo_t, lsbOffset) == 3112, "register information layout");
static_assert(offsetof(TUVORegisterInfo_t, inheritedFlag) == 3121, "register information layout");
static_assert(offsetof(TUVORegisterInfo_t, access) == 3128, "register information layout");

// A register group; groups made by registration carry their name twice.
struct TUVORegisterGroup_t {
    uint32_t groupId;
    char description[1024];
    uint32_t registerCount;
    char name[1024];
    uint8_t flag;
};

static_assert(offsetof(TUVORegisterGroup_t, registerCount) == 1028, "register group layout");
static_assert(offsetof(TUVORegisterGroup_t, name) == 1032, "register group layout");
static_assert(offsetof(TUVORegisterGroup_t, flag) == 2056, "register group layout");

// One register value entry of TUVORegRead/TUVORegWrite: the 128-bit chunk
// `offset128` of the value (or 16-character chunk of a text register),
// least significant byte first.
struct TUVORegisterValue_t {
    uint32_t regNumber;
    uint8_t bytes[16];
    uint16_t offset128;
    uint8_t flag;
    uint32_t access; // a read refuses 2 and 5
};

static_assert(offsetof(TUVORegisterValue_t, bytes) == 4, "register value layout");
static_assert(offsetof(TUVORegisterValue_t, offset128) == 20, "register value layout");
static_assert(offsetof(TUVORegisterValue_t, access) == 24, "register value layout");
static_assert(sizeof(TUVORegisterValue_t) == 28, "register value layout");

} // namespace eslapi
