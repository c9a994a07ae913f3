#pragma once
// How a component describes one register to its debug object. Generated
// register tables are arrays of it, ended by a record whose name is null.

#include "framework/debug/tuvo_register_hooks.h"

#include <cstdint>

namespace ke {

struct TUVORegisterDescription {
    // Register types with a meaning to the debug object.
    enum : uint32_t { TYPE_TEXT_REPORTED = 4, TYPE_TABLE_REPORTED = 5, TYPE_TEXT_REGISTER = 6 };

    const char* name = nullptr;
    const char* groups = nullptr; // comma-separated group names
    uint32_t registerId = 0;      // the component's own id, handed to the by-id hooks
    uint32_t bitWidth = 0;
    uint32_t type = 0;
    const char* description = nullptr;
    uint32_t access = 0; // 1 and 4 refuse writes
    TUVORegisterReadBytesHook readBytes;
    TUVORegisterWriteBytesHook writeBytes;
    void* valuePointer = nullptr; // a text register's is a std::string
    bool infoFlag = false;
    uint32_t lsbOffset = 0; // position of the register inside what its hooks transfer
    bool inheritedFlag = false;
    const char* typeText = nullptr;
    uint32_t typeTableCount = 0;
    const char* const* typeTable = nullptr;
    bool groupFlag = false;
    bool hasHookEntry = false;
    int32_t compoundRegisterId = -1; // registerId of the parent, -1 for none
    TUVORegisterReadValueHook readValue;
    TUVORegisterReadStringHook readString;
    TUVORegisterWriteValueHook writeValue;
    TUVORegisterWriteStringHook writeString;
    int32_t dwarfIndex = -1;
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
    uint8_t reserved2 = 0;
    bool bptTrigger1Flag = false;
    bool bptTrigger2Flag = false;
};

} // namespace ke
