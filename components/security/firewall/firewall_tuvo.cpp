/*
 * Lists the firewall's registers for a debugger and serves its reads and writes. The constructor
 * declares the firewall-wide rows and then each component's rows, tagging every register with its
 * address in the firewall's window. An access hands that tag back, and it goes straight to the
 * firewall's own register operations, marked secure.
 */
#include "components/security/firewall/firewall_tuvo.h"

#include <cstdio>
#include <cstring>

#include "components/security/firewall/firewall.h"

#include "framework/tuvo_target_features.h"
#include "framework/debug/product_version.h"

namespace Firewall_ns {

namespace {
constexpr uint32_t bypassStatusOffset = 0x008;
}

Firewall_TUVO::Firewall_TUVO(Firewall& firewall, ke::SimulationContext* context)
    : zv::TUVOInterface("Firewall", context), firewall_(firewall)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, "Firewall");
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetVersion, ke::productVersionText());
    declareRows(FirewallRegisterBank::registerMap, 0, "Register FW0", true);
    // FC 0 has base 0 and the group name already used above, so its rows join the firewall-wide
    // ones.
    for (uint32_t n = 0; n < Firewall::componentCount; ++n)
        declareRows(FirewallComponent_ns::RegisterFile::registerMap,
                    n * FirewallComponent_ns::FirewallComponent::frameSize, "Register FW" + std::to_string(n), false);
}

Firewall_TUVO::~Firewall_TUVO() = default;

void Firewall_TUVO::declareRows(const ke::RegisterMap& map, uint32_t base, const std::string& group,
                                bool withBypassStatus)
{
    beginRegisterGroup(group, ReadDelegate(), WriteDelegate(), 0);
    bool bypassStatusDone = !withBypassStatus;
    for (const ke::RegisterRow& row : map) {
        // FW_BPS goes in ahead of the first row past 0x008, which keeps the view in address order
        // as long as the rows ascend.
        if (!bypassStatusDone && row.offset > bypassStatusOffset) {
            addRegister("FW_BPS", base + bypassStatusOffset, 32, group, 0, 0, 0, -1);
            bypassStatusDone = true;
        }
        for (uint32_t k = 0; k < row.count; ++k) {
            char name[64];
            // The row's name is the format: an array row prints its element number k, and a plain
            // name ignores the extra argument.
            std::snprintf(name, sizeof name, row.name, k);
            addRegister(name, base + row.offset + 4 * k, 32, group, 0, 0, 0, -1);
        }
    }
}

int Firewall_TUVO::readRegister(uint32_t tag, void* value, bool)
{
    uint32_t word = 0;
    // A refused read shows as 0.
    if (!firewall_.readRegister(tag, true, word))
        word = 0;
    std::memcpy(value, &word, sizeof word);
    return 0;
}

int Firewall_TUVO::writeRegister(uint32_t tag, const void* value, bool)
{
    uint32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    firewall_.writeRegister(tag, true, word);
    return 0;
}

} // namespace Firewall_ns
