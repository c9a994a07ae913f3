/*
 * Serves reads and writes of the firewall's own registers by looking up the offset in a static
 * table of rows. A row is either backed by a stored cell or computed by handlers that go to the
 * interrupt status or the FC 0 configuration. read and write first store the offset and the secure
 * flag of the access in members, because the handlers receive only the row and need both. A write
 * counts as done only if its handler sets handled_.
 */
#include "components/security/firewall/firewall_register_bank.h"

#include "components/security/firewall/register_rules.h"

namespace Firewall_ns {

namespace {

using B = FirewallRegisterBank;
using ke::registerReader;
using ke::registerWriter;
constexpr ke::RegisterMapAccess RO = ke::RegisterMapAccess::ReadOnly;
constexpr ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite;

// Makes a row whose value lives in a cell and is limited by mask. A handler is given only where a
// write has side effects or conditions.
constexpr ke::RegisterRow cellRow(uint32_t offset, const char* name, ke::RegisterMapAccess access, uint32_t reset,
                                  uint32_t mask, ke::MemberAddress value, const char* description,
                                  ke::RegisterWriteHandler write = nullptr)
{
    ke::RegisterRow r{offset, name, 32, access, reset, value, nullptr, write};
    r.description = description;
    r.mask = mask;
    r.store = ke::RegisterStore::Masked;
    return r;
}

// Makes a row with no stored value: the handlers supply and take it. A count above 1 lets one row
// cover a run of equal registers.
constexpr ke::RegisterRow handlerRow(uint32_t offset, const char* name, ke::RegisterMapAccess access,
                                     ke::RegisterReadHandler read, ke::RegisterWriteHandler write = nullptr,
                                     uint32_t count = 1)
{
    ke::RegisterRow r{offset, name, 32, access, 0, nullptr, read, write};
    r.count = count;
    return r;
}

} // namespace

// A row without a write handler makes write return false. A new cell row also needs its offset in
// the constructor's cellOffsets.
const ke::RegisterRow FirewallRegisterBank::rows[] = {
    cellRow(0x000, "FW_CTRL", RW, 1, 0x3, &B::cellValue<B::FW_CTRL>, "Register description",
            registerWriter<&B::writeControl>),
    cellRow(0x004, "FW_ST", RO, 0, 0x3, &B::cellValue<B::FW_ST>, "Register description"),
    handlerRow(0xD00, "FC%u_INT_ST", RW, registerReader<&B::readStatus>, registerWriter<&B::writeStatus>, 32),
    handlerRow(0xD90, "FW_INT_ST", RO, registerReader<&B::readPending>),
    handlerRow(0xE00, "FC%u_INT_MSK", RW, registerReader<&B::readMask>, registerWriter<&B::writeMask>, 32),
    cellRow(0xE90, "FW_TMP_TA", RO, 0, 0x1FFFFC, &B::cellValue<B::FW_TMP_TA>, "Firewall Tamper Transaction Address"),
    cellRow(0xE98, "FW_TMP_TP", RO, 0, 0x130000, &B::cellValue<B::FW_TMP_TP>,
            "Firewall Tamper Transaction Properties"),
    cellRow(0xE9C, "FW_TMP_MID", RO, 0, 0xFFFFFFFF, &B::cellValue<B::FW_TMP_MID>, "Firewall Tamper Master ID"),
    cellRow(0xEA4, "FW_TMP_CTRL", RW, 0, 0xC0000001, &B::cellValue<B::FW_TMP_CTRL>, "Firewall Tamper Control",
            registerWriter<&B::writeTamperControl>),
    handlerRow(0xFC8, "IIDR", RO, registerReader<&B::readIdentification>),
    handlerRow(0xFCC, "AIDR", RO, registerReader<&B::readIdentification>),
};

// Built from rows, so it must stay below them: static objects of one file are initialised from top
// to bottom.
const ke::RegisterMap FirewallRegisterBank::registerMap(FirewallRegisterBank::rows);

FirewallRegisterBank::FirewallRegisterBank(const std::string& name, const FirewallComponentConfig& fc0)
    : ke::ComponentWithPorts(name), config_(fc0), lockdown_(interruptStatus_)
{
    // The order must match the Cell values that index cells_, and each offset needs a row above,
    // because the result of find is used without a null test.
    static const uint32_t cellOffsets[cellCount] = {0x000, 0x004, 0xE90, 0xE98, 0xE9C, 0xEA4};
    for (uint32_t c = 0; c < cellCount; ++c) {
        cells_[c].row = registerMap.find(cellOffsets[c]);
        cells_[c].value = cells_[c].row->resetValue;
    }
    lockdown_.setLockdownInput(lockdownInput_, interruptStatus_);
}

// Judges the access in progress through secure_, so read and write set that flag before the check
// is made.
bool FirewallRegisterBank::cellAccess(const ke::RegisterRow& row) const
{
    return (row.rule & RegisterRule::secureOnly) == 0 || secure_;
}

uint32_t FirewallRegisterBank::read(uint32_t offset, bool secure)
{
    const ke::RegisterRow* row = registerMap.find(offset);
    if (row == nullptr)
        return 0;
    offset_ = offset;
    secure_ = secure;
    return cellAccess(*row) ? registerMap.readRow(*this, *row) : 0;
}

// Returns false for an unknown offset, for a row without a write handler and for a write its
// handler refuses. handled_ is cleared first so that the result of an earlier write cannot leak
// into this one.
bool FirewallRegisterBank::write(uint32_t offset, uint32_t value, bool secure)
{
    const ke::RegisterRow* row = registerMap.find(offset);
    if (row == nullptr || row->write == nullptr)
        return false;
    offset_ = offset;
    secure_ = secure;
    handled_ = false;
    registerMap.writeRow(*this, *row, value);
    return handled_;
}

void FirewallRegisterBank::setLockdownInput(uint32_t level)
{
    lockdownInput_ = level;
    lockdown_.setLockdownInput(level, interruptStatus_);
}

// FW_TMP_CTRL is reset too, which clears its bit 31, so writeTamperControl ignores further writes
// until that bit is set again.
void FirewallRegisterBank::resetTamperRegisters()
{
    for (Cell c : {FW_TMP_TA, FW_TMP_TP, FW_TMP_MID, FW_TMP_CTRL})
        cells_[c].value = cells_[c].row->resetValue;
}

uint32_t FirewallRegisterBank::readStatus(const ke::RegisterRow& row)
{
    // One row covers all 32 FCs; elementOf works out from the stored offset which of them is
    // meant.
    return interruptStatus_.readStatus(ke::RegisterMap::elementOf(row, offset_), secure_);
}

void FirewallRegisterBank::writeStatus(const ke::RegisterRow& row, uint32_t value)
{
    interruptStatus_.writeStatus(ke::RegisterMap::elementOf(row, offset_), value, secure_);
    handled_ = true;
}

uint32_t FirewallRegisterBank::readMask(const ke::RegisterRow& row)
{
    return interruptStatus_.readMask(ke::RegisterMap::elementOf(row, offset_), secure_);
}

void FirewallRegisterBank::writeMask(const ke::RegisterRow& row, uint32_t value)
{
    // From LD_CTRL 2 upwards the masks are locked: the attempt is recorded as an access error and,
    // with handled_ still false, write returns false.
    if (lockdown_.LD_CTRL() >= 2) {
        interruptStatus_.registerAccessError(0, secure_);
        return;
    }
    interruptStatus_.writeMask(ke::RegisterMap::elementOf(row, offset_), value, secure_);
    handled_ = true;
}

uint32_t FirewallRegisterBank::readPending(const ke::RegisterRow&) { return interruptStatus_.readPending(secure_); }

uint32_t FirewallRegisterBank::readIdentification(const ke::RegisterRow& row)
{
    // Both identification rows share this handler, so the row's offset tells them apart.
    return row.offset == 0xFC8 ? config_.IIDR() : config_.AIDR();
}

void FirewallRegisterBank::writeControl(const ke::RegisterRow& row, uint32_t value)
{
    if (lockdown_.LD_CTRL() >= 2) {
        interruptStatus_.registerAccessError(0, secure_);
        return;
    }
    // A write that cellAccess denies stores nothing but is still reported as handled, unlike one
    // stopped by the lockdown above.
    if (cellAccess(row)) {
        ke::RegisterMap::store(*this, row, value);
        // Clearing bit 0 also ends the error response; setting it does not turn the response on
        // here.
        if ((value & 1) == 0)
            errorResponse_ = false;
    }
    handled_ = true;
}

void FirewallRegisterBank::writeTamperControl(const ke::RegisterRow& row, uint32_t value)
{
    // Set before the checks, so a write that is ignored still counts as handled. Writes take
    // effect only while bit 31 of the stored value is set.
    handled_ = true;
    if (!cellAccess(row) || (cells_[FW_TMP_CTRL].value & 0x80000000u) == 0)
        return;
    ke::RegisterMap::store(*this, row, value);
    // The whole written value is compared: 1 clears the tamper record, while 0x80000001 is only
    // stored and leaves the record in place.
    if (value == 1)
        resetTamperRegisters();
}

} // namespace Firewall_ns
