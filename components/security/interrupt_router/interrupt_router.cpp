/*
 * Models the router as a bus device with a register window and signal ports. A bus access enters
 * through read or write, which test its shape, then goes by readRegister or writeRegister to a row
 * of the register map, whose handler does the work. Handlers share the master ID and the access
 * error flag, both set anew for each access. A shared interrupt takes another way: it goes
 * straight to setOutInterrupts, which combines two masks held per interrupt. The configured lists
 * fill those masks only when reset is signalled, not at construction.
 */
#include "components/security/interrupt_router/interrupt_router.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bus/access_buffer.h"
#include "bus/read_transaction.h"
#include "bus/response_status.h"
#include "bus/slave/bus_slave.h"
#include "bus/transaction_attributes.h"
#include "bus/write_transaction.h"
#include "components/security/implementer_code.h"
#include "components/security/list_number.h"
#include "framework/params.h"
#include "host/parse_integer.h"

namespace Interrupt_Router_NS {

namespace {

using R = Interrupt_Router;
using ke::registerReader;
using ke::registerWriter;
constexpr ke::RegisterMapAccess RO = ke::RegisterMapAccess::ReadOnly;
constexpr ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite;
constexpr uint32_t partNumber = 0;
// An identification register: a write names an invalid address.
constexpr uint32_t identification = 0x1;

const pv::Tx_Result ok(pv::ResponseStatus::OK);
const pv::Tx_Result abortResult(pv::ResponseStatus::ABORT);

// Builds one 32-bit row of the table. The rule and the reset behaviour are set after the braces,
// and their defaults mean no special rule and a reset to the given value.
constexpr ke::RegisterRow row(uint32_t offset, const char* name, ke::RegisterMapAccess access, uint32_t reset,
                              ke::MemberAddress value, ke::RegisterReadHandler read = nullptr,
                              ke::RegisterWriteHandler write = nullptr, uint32_t rule = 0,
                              ke::RegisterReset onReset = ke::RegisterReset::Value)
{
    ke::RegisterRow r{offset, name, 32, access, reset, value, read, write};
    r.rule = rule;
    r.reset = onReset;
    return r;
}

// The value sits in the reset field, as these rows have no member behind them. With implementer
// code 0x72E the identity code is 0x2E and the continuation count 7, so PID4 reads 0x07, PID1 0xE0
// (0xE in the upper nibble) and PID2 0x0A (2 with bit 3 set).
constexpr ke::RegisterRow id(uint32_t offset, const char* name, uint32_t value)
{
    return row(offset, name, RO, value, nullptr, nullptr, nullptr, identification);
}

std::string hex(uint64_t value)
{
    // A 64-bit value takes at most 16 hexadecimal digits and the terminator, so 24 characters
    // suffice.
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// Keeps the low 16 bits of the identifier, so 0x12345 becomes 0x2345. An access without attributes
// counts as master 0.
uint32_t masterIdOf(const pv::TransactionAttributes* attributes)
{
    return attributes != nullptr ? static_cast<uint32_t>(attributes->identifier) & 0xFFFF : 0;
}

} // namespace

// Part number 0 and the implementer code the firewall's IIDR carries (0x72E).
const ke::RegisterRow Interrupt_Router::rows[] = {
    row(0x000, "INT_RTR_CTRL", RW, 1, ke::memberAddress<&R::ctrl_>, nullptr, registerWriter<&R::writeControl>),
    row(0x010, "LD_CTRL", RW, 0, ke::memberAddress<&R::ldCtrl_>, registerReader<&R::readLdCtrl>,
        registerWriter<&R::writeLdCtrl>),
    row(0x100, "SHD_INT_INFO", RO, 15, nullptr, registerReader<&R::readShared>),
    row(0x104, "SHD_INT_CFG", RW, 15, nullptr, registerReader<&R::readShared>, registerWriter<&R::writeConfig>),
    row(0x108, "SHD_INT_LCTRL", RW, 0, nullptr, registerReader<&R::readShared>,
        registerWriter<&R::writeLockControl>),
    row(0x10C, "SHD_INT_SEL", RW, 0, ke::memberAddress<&R::sel_>, nullptr, registerWriter<&R::writeSelect>),
    row(0xE90, "INT_RTR_TMP_ST", RW, 0, ke::memberAddress<&R::tamperStatus_>, registerReader<&R::readTamper>,
        registerWriter<&R::writeTamper>),
    row(0xFA0, "INT_RTR_CAP", RO, 0, ke::memberAddress<&R::cap_>, nullptr, nullptr, 0, ke::RegisterReset::Kept),
    row(0xFB0, "INT_RTR_CFG", RO, 0, ke::memberAddress<&R::config_>, nullptr, nullptr, 0, ke::RegisterReset::Kept),
    id(0xFD0, "PID4", security::continuationCount()), id(0xFD4, "PID5", 0x00), id(0xFD8, "PID6", 0x00),
    id(0xFDC, "PID7", 0x00), id(0xFE0, "PID0", partNumber & 0xFF),
    id(0xFE4, "PID1", ((partNumber >> 8) & 0xF) | (security::identityCode() & 0xF) << 4),
    id(0xFE8, "PID2", (security::identityCode() >> 4 & 0x7) | 0x8), id(0xFEC, "PID3", 0x00),
    id(0xFF0, "CID0", 0x0D), id(0xFF4, "CID1", 0xF0), id(0xFF8, "CID2", 0x05), id(0xFFC, "CID3", 0xB1),
};

// Stays below the rows: objects in one source file are initialised in the order of their
// definitions, and the map is built from the table.
const ke::RegisterMap Interrupt_Router::registerMap(Interrupt_Router::rows);

Interrupt_Router::Interrupt_Router(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context)
{
    params["rw_access"].getUInt32(rw_access);
    params["ro_access"].getUInt32(ro_access);
    params["num_shd_int"].getUInt32(num_shd_int);
    params["num_ici"].getUInt32(num_ici);
    ici_dst = params.getString("ici_dst", "");
    ici_en = params.getString("ici_en", "");
    params["lde_lvl"].getUInt32(lde_lvl);
    params["diagnostics"].getUInt32(diagnostics);
    // The router has 428 slots and 16 ICIs: larger values would index past them.
    if (num_shd_int > NUM_INTERRUPTS) {
        warn("Interrupt_Router: num_shd_int " + std::to_string(num_shd_int) + " exceeds 428, using 428\n");
        num_shd_int = NUM_INTERRUPTS;
    }
    if (num_ici > maxIci) {
        warn("Interrupt_Router: num_ici " + std::to_string(num_ici) + " exceeds 16, using 16\n");
        num_ici = maxIci;
    }
    // The capability and configuration values come from parameters, which is why their rows are
    // marked Kept: a reset to the row's 0 would lose them. Counts are stored less one and after
    // the clamping above, so 3 ICIs and 32 interrupts give 0x2001F.
    cap_ = lde_lvl;
    config_ = ((num_ici - 1) << 16) | (num_shd_int - 1);
    // All 428 elements get a defined value, whatever num_shd_int is. Until the first reset loads
    // the lists, both masks are 15, which routes to ICIs 0 to 3 as far as num_ici allows.
    for (uint32_t i = 0; i < NUM_INTERRUPTS; ++i) {
        info_[i] = 15;
        cfg_[i] = 15;
        lctrl_[i] = 0;
    }

    publishSlavePort("pvbus_s", &pvbus_s);
    pv::BusSlave* slave = pv::BusSlave::create(makeChildName("pvbusslave"), context, 0x10000, 3);
    addOwnedObject(slave);
    publishSlavePort("reset_signal", &reset_signal);
    publishMasterPort("tamper_interrupt", &tamper_interrupt);
    publishSlavePort("lockdown", &lockdown);
    for (uint32_t i = 0; i < NUM_INTERRUPTS; ++i)
        publishSlavePortArrayElement("shared_interrupt", &shared_interrupt[i], i);
    // All 16 interfaces are published whatever num_ici is, but only the first 64 lines of each.
    for (uint32_t k = 0; k < maxIci; ++k)
        for (uint32_t i = 0; i < publishedLines; ++i)
            publishMasterPortArrayElement("out_interrupts" + std::to_string(k), &out_interrupts[k][i], i);
    // Bus traffic passes from the component's port into the slave and out of its device port to
    // device_, whose callbacks are bound next.
    pvbus_s.connect(*slave->findPort("pvbus_s"));
    slave->findPort("device")->connect(device_);
    device_.read.bind<&Interrupt_Router::read>(this);
    device_.write.bind<&Interrupt_Router::write>(this);
    // Debug accesses use the same handlers as normal ones, so they meet the same checks and have
    // the same side effects, such as recording a tamper event.
    device_.debugRead.bind<&Interrupt_Router::read>(this);
    device_.debugWrite.bind<&Interrupt_Router::write>(this);
    reset_signal.setValue.bind<&Interrupt_Router::setReset>(this);
    lockdown.setValue.bind<&Interrupt_Router::setLockdown>(this);
    // Ports from num_shd_int on exist but get no handler here. The bound index is what routeShared
    // receives, so it always fits the mask arrays.
    for (uint32_t i = 0; i < num_shd_int; ++i)
        shared_interrupt[i].setValue.bindWithIndex<&Interrupt_Router::routeShared>(static_cast<int>(i), this);
    tamper_interrupt.setValue(ke::Signal::Clear);
}

Interrupt_Router::~Interrupt_Router() = default;

// ---- signals ----

void Interrupt_Router::setReset(ke::Signal::State state)
{
    // Only the change to Set resets; releasing the signal does nothing.
    if (state != ke::Signal::Set)
        return;
    accessError_ = false;
    tamper_interrupt.setValue(ke::Signal::Clear);
    // Must come before the lists are loaded, because it puts 15 into element 0 of both masks and
    // would overwrite the first entry of each list.
    resetRegisters();
    loadList("ici_dst", ici_dst, info_, dstWarned_);
    loadList("ici_en", ici_en, cfg_, enWarned_);
}

// Bit 2 follows the input alone: register writes and resets keep it.
void Interrupt_Router::setLockdown(ke::Signal::State state)
{
    lockdownInput_ = state == ke::Signal::Set ? 1 : 0;
    ldCtrl_ = (ldCtrl_ & ~0x4u) | lockdownInput_ << 2;
}

void Interrupt_Router::setOutInterrupts(uint32_t i, ke::Signal::State state)
{
    // The AND is needed even though writeConfig masks what it stores, because the "ici_en" list is
    // loaded unmasked. With destination 7 and enable 1 the route is 1, so only ICI 0 sees the
    // change. The route is read at each call, so a new enable mask counts from the next signal
    // change on.
    const uint32_t route = info_[i] & cfg_[i];
    for (uint32_t k = 0; k < num_ici; ++k) {
        if (diagnostics > 3)
            std::printf("Interrupt_Router::setOutInterrupts(): ICI: %u, Interrupt Num: %u, Interrupt Route: 0x%x, "
                        "Signal State: %s\n",
                        k, i, route, state == ke::Signal::Set ? "Set" : "Clear");
        // Lines nobody connected are skipped, among them those above the published 64.
        if ((route >> k & 1) != 0 && !out_interrupts[k][i].setValue.isUnbound())
            out_interrupts[k][i].setValue(state);
    }
}

namespace {

// One list number at `p`: decimal digits (a leading zero is still decimal,
// no size suffix), or hexadecimal digits after "0x", which ends at a comma,
// a blank or the end of the list. False, `p` untouched, when there is none,
// it does not fit in 32 bits or other text follows it in its entry.
bool readListNumber(const char*& p, uint32_t& value)
{
    // The prefix counts only with a lower-case x and a hexadecimal digit after it. A bare "0x" is
    // therefore read as decimal 0 followed by "x", and the test of the next character rejects it.
    const bool hex = p[0] == '0' && p[1] == 'x' && ke::digitValue(p[2]) >= 0 && ke::digitValue(p[2]) < 16;
    const security::DigitRun run = security::readDigitRun(hex ? p + 2 : p, hex ? 16 : 10);
    const char next = *run.end;
    if (!run.fits || !(next == '\0' || next == ',' || next == ' ' || next == '\t' || next == '\n' || next == '\r'))
        return false;
    // The outputs are written only on success, which lets loadList quote the rejected entry from
    // its start.
    value = run.value;
    p = run.end;
    return true;
}

} // namespace

// Numbers each followed by at most one comma; blanks before a number are
// skipped; reading stops at anything that is not a number, which a typo
// would make silent: what is left unread, from the start of its entry, is
// named once.
void Interrupt_Router::loadList(const char* name, const std::string& list, uint32_t* values, bool& warned)
{
    // Numbers are gathered here first, so an overlong list cannot write past the 428 elements of
    // the target.
    std::vector<uint32_t> numbers;
    const char* p = list.c_str();
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        uint32_t value = 0;
        if (!readListNumber(p, value)) {
            if (*p != '\0' && !warned) {
                warned = true;
                warn(std::string("Interrupt_Router: ") + name + " ends at \"" + p +
                     "\", which is not a 32-bit number; the entries from there on are not read\n");
            }
            break;
        }
        numbers.push_back(value);
        // The comma is optional, so "1 2" gives two numbers just as "1,2" does. A blank before the
        // comma ends the list instead: in "3 ,4" the next entry would start at the comma, and only
        // 3 is kept.
        if (*p == ',')
            ++p;
    }
    // A list that is too long is dropped whole, leaving the target as it was. A shorter one sets
    // only its own elements: three entries change 0 to 2 and the rest keep their values.
    if (numbers.size() > NUM_INTERRUPTS) {
        warn("Write error: Array size can be max upto the NUM_INTERRUPTS\nThe content of the array is undefined\n");
        return;
    }
    for (std::size_t j = 0; j < numbers.size(); ++j)
        values[j] = numbers[j];
}

// ---- the bus ----

pv::Tx_Result Interrupt_Router::read(pv::ReadTransaction tx)
{
    // Only aligned accesses with accessSize 2 reach the registers; others abort before any
    // register state or the error flag changes.
    if (tx.record == nullptr || tx.record->accessSize != 2 || tx.address % 4 != 0)
        return abortResult;
    // The answer does not depend on the error flag: a refused register read hands back the 0 its
    // handler returned.
    return tx.setReturnData32(readRegister(tx.address, masterIdOf(tx.attributes)));
}

pv::Tx_Result Interrupt_Router::write(pv::WriteTransaction tx)
{
    if (tx.record == nullptr || tx.record->accessSize != 2 || tx.address % 4 != 0 || tx.record->data == nullptr)
        return abortResult;
    uint32_t data = 0;
    // Copies the bytes instead of casting the pointer, so the buffer needs no particular
    // alignment.
    std::memcpy(&data, tx.record->data, sizeof data);
    writeRegister(tx.address, data, masterIdOf(tx.attributes));
    // Has to follow writeRegister, which sets the flag afresh. A refused write aborts only while
    // INT_RTR_CTRL is 1; otherwise it answers OK and shows only in the tamper record. Writes to
    // invalid addresses do not set the flag, so they answer OK too.
    return accessError_ && ctrl_ == 1 ? abortResult : ok;
}

// ---- the register file ----

uint32_t Interrupt_Router::readRegister(uint64_t offset, uint32_t masterId)
{
    accessError_ = false;
    // Kept in a member because row handlers receive no master ID, and the tamper handlers have to
    // compare it with rw_access.
    masterId_ = masterId;
    // The range test comes before the narrowing; without it, offset 0x100000000 would be cut to 0
    // and find INT_RTR_CTRL.
    const ke::RegisterRow* r = offset <= 0xFFFF ? registerMap.find(static_cast<uint32_t>(offset)) : nullptr;
    if (r == nullptr) {
        warn("Read access error: Invalid address 0x" + hex(offset) + "\n");
        return 0;
    }
    return registerMap.readRow(*this, *r);
}

void Interrupt_Router::writeRegister(uint64_t offset, uint32_t data, uint32_t masterId)
{
    accessError_ = false;
    masterId_ = masterId;
    const ke::RegisterRow* r = offset <= 0xFFFF ? registerMap.find(static_cast<uint32_t>(offset)) : nullptr;
    // Identification registers are treated like unknown addresses on a write. Other rows without a
    // write handler, such as INT_RTR_CAP, ignore the write without a warning.
    if (r == nullptr || (r->rule & identification) != 0) {
        warn("Write access error: Invalid address 0x" + hex(offset) + "\n");
        return;
    }
    if (r->write != nullptr)
        registerMap.writeRow(*this, *r, data);
}

// Common end of every refused access: the flag tells write how to answer, and the tamper record
// keeps the offset.
void Interrupt_Router::refuse(uint64_t offset)
{
    accessError_ = true;
    raiseTamper(offset);
}

void Interrupt_Router::raiseTamper(uint64_t offset)
{
    // Bit 31 marks a recorded event and bit 30 says that more followed. The first offset is kept
    // until bit 31 is cleared: a refusal at 0x104 stores 0x80000410, and a second one at 0x108
    // only turns it into 0xC0000410.
    if ((tamperStatus_ & 0x80000000u) != 0)
        tamperStatus_ |= 0x40000000u;
    else
        tamperStatus_ = 0x80000000u | static_cast<uint32_t>(offset * 4);
    if (!tamper_interrupt.setValue.isUnbound())
        tamper_interrupt.setValue(ke::Signal::Set);
}

void Interrupt_Router::resetRegisters()
{
    // Puts LD_CTRL back to 0 as well, so the lockdown input has to be merged in again at the end
    // of this method.
    registerMap.reset(*this);
    info_[0] = 15;
    cfg_[0] = 15;
    lctrl_[0] = 0;
    ldCtrl_ |= lockdownInput_ << 2;
}

bool Interrupt_Router::selectedValid(const char* array, const char* direction)
{
    // Guards every register access to the three arrays. As num_shd_int is at most 428, a selection
    // that passes is also a valid index.
    if (sel_ < num_shd_int)
        return true;
    warn(std::string(direction) + " error: shd_int_sel.reg_data > NUM_SHD_INT. " + array +
         "[shd_int_sel.reg_data].reg_data fields are RAZ/WI\n");
    return false;
}

uint32_t Interrupt_Router::readLdCtrl(const ke::RegisterRow&)
{
    if (lde() == 0) {
        warn("Read error: ld_ctrl.reg_data is reserved when LDE.1 or LDE.2 is not implemented\n");
        return 0;
    }
    return ldCtrl_;
}

void Interrupt_Router::writeLdCtrl(const ke::RegisterRow&, uint32_t data)
{
    // Without the extension the write is dropped with a warning, but it is not a refusal: no
    // tamper event and no abort.
    if (lde() != 1 && lde() != 2) {
        warn(" Lockdown Interface not available for LDE_LVL other than 1 and 2\n");
        return;
    }
    // The warnings name state 2 Partial and state 3 Full. With the lockdown input set, neither can
    // be left by a write.
    if ((state() == 2 || state() == 3) && (ldCtrl_ & 0x4) != 0) {
        warn("Write error:ld_ctrl.reg_data.LOCK is not updateable when lockdown state is Partial/Full\n");
        refuse(0x010);
        return;
    }
    // State 1 is not stored but becomes 0, and bit 2 comes from the input and not from the data.
    // Writing 7 with the input clear therefore stores 3, and writing 5 stores 0.
    const uint32_t stored = (data & 3) == 1 ? 0 : data & 3;
    ldCtrl_ = stored | lockdownInput_ << 2;
}

void Interrupt_Router::writeControl(const ke::RegisterRow&, uint32_t data)
{
    if (lde() != 0 && state() == 2) {
        refuse(0x000);
        return;
    }
    // Only bit 0 is kept, and it decides whether write answers a refused access with an abort.
    ctrl_ = data & 1;
}

uint32_t Interrupt_Router::readShared(const ke::RegisterRow& r)
{
    // Comes before the selection test, so this register reads 0 without a warning below level 2,
    // whatever is selected.
    if (r.offset == 0x108 && lde() != 2)
        return 0;
    // One handler serves three registers and tells them apart by the row's offset, so the offsets
    // here must match the table.
    const char* const array = r.offset == 0x100 ? "shd_int_info" : r.offset == 0x104 ? "shd_int_cfg" : "shd_int_lctrl";
    if (!selectedValid(array, "Read"))
        return 0;
    return r.offset == 0x100 ? info_[sel_] : r.offset == 0x104 ? cfg_[sel_] : lctrl_[sel_];
}

void Interrupt_Router::writeConfig(const ke::RegisterRow&, uint32_t data)
{
    if (!selectedValid("shd_int_cfg", "Write"))
        return;
    if (lde() != 0 && state() == 3) {
        warn("Write error: shd_int_cfg[shd_int_sel.reg_data].reg_data cannot be updated when lockdown state is "
             "Full\n");
        refuse(0x104);
        return;
    }
    // A lock on the single interrupt holds in any lockdown state, while the test above covers all
    // interrupts at once.
    if (lde() != 0 && (lctrl_[sel_] & 0x80000000u) != 0) {
        warn("Write error: shd_int_cfg[shd_int_sel.reg_data].reg_data cannot be updated when "
             "shd_int_lctrl[shd_int_sel.reg_data].reg_data.LOCK is set\n");
        refuse(0x104);
        return;
    }
    // An interrupt can only be enabled towards ICIs in its destination mask: with destination 3,
    // writing 7 stores 3.
    cfg_[sel_] = info_[sel_] & data;
}

void Interrupt_Router::writeLockControl(const ke::RegisterRow&, uint32_t data)
{
    if (!selectedValid("shd_int_lctrl", "Write"))
        return;
    if (lde() != 2) {
        warn(" Shared Interrupt Lockdown Interface not available for LDE_LVL other than two\n");
        return;
    }
    if (state() == 3) {
        warn(" Cannot update shd_int_lctrl[shd_int_sel.reg_data].reg_data.LOCK when lockdown state is Full\n");
        refuse(0x108);
        return;
    }
    // In Partial state a lock can still be set but not taken back; any write to an already locked
    // element is refused, even one that would set the lock again.
    if (state() == 2 && (lctrl_[sel_] & 0x80000000u) != 0) {
        warn(" Cannot unlock shd_int_lctrl[shd_int_sel.reg_data].reg_data.LOCK when lockdown state is Partial\n");
        refuse(0x108);
        return;
    }
    // Only the lock bit is stored, so the other bits read back as 0.
    lctrl_[sel_] = data & 0x80000000u;
}

// Takes any 16-bit number without a range test; selectedValid judges it each time one of the
// selected registers is used.
void Interrupt_Router::writeSelect(const ke::RegisterRow&, uint32_t data) { sel_ = data & 0xFFFF; }

uint32_t Interrupt_Router::readTamper(const ke::RegisterRow&)
{
    if (lde() == 0) {
        warn("Register not available when LDE_LVL is zero\n");
        return 0;
    }
    // A read by another master is itself a refused access, so it records a tamper event and raises
    // the interrupt.
    if (masterId_ != rw_access) {
        warn("Read error: int_rtr_tmp_st.reg_data cannot be accessed by master with ID:\n" +
             std::to_string(masterId_) + "\n");
        refuse(0xE90);
        return 0;
    }
    // Once bit 31 is cleared the register reads 0, even if offset bits remain in the member.
    return (tamperStatus_ & 0x80000000u) != 0 ? tamperStatus_ : 0;
}

void Interrupt_Router::writeTamper(const ke::RegisterRow&, uint32_t data)
{
    if (masterId_ != rw_access) {
        warn("Write error: int_rtr_tmp_st.reg_data cannot be accessed by master with ID:\n" +
             std::to_string(masterId_) + "\n");
        refuse(0xE90);
        return;
    }
    if (lde() == 0)
        return;
    // Writing 1 clears bit 31 or 30, and a 0 leaves it. Clearing either one also lowers the
    // interrupt below.
    tamperStatus_ &= ~(data & 0xC0000000u);
    if ((data & 0xC0000000u) != 0 && !tamper_interrupt.setValue.isUnbound())
        tamper_interrupt.setValue(ke::Signal::Clear);
}

} // namespace Interrupt_Router_NS
