#pragma once
// One region of a firewall component: an address range with its enable,
// lock, security flag, master permission entries (MPEs) and the
// translation of the outgoing transaction.

#include <cstdint>

namespace FirewallComponent_ns {

// RGN_MPLn bits: which access kinds an MPE grants.
namespace Mpl {
constexpr uint32_t nsUnprivRead = 0x1, nsUnprivWrite = 0x2, nsUnprivFetch = 0x4;
constexpr uint32_t nsPrivRead = 0x8, nsPrivWrite = 0x10, nsPrivFetch = 0x20;
constexpr uint32_t sUnprivRead = 0x40, sUnprivWrite = 0x80, sUnprivFetch = 0x100;
constexpr uint32_t sPrivRead = 0x200, sPrivWrite = 0x400, sPrivFetch = 0x800;
constexpr uint32_t anyMaster = 0x1000;
constexpr uint32_t secureKinds = 0xFC0;
constexpr uint32_t privilegedKinds = 0xE38;
constexpr uint32_t writeKinds = 0x492;
constexpr uint32_t fetchKinds = 0x924;
} // namespace Mpl

// A transaction as the permissions see it: its one-hot MPL bit and MasterID.
struct AccessKind {
    uint32_t bit = 0;
    uint32_t masterId = 0;

    bool secure() const { return (bit & Mpl::secureKinds) != 0; }
    bool privileged() const { return (bit & Mpl::privilegedKinds) != 0; }
    // 0 read, 1 write, 2 instruction fetch.
    uint32_t accessType() const { return (bit & Mpl::writeKinds) != 0 ? 1 : (bit & Mpl::fetchKinds) != 0 ? 2 : 0; }
};

struct MasterPermissionEntry {
    uint32_t MPL = 1;
    uint32_t MID = 0;
    uint8_t enable = 0;
};

struct TranslationConfig {
    uint8_t enable = 0;
    uint64_t address = 0;
    uint8_t MA = 0;
    uint8_t memoryAttributes = 0;
    uint32_t NS = 0;   // bits 1:0 of RGN_TCFG2
    uint32_t SH = 0;   // bits 3:2
    uint32_t INST = 0; // bits 15:14
    uint32_t PRIV = 0; // bits 13:12
};

struct Region {
    uint8_t enable = 0;
    uint8_t lock = 0;
    uint8_t MULnPO2 = 0;
    uint8_t security = 1;
    uint64_t base = 0;
    uint64_t upperBound = 0;
    uint8_t sizeExponent = 0;
    uint64_t size = 0;
    MasterPermissionEntry mpe[4];
    TranslationConfig translation;
};

} // namespace FirewallComponent_ns
