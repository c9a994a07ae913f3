/*
 * Holds the region table of one firewall component: fills it from the configuration, serves the
 * component's region registers and answers whether a region covers an access and permits it.
 * RWE_CTRL selects a region, and other register offsets then act on that selection, so the
 * selector has to be written first. Secure and non-secure banks keep separate selections, and each
 * access to a region passes the same ownership test. An access check takes two questions, covers
 * for the address range and grants for the master and kind of access, because neither repeats the
 * other's tests.
 */
#include "components/security/firewall/region_table.h"

#include "bus/mapper/remap_decision_group.h"
#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"

namespace FirewallComponent_ns {

namespace {

// Bits 0 .. n-1 (all of them from 64 on).
uint64_t lowMask(uint32_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

// Bits lo .. hi of a 32-bit word, both included.
uint32_t bitsFromTo(uint32_t lo, uint32_t hi)
{
    // An empty range gives an empty mask, so a register half that the configured sizes do not
    // reach has no writable bits.
    if (lo > 31 || hi < lo)
        return 0;
    if (hi > 31)
        hi = 31;
    // For example, lo 12 and hi 31 give 0xFFFFFFFF & ~0xFFF = 0xFFFFF000. The 64-bit helper keeps
    // hi + 1 = 32 a valid shift.
    return static_cast<uint32_t>(lowMask(hi + 1) & ~lowMask(lo));
}

// The granule must be a power of two, as the mask relies on it: 0x1001 with granule 0x1000 becomes
// 0x2000. A granule of 0 leaves the value alone.
uint64_t roundUp(uint64_t value, uint64_t granule)
{
    return granule == 0 ? value : (value + granule - 1) & ~(granule - 1);
}

} // namespace

RegionTable::RegionTable(const FirewallComponentConfig& config, pv::RemapDecisionGroup& group,
                         Firewall_ns::InterruptStatus& status)
    : group_(group), config_(config), status_(status)
{
    // The smallest region is 2^(MNRS + 5) bytes, so address bits below that exponent are not
    // writable. With MNRS 7 and MXRS 40, the low word keeps bits 12 to 31 and the high word bits 0
    // to 8.
    const uint32_t minimumExponent = config.MNRS + 5;
    cfg0Mask_ = bitsFromTo(minimumExponent, config.MXRS >= 63 ? 31 : config.MXRS);
    cfg1Mask_ = config.MXRS >= 32 ? bitsFromTo(0, config.MXRS - 32) : 0;
    // The top bit is included, so MST_ID_WIDTH 7 keeps eight bits, 0xFF.
    midMask_ = bitsFromTo(0, config.MST_ID_WIDTH);
    build();
}

// The configured geometry goes in first and the built-in regions overwrite it, so a configured
// entry at a built-in index does not keep its base. NUM_RGN is the highest index, not the count.
void RegionTable::build()
{
    const FirewallComponentConfig& c = config_;
    for (uint32_t i = 0; i <= c.NUM_RGN && i < 256; ++i) {
        Region& r = regions_[i];
        if (i < c.regions.size()) {
            r.base = c.regions[i].baseAddress;
            r.sizeExponent = c.regions[i].size;
            // Shifting a 64-bit value by 64 is undefined, hence the modulo. An entry with base
            // 0x10000000 and exponent 12 gets size 0x1000 and upper bound 0x10001000.
            r.size = uint64_t(1) << (r.sizeExponent % 64);
            r.upperBound = r.base + r.size;
            r.MULnPO2 = c.regions[i].MULnPO2 ? 1 : 0;
        } else {
            r.base = 0;
            r.sizeExponent = 0;
            r.size = 1;
            r.upperBound = 1;
        }
    }
    const uint32_t permission =
        c.securitySupport != 0 ? (c.PRIV_SPT != 0 ? 0x600 : 0xC0) : (c.PRIV_SPT != 0 ? 0x18 : 0x3);
    // A built-in region is marked secure and has permissions in entry 0 alone; the other entries
    // are reset. A disabled one starts with an empty permission word, so software has to write
    // permissions as well as enable bits before it grants anything.
    auto builtIn = [&](Region& r, bool enabled, uint8_t mul, uint64_t base, uint64_t upper) {
        r.enable = enabled ? 1 : 0;
        r.lock = 0;
        r.MULnPO2 = mul;
        r.security = 1;
        r.base = base;
        r.upperBound = upper;
        r.sizeExponent = static_cast<uint8_t>(c.MXRS);
        for (MasterPermissionEntry& e : r.mpe)
            e = MasterPermissionEntry();
        r.mpe[0].MPL = enabled ? permission : 0;
        r.mpe[0].enable = enabled ? 1 : 0;
        r.translation = TranslationConfig();
        r.translation.SH = 1;
    };
    if (c.PE_LVL == 2 && c.NUM_RGN == 0)
        builtIn(regions_[0], true, 0, 0, 0);
    // Component 0 gets fixed regions over 64 KiB windows: the first window, then one for each of
    // the NUM_FC others. Upper bounds are stored one smallest granule below the window's end: with
    // a minimum of 0x1000 and NUM_FC 3, region 2 runs from 0x10000 with bound 0x40000 - 0x1000 =
    // 0x3F000.
    if (c.fcNumber == 0) {
        const uint64_t minimum = c.minimumRegionSize;
        builtIn(regions_[0], true, 1, 0, 0x10000 - minimum);
        builtIn(regions_[1], false, 1, 0, 0x10000 - minimum);
        if (c.NUM_FC != 0) {
            builtIn(regions_[2], false, 1, 0x10000, (uint64_t(c.NUM_FC) + 1) * 0x10000 - minimum);
            // The write of RGN_TCFG2 counts the same indices as built in, up to 3 with SE_LVL 2
            // and up to 2 otherwise; the two places must agree.
            if (c.SE_LVL == 2)
                regions_[3] = regions_[2];
        }
    }
    protectionEnable = 0;
    bypassDisable = 0;
    bypassActive = c.BYPASS_IF_ST != 0 ? 1 : 0;
    selectedSecure_ = 0;
    selectedNonSecure_ = 0;
}

uint32_t RegionTable::selected(bool secure) const
{
    return config_.bankSelector(secure) == 1 ? selectedSecure_ : selectedNonSecure_;
}

bool RegionTable::anyLocked() const
{
    for (uint32_t i = 0; i <= config_.NUM_RGN && i < 256; ++i)
        if (regions_[i].lock != 0)
            return true;
    return false;
}

// A group is 32 consecutive regions, so group 2 means regions 64 to 95. Region 0 does not count
// when PE_LVL is 2.
bool RegionTable::groupLocked(uint32_t group) const
{
    for (uint32_t i = 0; i < 32; ++i) {
        if (group == 0 && i == 0 && config_.PE_LVL == 2)
            continue;
        if (regions_[(group * 32 + i) & 0xFF].lock != 0)
            return true;
    }
    return false;
}

void RegionTable::clearAllLocks()
{
    for (Region& r : regions_)
        r.lock = 0;
}

// Changing the owner also clears the enables and the lock, so permissions set up under the old
// owner stay stored but grant nothing until they are enabled again. Base and size are kept.
void RegionTable::setSecurity(uint32_t i, bool secure)
{
    Region& r = regions_[i & 0xFF];
    r.security = secure ? 1 : 0;
    r.enable = 0;
    r.lock = 0;
    for (MasterPermissionEntry& e : r.mpe)
        e.enable = 0;
}

void RegionTable::revoke() { group_.currentDecision(); }

uint64_t RegionTable::coverLimit(const Region& r) const
{
    // The size decides the limit for power-of-two regions; the stored upper bound decides it for
    // MULnPO2 regions and whenever PE_LVL is not 2.
    if (config_.PE_LVL == 2 && !(config_.RSE_LVL != 0 && r.MULnPO2 != 0)) {
        // A region of 2^64 bytes reaches the end of the address space.
        if (r.sizeExponent >= 64)
            return ~uint64_t(0);
        return r.base + r.size;
    }
    return r.upperBound;
}

bool RegionTable::covers(const Region& r, uint64_t first, uint64_t last) const
{
    if (r.enable == 0 || first < r.base)
        return false;
    const uint64_t limit = coverLimit(r);
    // An upper bound equal to the base stands for one smallest granule, not for an empty region,
    // so it needs its own comparison.
    if (limit == r.base)
        return last <= r.base + config_.minimumRegionSize;
    return last <= limit;
}

// Expects exactly one permission bit. Zero or a combination of bits matches no case and counts as
// unsupported.
bool RegionTable::supports(uint32_t bit) const
{
    const bool sec = config_.securitySupport != 0, priv = config_.PRIV_SPT != 0, inst = config_.INST_SPT != 0;
    switch (bit) {
    case Mpl::nsUnprivRead:
    case Mpl::nsUnprivWrite:
        return true;
    case Mpl::nsUnprivFetch:
        return inst;
    case Mpl::nsPrivRead:
    case Mpl::nsPrivWrite:
        return priv;
    case Mpl::nsPrivFetch:
        return inst && priv;
    case Mpl::sUnprivRead:
    case Mpl::sUnprivWrite:
        return sec;
    case Mpl::sUnprivFetch:
        return sec && inst;
    case Mpl::sPrivRead:
    case Mpl::sPrivWrite:
        return sec && priv;
    case Mpl::sPrivFetch:
        return sec && priv && inst;
    default:
        return false;
    }
}

// Counts all matching entries instead of stopping at the first, so a caller can tell one match
// from several; 0 means no permission. The region's own enable is not looked at here, as covers
// tests it.
uint32_t RegionTable::grants(const Region& r, const AccessKind& access) const
{
    if (!supports(access.bit))
        return 0;
    uint32_t count = 0;
    for (uint32_t k = 0; k <= config_.NUM_MPE && k < 4; ++k) {
        const MasterPermissionEntry& e = r.mpe[k];
        if (e.enable != 0 && (e.MID == access.masterId || (e.MPL & Mpl::anyMaster) != 0) && (e.MPL & access.bit) != 0)
            ++count;
    }
    return count;
}

// The stored word can keep bits for kinds of access the component lacks: with security and
// privilege but no instruction support, only 0x4 is cleared by these tests. A set bit is therefore
// not yet a grant, and grants asks supports first.
uint32_t RegionTable::filterMpl(uint32_t v, uint32_t n) const
{
    const bool sec = config_.securitySupport != 0, priv = config_.PRIV_SPT != 0, inst = config_.INST_SPT != 0;
    v &= 0x1FFF;
    if (!inst)
        v &= ~0x4u;
    if (!priv)
        v &= ~0x18u;
    if (!inst && !priv)
        v &= ~0x20u;
    if (!sec)
        v &= ~0xC0u;
    if (!sec && !inst)
        v &= ~0x100u;
    if (!sec && priv)
        v &= ~0x600u;
    if (!sec && !priv && !inst)
        v &= ~0x800u;
    // Matching any master is possible through entry 0 only, and not at all on a single-master
    // component.
    if (n != 0 || config_.SINGLE_MST == 1)
        v &= ~Mpl::anyMaster;
    return v;
}

// With SE_LVL 0 everyone gets in. Otherwise a secure access using bank 1 reaches every region, and
// any other access needs SE_LVL 2 and a region whose security equals its bank; with SE_LVL 1 a
// non-secure access is refused.
bool RegionTable::accessible(const Region& r, bool secure) const
{
    const uint32_t bank = config_.bankSelector(secure);
    return config_.SE_LVL == 0 || (secure && bank == 1) || (config_.SE_LVL == 2 && r.security == bank);
}

// False means the access is refused, and value is then 0.
bool RegionTable::read(uint32_t offset, bool secure, uint32_t& value) const
{
    const FirewallComponentConfig& c = config_;
    value = 0;
    if (offset == RWE_CTRL) {
        if (c.bankSelector(secure) == 0) {
            value = selectedNonSecure_;
            return true;
        }
        if (!secure && c.SE_LVL != 0)
            return false;
        value = selectedSecure_;
        return true;
    }
    const Region& r = regions_[selected(secure)];
    if (!accessible(r, secure))
        return false;
    uint32_t mpeEnables = 0;
    const uint32_t entries = c.NUM_MPE < 4 ? c.NUM_MPE + 1 : 4;
    for (uint32_t k = 0; k < entries; ++k) {
        const MasterPermissionEntry& e = r.mpe[k];
        // Entry k sits in bit k + 1, which leaves bit 0 for the region enable in RGN_ST. Entries 0
        // and 2 enabled give 0xA, and 0xB in RGN_ST if the region is enabled too.
        if (e.enable != 0)
            mpeEnables |= 2u << k;
    }
    const bool upperWords = c.RSE_LVL != 0 || c.TE_LVL == 2;
    // The same two registers show the upper bound of a MULnPO2 region and the translation address
    // of any other.
    const uint64_t translated = r.MULnPO2 != 0 ? coverLimit(r) : r.translation.address;
    switch (offset) {
    case RGN_CTRL0:
        value = r.enable;
        return true;
    case RGN_CTRL1:
        value = mpeEnables;
        return true;
    case RGN_LCTRL:
        value = r.lock;
        return true;
    case RGN_ST:
        value = r.enable | mpeEnables;
        return true;
    case RGN_CFG0:
        value = static_cast<uint32_t>(r.base);
        return true;
    case RGN_CFG1:
        value = static_cast<uint32_t>(r.base >> 32);
        return true;
    case RGN_SIZE:
        // Exponent 12 with MULnPO2 set reads as 0x10C.
        value = r.sizeExponent | uint32_t(r.MULnPO2 != 0 ? 1 : 0) << 8;
        return true;
    case RGN_TCFG0:
        if (!upperWords)
            return false;
        value = static_cast<uint32_t>(c.PE_LVL == 2 ? translated : r.upperBound);
        return true;
    case RGN_TCFG1:
        if (!upperWords)
            return false;
        value = c.PE_LVL == 2 && c.MXRS >= 32 ? static_cast<uint32_t>(translated >> 32) : 0;
        return true;
    case RGN_TCFG2: {
        if (c.TE_LVL == 0)
            return false;
        const TranslationConfig& t = r.translation;
        value = (t.NS & 3) | (t.SH & 3) << 2 | uint32_t(t.memoryAttributes) << 4 | (t.PRIV & 3) << 12 |
                (t.INST & 3) << 14 | uint32_t(t.MA & 1) << 16 | uint32_t(t.enable & 1) << 17;
        return true;
    }
    default:
        break;
    }
    // Entries are 8 bytes apart, the MID word first and the MPL word after it: offset RGN_MID0 +
    // 0x10 is the MID of entry 2. The range check keeps n at 3 or below.
    if (offset >= RGN_MID0 && offset <= RGN_MPL0 + 0x18) {
        const uint32_t n = (offset - RGN_MID0) / 8;
        if ((offset - RGN_MID0) % 8 == 0) {
            // A single-master component reads 0 for entries past its last one, where others refuse
            // the access.
            if (c.SINGLE_MST != 1 && n > c.NUM_MPE)
                return false;
            value = n > c.NUM_MPE ? 0 : r.mpe[n].MID;
            return true;
        }
        if (n > c.NUM_MPE)
            return false;
        value = r.mpe[n].MPL;
        return true;
    }
    return false;
}

WriteOutcome RegionTable::writeRweCtrl(uint32_t value, bool secure)
{
    const FirewallComponentConfig& c = config_;
    uint32_t bits = 1;
    // Finds how many bits the highest index needs; bits above are dropped, not refused. NUM_RGN 5
    // gives log 3 and 4 bits, so 0x15 selects region 5, while 9 survives the mask and fails the
    // range check below.
    if (c.NUM_RGN != 0) {
        uint32_t log = 0;
        while ((uint64_t(1) << log) < c.NUM_RGN)
            ++log;
        bits = log + 1;
    }
    const uint32_t r = static_cast<uint32_t>(value & lowMask(bits)) & 0xFF;
    // An index out of range raises the region error and leaves the earlier selection in place.
    if (r > c.NUM_RGN) {
        status_.raise(c.fcNumber, secure, Firewall_ns::InterruptStatus::regionError);
        return WriteOutcome::Ignored;
    }
    if (c.bankSelector(secure) == 1) {
        if (!secure && c.SE_LVL != 0)
            return WriteOutcome::Error;
        if (regions_[r].security == 0 && c.SE_LVL == 2)
            return WriteOutcome::Error;
        selectedSecure_ = static_cast<uint8_t>(r);
    } else {
        // The non-secure bank may select non-secure regions only, whatever SE_LVL is.
        if (regions_[r].security != 0)
            return WriteOutcome::Error;
        selectedNonSecure_ = static_cast<uint8_t>(r);
    }
    return WriteOutcome::Taken;
}

// Aligns the base to the region's size, or to the smallest granule for a MULnPO2 region: exponent
// 16 turns 0x12345000 into 0x12340000. The exponent in force now is used and a later size write
// does not realign the base, so software sets the size first.
void RegionTable::setBase(Region& r, uint64_t base)
{
    const uint32_t below = r.MULnPO2 != 0 ? config_.MNRS + 5 : r.sizeExponent;
    r.base = roundUp(base & ~lowMask(below), config_.minimumRegionSize);
}

WriteOutcome RegionTable::write(uint32_t offset, uint32_t value, bool secure)
{
    if (offset == RWE_CTRL)
        return writeRweCtrl(value, secure);
    const FirewallComponentConfig& c = config_;
    Region& r = regions_[selected(secure)];
    if (!accessible(r, secure))
        return WriteOutcome::Error;
    const bool disabled = r.enable == 0;
    const bool upperWords = c.RSE_LVL != 0 || c.TE_LVL == 2;
    switch (offset) {
    case RGN_CTRL0:
        r.enable = value & 1;
        revoke();
        return WriteOutcome::Taken;
    case RGN_CTRL1:
        for (uint32_t k = 0; k <= c.NUM_MPE && k < 4; ++k)
            r.mpe[k].enable = (value >> (k + 1)) & 1;
        revoke();
        return WriteOutcome::Taken;
    case RGN_LCTRL:
        if (c.LDE_LVL <= 1)
            return WriteOutcome::Error;
        r.lock = value & 1;
        return WriteOutcome::Taken;
    case RGN_CFG0:
        // The 64-bit base arrives in two writes. Requiring a disabled region, which covers
        // refuses, keeps a half-updated base out of matching.
        if (!disabled)
            return WriteOutcome::Error;
        if (c.PE_LVL != 2 || c.MXRS == c.MNRS + 5)
            return WriteOutcome::Ignored;
        setBase(r, (r.base & ~uint64_t(0xFFFFFFFF)) | (value & cfg0Mask_));
        return WriteOutcome::Taken;
    case RGN_CFG1:
        if (!disabled)
            return WriteOutcome::Error;
        if (c.PE_LVL != 2 || c.MXRS < 32)
            return WriteOutcome::Ignored;
        setBase(r, (r.base & 0xFFFFFFFFu) | uint64_t(value & cfg1Mask_) << 32);
        return WriteOutcome::Taken;
    case RGN_SIZE: {
        if (c.PE_LVL != 2)
            return WriteOutcome::Taken;
        value &= 0x1FF;
        if (c.RSE_LVL != 0)
            r.MULnPO2 = (value >> 8) & 1;
        uint32_t e = value & 0xFF;
        // Exponents outside 5 to 64 are stored as 0; the rest are clamped to the configured
        // limits. With MNRS 7 and MXRS 32, writing 8 stores 12, 40 stores 32 and 3 stores 0.
        if (e < 5 || e > 64) {
            e = 0;
        } else {
            if (e < c.MNRS + 5)
                e = c.MNRS + 5;
            if (e > c.MXRS)
                e = c.MXRS;
        }
        if (disabled) {
            r.sizeExponent = static_cast<uint8_t>(e);
            // 2^64 does not fit in the field and is stored as 0; coverLimit recognises that region
            // by its exponent before using the size.
            if (!(c.RSE_LVL != 0 && r.MULnPO2 != 0))
                r.size = e == 0 || e >= 64 ? 0 : uint64_t(1) << e;
        }
        revoke();
        return WriteOutcome::Taken;
    }
    case RGN_TCFG0:
    case RGN_TCFG1: {
        const bool high = offset == RGN_TCFG1;
        if (!upperWords)
            return WriteOutcome::Error;
        // The order of these tests shows in the result: with PE_LVL 1 and an enabled region, a
        // low-word write is an error but a high-word write is ignored.
        if (!high && !disabled)
            return WriteOutcome::Error;
        if (c.PE_LVL == 1)
            return WriteOutcome::Ignored;
        if (!disabled)
            return WriteOutcome::Error;
        if (c.PE_LVL == 0 || (high && c.MXRS < 32))
            return WriteOutcome::Taken;
        const uint32_t masked = value & (high ? cfg1Mask_ : cfg0Mask_);
        // MULnPO2 decides whether the value becomes the upper bound or the translation address, so
        // RGN_SIZE has to be written before these registers.
        if (r.MULnPO2 != 0) {
            if (c.RSE_LVL != 0) {
                const uint64_t bound = high ? (r.upperBound & 0xFFFFFFFFu) | uint64_t(masked) << 32
                                            : (r.upperBound & ~uint64_t(0xFFFFFFFF)) | masked;
                r.upperBound = roundUp(bound, c.minimumRegionSize);
            }
        } else {
            r.translation.address = high ? (r.translation.address & 0xFFFFFFFFu) | uint64_t(masked) << 32
                                         : (r.translation.address & ~uint64_t(0xFFFFFFFF)) | masked;
        }
        return WriteOutcome::Taken;
    }
    case RGN_TCFG2: {
        if (!disabled || c.TE_LVL == 0)
            return WriteOutcome::Error;
        value &= 0x3FFFF;
        TranslationConfig& t = r.translation;
        // A field whose feature is not supported keeps its earlier value, and the write still
        // counts as taken.
        if (c.securitySupport != 0)
            t.NS = value & 3;
        if (c.SH_SPT != 0)
            t.SH = (value >> 2) & 3;
        if (c.MA_SPT != 0) {
            t.memoryAttributes = static_cast<uint8_t>(value >> 4);
            t.MA = (value >> 16) & 1;
        }
        if (c.PRIV_SPT != 0)
            t.PRIV = (value >> 12) & 3;
        if (c.INST_SPT != 0)
            t.INST = (value >> 14) & 3;
        const uint32_t index = selected(secure);
        // Translation cannot be switched on for the built-in regions of component 0; the enable
        // bit is dropped while the other fields are stored.
        const bool builtIn = c.fcNumber == 0 && index <= (c.SE_LVL == 2 ? 3u : 2u);
        if (c.TE_LVL == 2 && !builtIn)
            t.enable = (value >> 17) & 1;
        return WriteOutcome::Taken;
    }
    default:
        break;
    }
    if (offset >= RGN_MID0 && offset <= RGN_MPL0 + 0x18) {
        const uint32_t n = (offset - RGN_MID0) / 8;
        if ((offset - RGN_MID0) % 8 == 0) {
            // With a single master there is no ID to choose, so the write is accepted without
            // effect, even for an entry past NUM_MPE.
            if (c.SINGLE_MST == 1)
                return WriteOutcome::Taken;
            if (n > c.NUM_MPE)
                return WriteOutcome::Error;
            r.mpe[n].MID = value & midMask_;
        } else {
            if (n > c.NUM_MPE)
                return WriteOutcome::Error;
            r.mpe[n].MPL = filterMpl(value, n);
        }
        revoke();
        return WriteOutcome::Taken;
    }
    return WriteOutcome::Error;
}

} // namespace FirewallComponent_ns
