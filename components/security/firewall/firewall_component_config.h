#pragma once
// The build-time configuration of one firewall component (FC), taken from
// the firewall's parameters: its extension levels and support flags, the
// sizes of its tables, the read-only capability words and, for FCs whose
// regions are fixed at design time, the regions of the region file. Built
// once per FC while the firewall is built; never changed afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "components/security/firewall/firewall_message_sink.h"
#include "components/security/implementer_code.h"
#include "components/security/firewall/firewall_region_entry.h"

namespace ke {
class Params;
}

namespace RegionParser_ns {
class RegionParserBase;
}

// The entry of FC `fc` in a comma-separated list parameter: 0 when the list
// has no such entry; hexadecimal when the entry holds "0x", decimal
// otherwise, leading blanks skipped, 0 when it does not parse; `def` when
// the value lies outside [min, max] (a number beyond 32 bits does).
uint32_t firewallListEntry(const std::string& list, uint8_t fc, uint32_t min, uint32_t max, uint32_t def);

// The same entry with how it was read.
struct FirewallListRead {
    uint32_t value = 0;   // what the FC takes
    bool present = false; // the list has the entry
    bool number = false;  // its text, blanks aside, is one 32-bit number
    std::string text;     // the entry as written
};
FirewallListRead readFirewallListEntry(const std::string& list, uint8_t fc, uint32_t min, uint32_t max,
                                       uint32_t def);

// One warning per list parameter of `params` whose entries for the first
// `fcCount` FCs are not all 32-bit numbers (an empty last entry is the
// comma that ends the list), naming `owner`, the list, each such entry's
// text and the value its FC takes.
void warnUnreadFirewallLists(const ke::Params& params, const std::string& owner, uint32_t fcCount,
                             const Firewall_ns::MessageSink& messages);

class FirewallComponentConfig {
public:
    // The implementer code in IIDR bits 11:0 (shared with the router).
    static constexpr uint32_t implementerCode = security::implementerCode;

    // An FC with every field at its start value (for tables built before
    // the parameters are known).
    FirewallComponentConfig() = default;
    // FC `fc` from `params`. `regionFile` is the firewall's one reader of
    // CONFIG_FILE (read on first need); `messages` receives the design-time
    // error.
    FirewallComponentConfig(const ke::Params& params, uint8_t fc, RegionParser_ns::RegionParserBase* regionFile,
                            const Firewall_ns::MessageSink& messages);

    uint32_t SE_LVL = 0, SRE_LVL = 0, LDE_LVL = 0;
    uint32_t TE_LVL = 0, RSE_LVL = 0, ME_LVL = 0, PE_LVL = 0;
    uint32_t securitySupport = 0;
    uint32_t MA_SPT = 0, SH_SPT = 0, INST_SPT = 0, PRIV_SPT = 0;
    uint32_t NUM_MPE = 0, MNRS = 0;
    uint64_t minimumRegionSize = 0;
    uint32_t NUM_RGN = 0, SINGLE_MST = 0, PROT_SIZE = 0, MST_ID_WIDTH = 0, ADDR_WIDTH = 0, MXRS = 0;
    uint32_t BYPASS_VLD = 0;
    uint32_t BYPASS_IF_ST = 1;
    uint32_t NUM_FC = 0;
    std::string CONFIG_FILE;
    std::vector<FirewallRegionEntry> regions;
    // Identification: product, variant, revision, implementer; AIDR's two.
    uint32_t product = 1, variant = 5, revision = 1, implementer = implementerCode;
    uint32_t archMajor = 0, archMinor = 0;
    uint8_t fcNumber = 0;

    // The bank of an access: its secure flag with SE_LVL 2, else 1.
    uint32_t bankSelector(bool secure) const { return SE_LVL == 2 ? (secure ? 1u : 0u) : 1u; }

    uint32_t FC_CAP0() const;
    uint32_t FC_CFG1() const;
    uint32_t FC_CFG2() const;
    uint32_t FC_CFG3() const { return NUM_FC; }
    uint32_t IIDR() const { return (product << 20) | (variant << 16) | (revision << 12) | (implementer & 0xFFF); }
    uint32_t AIDR() const { return ((archMajor & 0xF) << 4) | (archMinor & 0xF); }
};
