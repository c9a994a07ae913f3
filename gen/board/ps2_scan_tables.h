#pragma once
// The keyboard's scan-code tables: per scan-code set and key code, the make
// code (0xE0 for an extended key, 0 for none) and the code after the prefix.

#include <cstdint>

namespace IoT_Velmora_NMS {

struct PS2ScanTables {
    static constexpr unsigned kSets = 3;
    static constexpr unsigned kKeys = 130; // key codes 0-129
    static constexpr uint8_t kExtendedPrefix = 0xE0;

    uint8_t makeCodeTable[kSets][kKeys];
    uint8_t extendedCodeTable[kSets][kKeys];
};

// Clears both tables and fills them from the key list.
void buildScanTables(PS2ScanTables& tables);

} // namespace IoT_Velmora_NMS
