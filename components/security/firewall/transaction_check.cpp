/*
 * Decides what happens to bus traffic under a component's regions and protection state. remap()
 * answers for a whole 4 KiB page and, where a single region covers it and grants the access, also
 * applies that region's translation. When several regions cover the page it places the checking
 * intermediary, and check() holds the rules for judging a single address range. Both read the
 * shared region table, so a change there must revoke earlier page decisions; setIntermediaries()
 * has to run before remap() can place one.
 */
#include "components/security/firewall/transaction_check.h"

#include "bus/mapper/remap_request.h"
#include "components/security/firewall/fault_record.h"
#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"
#include "components/security/firewall/monitor_record.h"
#include "components/security/firewall/region_table.h"

namespace FirewallComponent_ns {

namespace {

// A shift by 64 is undefined in C++, hence the separate case; lowMask(12) is 0xFFF.
uint64_t lowMask(uint32_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

void setBit(uint32_t& word, uint32_t bit, bool value) { word = value ? word | bit : word & ~bit; }

} // namespace

AccessKind classifyAccess(bool read, const pv::TransactionAttributes& attributes)
{
    const bool privileged = attributes.bit(pv::TransactionAttributes::bitPrivileged);
    const bool nonSecure = attributes.bit(pv::TransactionAttributes::bitNonSecure);
    // Each combination of security and privilege owns three bits, of which read takes the first
    // and write the second. A secure privileged write is 9 + 1, so bit 10 or 0x400; bits 2, 5, 8
    // and 11 are not produced here.
    const uint32_t base = nonSecure ? (privileged ? 3 : 0) : (privileged ? 9 : 6);
    AccessKind kind;
    kind.bit = 1u << (base + (read ? 0 : 1));
    kind.masterId = static_cast<uint32_t>(attributes.identifier) & 0xFFFF;
    return kind;
}

void TransactionCheck::place(pv::RemapRequest& request, pv::RemapTransactionIntermediary* intermediary) const
{
    request.intermediary = intermediary;
    request.handlerContext = 0;
}

uint32_t TransactionCheck::remap(pv::RemapRequest& request) const
{
    // Done ahead of every return, so refusals belong to the group as well as permissions.
    request.attachDecisionGroup(group_);
    const RegionTable& table = regions_;
    if (config_.PE_LVL == 0 || table.protectionEnable == 0) {
        if (table.bypassActive == 0)
            return DefaultSlave;
        if (monitor_.isActive())
            place(request, intermediaries_.allowed);
        return Downstream;
    }
    // The answer holds for the page, so the page is what a region must cover: 0x80001234 is tested
    // as 0x80001000 to 0x80001FFF.
    const uint64_t first = request.address & ~uint64_t(0xFFF);
    const uint64_t last = first | 0xFFF;
    const Region* covering = nullptr;
    uint32_t count = 0;
    for (uint32_t i = 1; i < 256 && count < 2; ++i) {
        const Region& region = table.region(i);
        if (region.enable != 0 && table.covers(region, first, last)) {
            covering = &region;
            ++count;
        }
    }
    // With two covering regions the result depends on what each grants to a given access, so it is
    // left to the checking intermediary and no translation is applied.
    if (count >= 2) {
        place(request, intermediaries_.checking);
        return Downstream;
    }
    if (count == 1 && table.grants(*covering, classifyAccess(request.isRead, request.attributes)) == 1) {
        // An active bypass leaves address and attributes untouched even though the region matched.
        if (table.bypassActive == 0)
            translate(request, *covering);
        if (monitor_.isActive())
            place(request, intermediaries_.allowed);
        return Downstream;
    }
    if (fault_.abortFlag)
        place(request, intermediaries_.abort);
    return DefaultSlave;
}

void TransactionCheck::translate(pv::RemapRequest& request, const Region& region) const
{
    const FirewallComponentConfig& c = config_;
    if (region.translation.enable != 0 && c.TE_LVL == 2 && region.MULnPO2 == 0 &&
        region.sizeExponent != c.PROT_SIZE) {
        // Bits below the region size and from PROT_SIZE up stay; those between come from the
        // translation address. With sizes 16 and 32, address 0x12345678 and translation 0x80000000
        // give 0x80005678, so page base 0x80005000.
        const uint64_t keep = lowMask(region.sizeExponent) | ~lowMask(c.PROT_SIZE);
        const uint64_t page = (request.address & keep) | (region.translation.address & ~keep);
        request.pageBase = page & ~uint64_t(0xFFF);
    }
    // Attributes are changed whether or not translation.enable is set.
    if (c.TE_LVL == 0 || region.MULnPO2 != 0)
        return;
    pv::TransactionAttributes& attributes =
        request.channelAttributes != nullptr ? *request.channelAttributes : request.attributes;
    uint32_t word = attributes.attributeWord;
    const TranslationConfig& t = region.translation;
    if (c.SH_SPT != 0 && t.SH != 1) {
        // SH 1 leaves the field alone; 0, 2 and 3 are stored as 0, 1 and 3 in bits 8 and 9.
        const uint32_t sh = t.SH == 0 ? 0 : t.SH == 2 ? 1 : 3;
        word = (word & ~0x300u) | sh << 8;
    }
    if (c.securitySupport != 0 && c.SE_LVL == 1 && t.NS == 3)
        setBit(word, pv::TransactionAttributes::bitNonSecure, true);
    if (c.INST_SPT != 0 && t.INST >= 2)
        setBit(word, pv::TransactionAttributes::bitInstruction, t.INST == 3);
    if (c.PRIV_SPT != 0 && t.PRIV >= 2)
        setBit(word, pv::TransactionAttributes::bitPrivileged, t.PRIV == 3);
    attributes.attributeWord = word;
}

TransactionCheck::Result TransactionCheck::check(uint64_t first, uint64_t last, const AccessKind& access,
                                                 bool secure) const
{
    const RegionTable& table = regions_;
    if (config_.PE_LVL == 0 || table.protectionEnable == 0)
        return table.bypassActive != 0 ? PermittedByBypass : Refused;
    uint32_t permitting = 0;
    bool error = false;
    for (uint32_t i = 1; i < 256 && !error; ++i) {
        const Region& region = table.region(i);
        if (region.enable == 0 || !table.covers(region, first, last))
            continue;
        const uint32_t grants = table.grants(region, access);
        // Two or more fails the access even if another region permits it. A covering region that
        // grants 0 does not block: grants of 1 and 0 pass, 1 and 1 are refused.
        if (grants >= 2)
            error = true;
        else if (grants == 1)
            ++permitting;
    }
    if (!error) {
        if (permitting == 1)
            return PermittedByRegion;
        if (permitting == 0 && config_.PE_LVL == 2 && config_.NUM_RGN == 0 &&
            table.covers(table.region(0), first, last) && table.grants(table.region(0), access) == 1)
            return PermittedByRegion;
    }
    status_.raise(config_.fcNumber, secure, Firewall_ns::InterruptStatus::regionError);
    return Refused;
}

} // namespace FirewallComponent_ns
