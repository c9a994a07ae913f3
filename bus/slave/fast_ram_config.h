#pragma once
// Whether the fast-memory scheme is in force in this process, and the file
// that configures it: decided once, from ZOLVAR_FASTRAM, by the first
// module that asks, and shared by every module through the process
// singleton "FastRAMConfig". Unset, empty or false: off; true:
// "FastRAM.cfg"; any other text: that file.

#include <cstddef>

namespace FastRAM {

struct FastRAMConfig {
    static constexpr size_t maxNameLength = 260;
    static constexpr const char* singletonName = "FastRAMConfig";
    static constexpr const char* variableName = "ZOLVAR_FASTRAM";

    // Reads the variable; called once, when the registry creates the record.
    FastRAMConfig();

    char fileName[maxNameLength + 1];
    bool enabled;

    // The process's decision (the record is looked up on first use).
    static bool isEnabled();
    // The process's record.
    static const FastRAMConfig& get();
};

} // namespace FastRAM
