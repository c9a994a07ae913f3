/*
 * Models up to eight timer frames, each with a full and an EL0 window, and a control frame that
 * decides who may use them. A frame access passes the security, size and EL0 checks in frameRead
 * or frameWrite, which then record the frame in access_ and dispatch through frameMap. One map
 * serves all frames, so the handlers rely on access_, and its contents hold only for the access in
 * progress. A new compare value asks cntvalueb for a callback, and signalUpdate then raises the
 * interrupts that are due. resetState derives the security masks and CNTTIDR from the parameters,
 * so it must run before the first access.
 */
#include "gen/peripherals/component_memory_mapped_generic_timer.h"

#include "bus/access_buffer.h"
#include "bus/register_write_adapters.h"
#include "bus/slave/bus_slave_factory.h"
#include "bus/transaction_attributes.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "framework/node.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <iostream>
#include <sstream>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__MemoryMappedGenericTimer G;

const KelvorComponent::PropertyEntry* properties()
{
    // Built once and kept for the life of the program, because the base class receives only a
    // pointer into it.
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"MemoryMappedGenericTimer", "Peripheral", "Qor Generic Timer", "", "unreleased", nullptr});
    return table.data();
}

// Timer frames: writes of 4 or 8 bytes, reads of 1, 2, 4 or 8, aligned;
// a narrow read gets the register's low bits. The control frame: the same
// reads, writes of 4 bytes. Their abort lines are the component's own.
const RegisterAccessRule frameRule = {bytes1 | bytes2 | bytes4 | bytes8, bytes4 | bytes8, 2, false, nullptr, 0,
                                      nullptr, 0, NarrowRead::LowBits};
// An 8-byte write is refused here, whereas the timer frames accept one for a 64-bit compare value.
// An 8-byte read is admitted and has zero in its upper half, since ctlbaseRead returns a 32-bit
// value.
const RegisterAccessRule controlRule = {bytes1 | bytes2 | bytes4 | bytes8, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                        NarrowRead::LowBits};

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them, whatever num_timers says.
#define VELMORA_WINDOW(name) \
    {name, &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize}
// Seventeen windows of 4096 bytes: one for the control frame, eight for the full views and eight
// for the EL0 views. The EL0 view of frame k is busbase(k + 8).
const ke::ChildEntry children[] = {
    VELMORA_WINDOW("busctlbase"), VELMORA_WINDOW("busbase0"),  VELMORA_WINDOW("busbase1"),
    VELMORA_WINDOW("busbase2"),   VELMORA_WINDOW("busbase3"),  VELMORA_WINDOW("busbase4"),
    VELMORA_WINDOW("busbase5"),   VELMORA_WINDOW("busbase6"),  VELMORA_WINDOW("busbase7"),
    VELMORA_WINDOW("busbase8"),   VELMORA_WINDOW("busbase9"),  VELMORA_WINDOW("busbase10"),
    VELMORA_WINDOW("busbase11"),  VELMORA_WINDOW("busbase12"), VELMORA_WINDOW("busbase13"),
    VELMORA_WINDOW("busbase14"),  VELMORA_WINDOW("busbase15"), {nullptr, nullptr},
};
#undef VELMORA_WINDOW

// Child by child: the control frame, then the full view of frames 0 to 7,
// then their EL0 views (busbase8 to busbase15).
#define VELMORA_FULL(k) {"pvbus_base_s[" #k "]", "busbase" #k ".pvbus_s", 1}, {"busbase" #k ".device", "base_device[" #k "]", 1}
// k is the frame and child is the window number, which must be k + 8. For example, VELMORA_EL0(2,
// 10) leads pvbus_el0base_s[2] through busbase10 to el0base_device[2].
#define VELMORA_EL0(k, child)                                                                                     \
    {"pvbus_el0base_s[" #k "]", "busbase" #child ".pvbus_s", 1}, {"busbase" #child ".device", "el0base_device[" #k "]", 1}
const KelvorComponent::Connection wiring[] = {
    {"pvbus_ctlbase_s", "busctlbase.pvbus_s", 1},
    {"busctlbase.device", "ctlbase_device", 1},
    VELMORA_FULL(0), VELMORA_FULL(1), VELMORA_FULL(2), VELMORA_FULL(3),
    VELMORA_FULL(4), VELMORA_FULL(5), VELMORA_FULL(6), VELMORA_FULL(7),
    VELMORA_EL0(0, 8), VELMORA_EL0(1, 9), VELMORA_EL0(2, 10), VELMORA_EL0(3, 11),
    VELMORA_EL0(4, 12), VELMORA_EL0(5, 13), VELMORA_EL0(6, 14), VELMORA_EL0(7, 15),
    {nullptr, nullptr, 0},
};
#undef VELMORA_FULL
#undef VELMORA_EL0

// Returns the digits without a 0x prefix, which the callers add. The local stream keeps std::hex
// from sticking to std::cout and changing later decimal output.
std::string hex(uint64_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

const char* securityName(bool nonSecure) { return nonSecure ? "Non-Secure" : "Secure"; }

// The names the read-only warnings give; every other offset has none.
const char* readOnlyName(uint32_t offset)
{
    switch (offset) {
    case 0x0:
        return "CNTPCT_L";
    case 0x4:
        return "CNTPCT_H";
    case 0x8:
        return "CNTVCT_L";
    case 0xC:
        return "CNTVCT_H";
    default:
        return "";
    }
}

bool nonSecureAccess(const pv::TransactionAttributes* attributes)
{
    // A transaction that carries no attributes counts as Secure.
    return attributes != nullptr && attributes->bit(pv::TransactionAttributes::bitNonSecure);
}

} // namespace

using ke::RegisterMapAccess;

// One map serves every frame in both views; the handlers act on the frame
// being served.
const ke::RegisterRow G::frameRows[] = {
    // The virtual count reads as the physical one, under its own CNTACR bit.
    {0x000, "CNTPCT_L", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readPhysicalCountLow>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x004, "CNTPCT_H", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readPhysicalCountHigh>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x008, "CNTVCT_L", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readVirtualCountLow>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x00C, "CNTVCT_H", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readVirtualCountHigh>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x010, "CNTFRQ", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readFrequency>,
     ke::registerWriter<&G::writeFrequency>},
    {0x014, "CNTEL0ACR", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readEl0acr>,
     ke::registerWriter<&G::writeEl0acr>},
    {0x020, "CNTP_CVAL_L", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCvalLow>,
     ke::registerWriter<&G::writeCvalLow>},
    {0x024, "CNTP_CVAL_H", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCvalHigh>,
     ke::registerWriter<&G::writeCvalHigh>},
    {0x028, "CNTP_TVAL", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readTval>,
     ke::registerWriter<&G::writeTval>},
    {0x02C, "CNTP_CTL", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCtl>,
     ke::registerWriter<&G::writeCtl>},
    // The virtual timer is not modelled: 0x030, 0x034 and 0x03C read 0.
    {0x030, "CNTV_CVAL_L", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readZero>,
     ke::registerWriter<&G::invalidWrite>},
    {0x034, "CNTV_CVAL_H", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readZero>,
     ke::registerWriter<&G::invalidWrite>},
    {0x03C, "CNTV_CTL", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readZero>,
     ke::registerWriter<&G::invalidWrite>},
    {0x040, "CNTP_AUTOINC_L", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readAutoincLow>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x044, "CNTP_AUTOINC_H", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readAutoincHigh>,
     ke::registerWriter<&G::writeReadOnly>},
    {0x048, "CNTP_AUTOINC_RELOAD", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readReload>,
     ke::registerWriter<&G::writeReload>},
    {0x04C, "CNTP_AUTOINC_CTL", 32, RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&G::readAutoincCtl>, ke::registerWriter<&G::writeAutoincCtl>},
    // Auto-increment implemented.
    {0x050, "CNTP_TIMER_CFG", 32, RegisterMapAccess::ReadOnly, 1, nullptr, nullptr,
     ke::registerWriter<&G::invalidWrite>},
    {0xFD0, "PID4", 32, RegisterMapAccess::ReadOnly, 0x04, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFE0, "PID0", 32, RegisterMapAccess::ReadOnly, 0xA2, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFE4, "PID1", 32, RegisterMapAccess::ReadOnly, 0xB0, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFE8, "PID2", 32, RegisterMapAccess::ReadOnly, 0x0B, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFEC, "PID3", 32, RegisterMapAccess::ReadOnly, 0x00, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFF0, "CID0", 32, RegisterMapAccess::ReadOnly, 0x0D, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFF4, "CID1", 32, RegisterMapAccess::ReadOnly, 0xF0, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFF8, "CID2", 32, RegisterMapAccess::ReadOnly, 0x05, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
    {0xFFC, "CID3", 32, RegisterMapAccess::ReadOnly, 0xB1, nullptr, nullptr, ke::registerWriter<&G::invalidWrite>},
};
// A 64-bit register occupies two rows. An 8-byte access is looked up only at the low offset, so
// the low row's handler has to move the upper half through access_.high; the high row serves
// 4-byte and narrower accesses.
const ke::RegisterMap G::frameMap(G::frameRows);

// The control frame; a CNTACR row's index is its frame. Offsets without a
// row read 0 and ignore writes.
#define VELMORA_CNTACR(n)                                                                                        \
    {0x040 + 4 * (n), "CNTACR" #n, 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCntacr>, \
     ke::registerWriter<&G::writeCntacr>, true, (n)}
// The macro derives the offset from the frame number: VELMORA_CNTACR(3) sits at 0x040 + 12 = 0x04C
// and carries index 3, which the handlers use to select the frame.
const ke::RegisterRow G::controlRows[] = {
    {0x000, "CNTFRQ", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCntfrq>,
     ke::registerWriter<&G::writeCntfrq>},
    {0x004, "CNTNSAR", 32, RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&G::readCntnsar>,
     ke::registerWriter<&G::writeCntnsar>},
    {0x008, "CNTTIDR", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&G::readCnttidr>,
     ke::registerWriter<&G::writeCnttidr>},
    VELMORA_CNTACR(0), VELMORA_CNTACR(1), VELMORA_CNTACR(2), VELMORA_CNTACR(3),
    VELMORA_CNTACR(4), VELMORA_CNTACR(5), VELMORA_CNTACR(6), VELMORA_CNTACR(7),
    {0xFD0, "PID4", 32, RegisterMapAccess::ReadOnly, 0x04},
    {0xFE0, "PID0", 32, RegisterMapAccess::ReadOnly, 0xA0},
    {0xFE4, "PID1", 32, RegisterMapAccess::ReadOnly, 0xB0},
    {0xFE8, "PID2", 32, RegisterMapAccess::ReadOnly, 0x0B},
    {0xFF0, "CID0", 32, RegisterMapAccess::ReadOnly, 0x0D},
    {0xFF4, "CID1", 32, RegisterMapAccess::ReadOnly, 0xF0},
    {0xFF8, "CID2", 32, RegisterMapAccess::ReadOnly, 0x05},
    {0xFFC, "CID3", 32, RegisterMapAccess::ReadOnly, 0xB1},
};
#undef VELMORA_CNTACR
const ke::RegisterMap G::controlMap(G::controlRows);

// num_timers is limited to 8 to match the eight wired frames. cntel0acr_implemented has one bit
// per frame, so a value of 5 gives frames 0 and 2 a CNTEL0ACR. The entry with a null name ends the
// table.
const ke::DebugParameterRow G::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&G::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x10000065, "num_timers", ke::parameterMember<&G::num_timers>(), "Number of timer frames", 1, "1", 1, 8, false,
     false},
    {0x10000064, "frame_security", ke::parameterMember<&G::frame_security>(),
     "Hard-wired/configurable security for frames (N/S/X, one character per timer frame)", 0, "",
     ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0x10000093, "cntel0acr_implemented", ke::parameterMember<&G::cntel0acr_implemented>(),
     "A bit-field of 8 bits, where bit {n} enables CNTEL0ACR for timer frame {n}", 0, "0", 0, 255, false, false},
    {0x10000094, "bypass_ctlbase", ke::parameterMember<&G::bypass_ctlbase>(),
     "Bypass CNTBase Access Control. Enable if only timer frame feature is required without CNTBase access "
     "control",
     0, "false", ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {
// The last entry is null, so no register map is offered to debuggers here. The register handlers
// depend on access_, which is filled in by an access through one of the windows.
const ke::DebugTable debugTable = {"MemoryMappedGenericTimer", nullptr, G::parameterRows, nullptr, nullptr};
}

Component__MemoryMappedGenericTimer::Component__MemoryMappedGenericTimer(const char* name,
                                                                         ke::SimulationContext* context,
                                                                         const ke::Params& params)
    : KelvorComponent(name, context, params, properties(), &debugTable)
{
    setDebugAdaptorSettings(Component__MemoryMappedGenericTimer_TUVO);
    takeParameterDescriptions(&MemoryMappedGenericTimer_GetFactory);
    // The children must exist before wirePorts connects to them by name.
    createChildren(children);
    ports_.timer_reset.setValue.bind<&G::timerReset>(this);
    // cntvalueb calls back through these three. Only signalUpdate acts on the timers; the other
    // two just write diagnostics.
    ports_.cntvalueb.signalUpdate.bind<&G::signalUpdate>(this);
    ports_.cntvalueb.setEnabled.bind<&G::counterSetEnabled>(this);
    ports_.cntvalueb.eventUpdate.bind<&G::counterEventUpdate>(this);
    ports_.ctlbase_device.read.bind<&G::ctlbaseRead>(this);
    ports_.ctlbase_device.write.bind<&G::ctlbaseWrite>(this);
    ports_.ctlbase_device.debugRead.bind<&G::ctlbaseDebugRead>(this);
    ports_.ctlbase_device.debugWrite.bind<&G::ctlbaseDebugWrite>(this);
    // One handler serves the same port of all eight frames, and the bound index arrives as its
    // first argument. The frames are bound whatever num_timers says, like the windows in front of
    // them.
    for (int n = 0; n < static_cast<int>(FrameCount); ++n) {
        ports_.base_device[n].read.bindWithIndex<&G::baseRead>(n, this);
        ports_.base_device[n].write.bindWithIndex<&G::baseWrite>(n, this);
        ports_.base_device[n].debugRead.bindWithIndex<&G::baseDebugRead>(n, this);
        ports_.base_device[n].debugWrite.bindWithIndex<&G::baseDebugWrite>(n, this);
    }
    for (int n = 0; n < static_cast<int>(FrameCount); ++n) {
        ports_.el0base_device[n].read.bindWithIndex<&G::el0baseRead>(n, this);
        ports_.el0base_device[n].write.bindWithIndex<&G::el0baseWrite>(n, this);
        ports_.el0base_device[n].debugRead.bindWithIndex<&G::el0baseDebugRead>(n, this);
        ports_.el0base_device[n].debugWrite.bindWithIndex<&G::el0baseDebugWrite>(n, this);
    }
    // The wiring table names both external and internal ports of this component, so both lists are
    // handed over before wirePorts runs.
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__MemoryMappedGenericTimer::~Component__MemoryMappedGenericTimer() = default;

// ---- the EL0 check and the frame prologue ----

bool Component__MemoryMappedGenericTimer::frameAccessPermitted(uint32_t offset, uint32_t frame, bool read) const
{
    // The modulo keeps the index inside the array for whatever frame number is passed.
    const uint32_t acr = frames_[frame % FrameCount].cntel0acr;
    // Only the low eight bits are compared. The identification register at 0xFE0 is therefore
    // judged as 0xE0, matches none of the ranges below and is permitted.
    const uint32_t low = offset & 0xFFu;
    if (low == 0x00 || low == 0x04)
        return (acr & EL0PCTEN) != 0;
    if (low == 0x08 || low == 0x0C)
        return (acr & EL0VCTEN) != 0;
    // The frequency is readable when either count is enabled for EL0, and a write is refused
    // whatever the bits say.
    if (low == 0x10)
        return read && (acr & (EL0PCTEN | EL0VCTEN)) != 0;
    // CNTEL0ACR cannot be reached through the EL0 view, so code limited to that view cannot widen
    // its own rights.
    if (low == 0x14)
        return false;
    if (low >= 0x20 && low <= 0x2C)
        return (acr & EL0PTEN) != 0;
    if (low >= 0x30 && low <= 0x3C)
        return (acr & EL0VTEN) != 0;
    // Offsets outside the groups above, such as the auto-increment registers from 0x040, are not
    // governed by a CNTEL0ACR bit.
    return true;
}

std::string Component__MemoryMappedGenericTimer::frameName(uint32_t n) const
{
    return ke::getRelativeHierarchicalName(*this) + ": CNTBase" + std::to_string(n);
}

pv::Tx_Result Component__MemoryMappedGenericTimer::frameRead(uint32_t n, pv::ReadTransaction tx, View view)
{
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    const uint32_t bytes = accessBytes(tx);
    if (diagnostics >= 4)
        std::cout << frameName(n) << " " << bytes << "-byte read at offset 0x" << hex(offset) << "\n";
    // A clear CNTNSAR bit makes the frame Secure. With cntnsar_ at 0x5, a Non-Secure read gets
    // through to frames 0 and 2 and sees zero in frame 1. The test comes before admitRead, so a
    // refused reader gets zero even for a size or alignment that would otherwise abort.
    if (!bypass_ctlbase && (cntnsar_ & (1u << n)) == 0 && nonSecureAccess(tx.attributes))
        return returnReadData(tx, 0);
    pv::Tx_Result refusal;
    if (!admitRead(frameRule, tx, *this, 0, refusal)) {
        if (diagnostics >= 4)
            std::cout << "==> generating Abort\n";
        return refusal;
    }
    // Narrow reads are looked up by their containing word, so a byte read at 0x029 reaches the row
    // at 0x028. The EL0 check uses the same rounded offset and so judges the register that is
    // really read.
    const uint32_t word = offset & ~3u;
    if (view == View::EL0 && !frameAccessPermitted(word, n, true))
        return returnReadData(tx, 0);
    // Starts each access from a clean record. Without it, an 8-byte read whose handler leaves
    // access_.high alone would return the upper half of an earlier access. It must precede the map
    // lookup, because the handlers take their frame number from here.
    access_ = Access();
    access_.frame = n;
    access_.bytes = bytes;
    uint32_t low = 0;
    // An offset without a row reads 0, and the warning appears only with diagnostics at 1 or more.
    if (!frameMap.read(*this, word, low)) {
        if (diagnostics >= 1)
            message(frameName(n) + " access(read) error: invalid address 0x" + hex(word), Warning);
        return returnReadData(tx, 0);
    }
    // Joins the handler's return value with the upper half it may have left behind. A count of
    // 0x123456789 comes back as low 0x23456789 and high 0x1.
    return returnReadData(tx, (static_cast<uint64_t>(access_.high) << 32) | low);
}

pv::Tx_Result Component__MemoryMappedGenericTimer::frameWrite(uint32_t n, pv::WriteTransaction tx, View view)
{
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    const uint32_t bytes = accessBytes(tx);
    // Fetched as 64 bits so that an 8-byte write keeps its upper half, which is passed on through
    // access_.high.
    const uint64_t value = pv::writtenRegisterValue64(tx);
    if (diagnostics >= 4)
        std::cout << frameName(n) << " " << bytes << "-byte write of 0x" << hex(value) << " at offset 0x"
                  << hex(offset) << "\n";
    // The write is dropped, yet the result is the one an ordinary write returns, so the bus sees
    // no difference.
    if (!bypass_ctlbase && (cntnsar_ & (1u << n)) == 0 && nonSecureAccess(tx.attributes))
        return pv::Tx_Result(1);
    pv::Tx_Result refusal;
    if (!admitWrite(frameRule, tx, refusal)) {
        if (diagnostics >= 4)
            std::cout << "==> generating Abort\n";
        return refusal;
    }
    // The offset needs no rounding here, because frameRule admits only aligned writes of 4 or 8
    // bytes.
    if (view == View::EL0 && !frameAccessPermitted(offset, n, false))
        return pv::Tx_Result(1);
    access_ = Access();
    access_.frame = n;
    access_.bytes = bytes;
    // Set before the dispatch, since the handler's value parameter has room for the lower 32 bits
    // only. A handler must check access_.bytes before it uses this half.
    access_.high = static_cast<uint32_t>(value >> 32);
    // Unlike the read path, this warning does not depend on the diagnostics level.
    if (!frameMap.write(*this, offset, static_cast<uint32_t>(value)))
        message(frameName(n) + " access(write) error: invalid address 0x" + hex(offset), Warning);
    return pv::Tx_Result(1);
}

bool Component__MemoryMappedGenericTimer::permitted(uint32_t bit) const
{
    // Tests the CNTACR of the frame recorded in access_, so it is meaningful only inside a handler
    // called from frameRead or frameWrite. bypass_ctlbase grants all the bits at once.
    return bypass_ctlbase || (frames_[access_.frame].cntacr & bit) != 0;
}

void Component__MemoryMappedGenericTimer::warnReadOnly(uint32_t offset)
{
    message(frameName(access_.frame) + " access(write) error: register 0x" + hex(offset) + " (" +
                readOnlyName(offset) + ") is read-only",
            Warning);
}

// Serves rows that exist for reading only. The offset has a row, but a write to it is reported
// just like one to an unknown address.
void Component__MemoryMappedGenericTimer::invalidWrite(const ke::RegisterRow& row, uint32_t)
{
    message(frameName(access_.frame) + " access(write) error: invalid address 0x" + hex(row.offset), Warning);
}

// ---- timer-frame registers ----

uint32_t Component__MemoryMappedGenericTimer::readCountLow(uint32_t acrBit)
{
    // A denied read returns 0 and leaves access_.high untouched, so an 8-byte read is zero in both
    // halves.
    if (!permitted(acrBit))
        return 0;
    // The count is sampled once, so both halves of an 8-byte read belong to the same moment.
    const uint64_t now = count();
    if (access_.bytes == 8)
        access_.high = static_cast<uint32_t>(now >> 32);
    return static_cast<uint32_t>(now);
}

uint32_t Component__MemoryMappedGenericTimer::readCountHigh(uint32_t acrBit)
{
    // This is a fresh sample, unrelated to an earlier read of the low half. If the low half is
    // read at 0x0FFFFFFFF and the count then moves to 0x100000000, the two reads combine to
    // 0x1FFFFFFFF. Software using 4-byte reads has to read the high half again to notice the
    // carry.
    return permitted(acrBit) ? static_cast<uint32_t>(count() >> 32) : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readPhysicalCountLow(const ke::RegisterRow&) { return readCountLow(RPCT); }
uint32_t Component__MemoryMappedGenericTimer::readPhysicalCountHigh(const ke::RegisterRow&)
{
    return readCountHigh(RPCT);
}
uint32_t Component__MemoryMappedGenericTimer::readVirtualCountLow(const ke::RegisterRow&) { return readCountLow(RVCT); }
uint32_t Component__MemoryMappedGenericTimer::readVirtualCountHigh(const ke::RegisterRow&)
{
    return readCountHigh(RVCT);
}

uint32_t Component__MemoryMappedGenericTimer::readFrequency(const ke::RegisterRow&)
{
    return permitted(RFRQ) ? cntfrq_ : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readEl0acr(const ke::RegisterRow&)
{
    // A frame whose bit is clear in cntel0acr_implemented reads 0.
    return (cntel0acr_implemented & (1u << access_.frame)) != 0 ? frames_[access_.frame].cntel0acr : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readCvalLow(const ke::RegisterRow&)
{
    if (!permitted(RWPT))
        return 0;
    const uint64_t cval = frames_[access_.frame].cval;
    // For a 4-byte read the upper half is left out; the caller fetches it through the row at
    // 0x024.
    if (access_.bytes == 8)
        access_.high = static_cast<uint32_t>(cval >> 32);
    return static_cast<uint32_t>(cval);
}

uint32_t Component__MemoryMappedGenericTimer::readCvalHigh(const ke::RegisterRow&)
{
    return permitted(RWPT) ? static_cast<uint32_t>(frames_[access_.frame].cval >> 32) : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readTval(const ke::RegisterRow&)
{
    if (!permitted(RWPT))
        return 0;
    // The remaining time is the 64-bit difference cut to 32 bits, so it turns negative once the
    // compare value has passed. With cval 1000 and a count of 1040 it reads 0xFFFFFFD8, which is
    // -40.
    const uint32_t tval = static_cast<uint32_t>(frames_[access_.frame].cval - count());
    // Sign-extended to the access width.
    if (access_.bytes == 8 && (tval & 0x80000000u) != 0)
        access_.high = 0xFFFFFFFFu;
    return tval;
}

uint32_t Component__MemoryMappedGenericTimer::readCtl(const ke::RegisterRow&)
{
    const Frame& f = frames_[access_.frame];
    if (!permitted(RWPT)) {
        if (diagnostics >= 1)
            std::cout << frameName(access_.frame) << ".cntpctl read blocked by cntacr" << access_.frame << "\n";
        return 0;
    }
    // The status bit is the stored flag: signalUpdate sets it and compareValueUpdated clears it.
    // Reading the register does not compare the count again.
    return (f.enable ? CtlEnable : 0u) | (f.imask ? CtlIMask : 0u) | (f.istatus ? CtlIStatus : 0u);
}

uint32_t Component__MemoryMappedGenericTimer::readZero(const ke::RegisterRow&) { return 0; }

uint32_t Component__MemoryMappedGenericTimer::readAutoincLow(const ke::RegisterRow&)
{
    if (!permitted(RWPT))
        return 0;
    const uint64_t aival = frames_[access_.frame].aival;
    // Same scheme as the compare value: one 8-byte read returns both halves, two 4-byte reads take
    // one row each.
    if (access_.bytes == 8)
        access_.high = static_cast<uint32_t>(aival >> 32);
    return static_cast<uint32_t>(aival);
}

uint32_t Component__MemoryMappedGenericTimer::readAutoincHigh(const ke::RegisterRow&)
{
    return permitted(RWPT) ? static_cast<uint32_t>(frames_[access_.frame].aival >> 32) : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readReload(const ke::RegisterRow&)
{
    return permitted(RWPT) ? frames_[access_.frame].reload : 0;
}

uint32_t Component__MemoryMappedGenericTimer::readAutoincCtl(const ke::RegisterRow&)
{
    return frames_[access_.frame].autoincEnable ? 1u : 0u;
}

void Component__MemoryMappedGenericTimer::writeReadOnly(const ke::RegisterRow& row, uint32_t)
{
    // The write has no effect beyond the warning. The row supplies the offset, so one handler can
    // serve several registers.
    warnReadOnly(row.offset);
}

void Component__MemoryMappedGenericTimer::writeFrequency(const ke::RegisterRow& row, uint32_t)
{
    // Always ignored; refused aloud while RFRQ is clear, whatever the bypass.
    if ((frames_[access_.frame].cntacr & RFRQ) == 0)
        message(frameName(access_.frame) + " access(write) error: register 0x" + hex(row.offset) +
                    " (CNTFRQ) is read-only",
                Warning);
}

void Component__MemoryMappedGenericTimer::writeEl0acr(const ke::RegisterRow&, uint32_t value)
{
    // A write to a frame without the register is dropped silently, which matches the zero it
    // reads.
    if ((cntel0acr_implemented & (1u << access_.frame)) != 0)
        frames_[access_.frame].cntel0acr = value & CNTEL0ACRMask;
}

void Component__MemoryMappedGenericTimer::writeCvalLow(const ke::RegisterRow&, uint32_t value)
{
    if (!permitted(RWPT))
        return;
    Frame& f = frames_[access_.frame];
    // A 4-byte write must keep the old upper half: with cval at 0x100000010, writing 0x20 gives
    // 0x100000020. An 8-byte write brings its own upper half in access_.high.
    const uint64_t high = access_.bytes == 8 ? access_.high : static_cast<uint32_t>(f.cval >> 32);
    f.cval = (high << 32) | value;
    // Each half written separately counts as a complete update. Until the second half arrives, the
    // frame works with a mix of old and new halves.
    compareValueUpdated(access_.frame, f.cval);
}

void Component__MemoryMappedGenericTimer::writeCvalHigh(const ke::RegisterRow&, uint32_t value)
{
    if (!permitted(RWPT))
        return;
    Frame& f = frames_[access_.frame];
    // Replaces the upper half only; the cast drops the old one while keeping the low 32 bits.
    f.cval = (static_cast<uint64_t>(value) << 32) | static_cast<uint32_t>(f.cval);
    compareValueUpdated(access_.frame, f.cval);
}

void Component__MemoryMappedGenericTimer::writeTval(const ke::RegisterRow&, uint32_t value)
{
    if (!permitted(RWPT))
        return;
    Frame& f = frames_[access_.frame];
    // The written value is a signed offset from the current count. At a count of 500, 0xFFFFFFF6
    // means -10 and gives a compare value of 490, which has already been reached. Without the step
    // through int32_t it would be added as almost 2^32 and put the compare value far in the
    // future.
    f.cval = count() + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
    compareValueUpdated(access_.frame, f.cval);
}

void Component__MemoryMappedGenericTimer::writeCtl(const ke::RegisterRow&, uint32_t value)
{
    const uint32_t n = access_.frame;
    if (!permitted(RWPT)) {
        if (diagnostics >= 1)
            std::cout << frameName(n) << ".cntpctl write blocked by cntacr" << n << "\n";
        return;
    }
    Frame& f = frames_[n];
    // The new bits are stored first, because the conditions below decide on the new enable and
    // mask together with the old asserted and istatus.
    f.enable = (value & CtlEnable) != 0;
    f.imask = (value & CtlIMask) != 0;
    if (diagnostics >= 1)
        std::cout << frameName(n) << " timer is " << (f.enable ? "enabled" : "disabled") << ", "
                  << (f.imask ? "masked" : "unmasked") << "\n";
    // Disabling or masking lowers the line but keeps istatus, so the condition is remembered and
    // can raise the line again when the mask is lifted.
    if ((!f.enable || f.imask) && f.asserted) {
        driveIrq(n, ke::Signal::Clear);
        f.asserted = false;
        if (diagnostics >= 1)
            std::cout << frameName(n) << " IRQ cleared\n";
    }
    // Covers a compare value met while masked: signalUpdate then set istatus without raising the
    // line, so it has to be raised here. The asserted test prevents driving a line that is already
    // up.
    if (f.enable && !f.imask && !f.asserted && f.istatus) {
        driveIrq(n, ke::Signal::Set);
        f.asserted = true;
        if (diagnostics >= 1)
            std::cout << frameName(n) << " IRQ set: imask cleared and uncovered it\n";
    }
    // A compare value met while the frame was disabled found it skipped
    // when the counter called back; asking again lets the ordinary
    // evaluation fire it now (at once when the count has passed it).
    if (f.enable)
        ports_.cntvalueb.requestSignalUpdate(f.autoincEnable ? f.aival : f.cval);
}

void Component__MemoryMappedGenericTimer::writeReload(const ke::RegisterRow&, uint32_t value)
{
    if (permitted(RWPT))
        frames_[access_.frame].reload = value;
}

void Component__MemoryMappedGenericTimer::writeAutoincCtl(const ke::RegisterRow&, uint32_t value)
{
    if (!permitted(RWPT))
        return;
    const uint32_t n = access_.frame;
    Frame& f = frames_[n];
    // Writing bit 1 as zero acknowledges an auto-increment interrupt. The test uses the old
    // autoincEnable, so it has to stay above the assignment; otherwise a write of 0 that also
    // leaves the mode would not lower the line.
    if ((value & 2u) == 0 && f.asserted && f.autoincEnable) {
        driveIrq(n, ke::Signal::Clear);
        f.asserted = false;
        if (diagnostics >= 1)
            std::cout << frameName(n) << " auto-increment mode IRQ cleared\n";
    }
    f.autoincEnable = (value & 1u) != 0;
    // The next compare value is counted from now: with a count of 1000 and a reload of 250, aival
    // becomes 1250. Each such write to an enabled frame begins a new interval, and
    // compareValueUpdated clears the old status.
    if (f.autoincEnable && f.enable) {
        f.aival = count() + f.reload;
        compareValueUpdated(n, f.aival);
    }
}

// ---- compare and interrupt ----

void Component__MemoryMappedGenericTimer::driveIrq(uint32_t n, ke::Signal::State state)
{
    // Frames whose interrupt port is not connected are skipped. The function does not touch
    // f.asserted, so each caller has to keep that flag in step with the line.
    if (irqConnected(n))
        ports_.cntpsirq[n].setValue(state);
}

void Component__MemoryMappedGenericTimer::compareValueUpdated(uint32_t n, uint64_t value)
{
    Frame& f = frames_[n];
    std::string line;
    if (diagnostics >= 1)
        line = frameName(n) + ": compare value updated to 0x" + hex(value);
    // A new compare value starts a new wait, so the status of the previous one is dropped even if
    // the new value has been passed too; in that case the callback sets it again.
    f.istatus = false;
    if (f.asserted) {
        driveIrq(n, ke::Signal::Clear);
        f.asserted = false;
        if (diagnostics >= 1)
            line += ", IRQ cleared";
    }
    if (diagnostics >= 1)
        std::cout << line << "\n";
    // Must stay last. If the count has already passed the value, the callback can come at once,
    // and signalUpdate would skip a frame whose asserted flag were still set.
    ports_.cntvalueb.requestSignalUpdate(value);
}

void Component__MemoryMappedGenericTimer::signalUpdate()
{
    if (diagnostics > 1)
        std::cout << ke::getRelativeHierarchicalName(*this) << ": CounterInterface::signalUpdate: ";
    // One sample serves the whole loop, so all the frames are judged against the same count.
    const uint64_t now = count();
    if (diagnostics >= 2)
        std::cout << "counter value 0x" << hex(now) << "\n";
    // The callback does not say which request it answers, so all implemented frames are examined.
    // The second bound keeps the index inside the frame array.
    for (uint32_t n = 0; n < num_timers && n < FrameCount; ++n) {
        Frame& f = frames_[n];
        // A disabled frame is skipped without recording that its value was met, which is why
        // writeCtl requests a new callback on enabling.
        if (!f.enable)
            continue;
        const uint64_t compare = f.autoincEnable ? f.aival : f.cval;
        if (diagnostics >= 3)
            std::cout << "==> CNTBase" << n << " compare value 0x" << hex(compare) << "\n";
        // The comparison is by order and not by equality, so a callback that comes late still
        // counts: a compare value of 100 fires at a count of 105. A frame whose line is already up
        // is left alone, which keeps one expiry from raising it twice.
        if (now < compare || f.asserted || !irqConnected(n))
            continue;
        if (diagnostics >= 1)
            std::cout << frameName(n) << " timer firing\n";
        // Set before the mask is looked at, so that a masked expiry is visible in CNTP_CTL and can
        // raise the line later.
        f.istatus = true;
        if (!f.imask) {
            driveIrq(n, ke::Signal::Set);
            f.asserted = true;
            if (diagnostics >= 4)
                std::cout << frameName(n) << " interrupt fired\n";
        } else if (diagnostics >= 4) {
            std::cout << frameName(n) << " interrupt not fired, because IMASK bit in CNTP_CTL is set\n";
        }
    }
}

void Component__MemoryMappedGenericTimer::counterSetEnabled(bool enabled)
{
    // Diagnostics only: the frames keep their state when the counter is switched on or off.
    if (diagnostics >= 4)
        std::cout << ke::getRelativeHierarchicalName(*this) << ": CounterInterface::setEnabled(" << (enabled ? 1 : 0)
                  << ") has been invoked\n";
}

void Component__MemoryMappedGenericTimer::counterEventUpdate()
{
    if (diagnostics >= 2)
        std::cout << ke::getRelativeHierarchicalName(*this) << ": CounterInterface::eventUpdate called unexpectedly\n";
}

// ---- control frame ----

pv::Tx_Result Component__MemoryMappedGenericTimer::ctlbaseRead(pv::ReadTransaction tx)
{
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    const bool nonSecure = nonSecureAccess(tx.attributes);
    if (diagnostics > 3)
        std::cout << ke::getRelativeHierarchicalName(*this) << ": CNTCTLBase " << accessBytes(tx) << "-byte "
                  << securityName(nonSecure) << " read at offset 0x" << hex(offset) << "\n";
    pv::Tx_Result refusal;
    // An abort on the control frame is traced here from diagnostics level 1, while the write path
    // below needs level 4.
    if (!admitRead(controlRule, tx, *this, 0, refusal)) {
        if (diagnostics > 0)
            std::cout << "==> generating Abort\n";
        return refusal;
    }
    access_ = Access();
    // The control handlers base their answers on this flag. access_.frame keeps its default, since
    // a CNTACR row carries its frame number in its own index.
    access_.nonSecure = nonSecure;
    uint32_t value = 0;
    // Rounded down to the word so that a narrow read finds its row. The return value is not
    // needed, because value already holds the 0 that an unknown offset reads.
    controlMap.read(*this, offset & ~3u, value);
    return returnReadData(tx, value);
}

pv::Tx_Result Component__MemoryMappedGenericTimer::ctlbaseWrite(pv::WriteTransaction tx)
{
    const uint32_t offset = static_cast<uint32_t>(tx.address);
    const bool nonSecure = nonSecureAccess(tx.attributes);
    const uint32_t value = pv::writtenRegisterValue(tx);
    if (diagnostics > 3)
        std::cout << ke::getRelativeHierarchicalName(*this) << ": CNTCTLBase " << accessBytes(tx) << "-byte "
                  << securityName(nonSecure) << " write of 0x" << hex(value) << " at offset 0x" << hex(offset)
                  << "\n";
    pv::Tx_Result refusal;
    if (!admitWrite(controlRule, tx, refusal)) {
        if (diagnostics > 3)
            std::cout << "==> generating Abort\n";
        return refusal;
    }
    access_ = Access();
    access_.nonSecure = nonSecure;
    controlMap.write(*this, offset, value);
    return pv::Tx_Result(1);
}

uint32_t Component__MemoryMappedGenericTimer::readCntfrq(const ke::RegisterRow&)
{
    // A Non-Secure reader gets 0 without a message, whereas its write is reported by writeCntfrq.
    return access_.nonSecure ? 0 : cntfrq_;
}

uint32_t Component__MemoryMappedGenericTimer::readCntnsar(const ke::RegisterRow&)
{
    return access_.nonSecure ? 0 : cntnsar_;
}

uint32_t Component__MemoryMappedGenericTimer::readCnttidr(const ke::RegisterRow&) { return cnttidr_; }

uint32_t Component__MemoryMappedGenericTimer::readCntacr(const ke::RegisterRow& row)
{
    // Rows exist for all eight frames, so the ones beyond num_timers have to be filtered out here;
    // they read 0.
    if (row.index >= num_timers)
        return 0;
    // With cntnsar_ at 0x1, a Non-Secure reader sees the CNTACR of frame 0 and gets zero for the
    // others.
    if (access_.nonSecure && (cntnsar_ & (1u << row.index)) == 0)
        return 0;
    return frames_[row.index].cntacr;
}

void Component__MemoryMappedGenericTimer::writeCntfrq(const ke::RegisterRow&, uint32_t value)
{
    if (access_.nonSecure)
        sendRegisterMessage(*this, ": attempt to write CNTFRQ from non-secure mode");
    else
        cntfrq_ = value;
}

void Component__MemoryMappedGenericTimer::writeCntnsar(const ke::RegisterRow&, uint32_t value)
{
    // Only a Secure write takes effect, and then only for the frames marked as configurable. The
    // hard-wired bits are put back in after masking, so no written value can change them.
    if (access_.nonSecure)
        sendRegisterMessage(*this, ": attempt to write CNTNSAR from non-secure mode");
    else
        cntnsar_ = (value & nsarWritableMask_) | nsarFixedBits_;
}

void Component__MemoryMappedGenericTimer::writeCnttidr(const ke::RegisterRow&, uint32_t)
{
    sendRegisterMessage(*this, ": Attempt to write read-only register CNTTIDR");
}

void Component__MemoryMappedGenericTimer::writeCntacr(const ke::RegisterRow& row, uint32_t value)
{
    if (row.index < num_timers)
        frames_[row.index].cntacr = value & 0x3Fu;
}

// ---- the device ports ----

pv::Tx_Result Component__MemoryMappedGenericTimer::baseRead(int n, pv::ReadTransaction tx)
{
    // The index comes from the binding loop in the constructor and lies between 0 and 7, which
    // keeps the 1u << n shifts in frameRead and frameWrite within range.
    return frameRead(static_cast<uint32_t>(n), tx, View::Full);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::baseWrite(int n, pv::WriteTransaction tx)
{
    return frameWrite(static_cast<uint32_t>(n), tx, View::Full);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::el0baseRead(int n, pv::ReadTransaction tx)
{
    return frameRead(static_cast<uint32_t>(n), tx, View::EL0);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::el0baseWrite(int n, pv::WriteTransaction tx)
{
    return frameWrite(static_cast<uint32_t>(n), tx, View::EL0);
}
// Debug accesses behave as the bus accesses of the same window.
pv::Tx_Result Component__MemoryMappedGenericTimer::baseDebugRead(int n, pv::ReadTransaction tx)
{
    // The call goes through the bound port, so it ends in baseRead with the same index and is
    // subject to the same checks.
    return ports_.base_device[n].read(tx);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::baseDebugWrite(int n, pv::WriteTransaction tx)
{
    return ports_.base_device[n].write(tx);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::el0baseDebugRead(int n, pv::ReadTransaction tx)
{
    return ports_.el0base_device[n].read(tx);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::el0baseDebugWrite(int n, pv::WriteTransaction tx)
{
    return ports_.el0base_device[n].write(tx);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::ctlbaseDebugRead(pv::ReadTransaction tx)
{
    return ports_.ctlbase_device.read(tx);
}
pv::Tx_Result Component__MemoryMappedGenericTimer::ctlbaseDebugWrite(pv::WriteTransaction tx)
{
    return ports_.ctlbase_device.write(tx);
}

// ---- phases ----

void Component__MemoryMappedGenericTimer::resetState()
{
    cntfrq_ = 0;
    cnttidr_ = 0;
    // Builds one hexadecimal digit of value 1 per implemented frame, with frame 0 in the lowest:
    // three timers give 0x1, 0x11, then 0x111.
    for (uint32_t i = 0; i < FrameCount && i < num_timers; ++i)
        cnttidr_ = cnttidr_ * 16 + 1;
    for (uint32_t n = 0; n < FrameCount; ++n) {
        Frame& f = frames_[n];
        // The line has to be lowered before the record is overwritten. Afterwards asserted would
        // be false, and nothing would show that the interrupt was still up.
        if (f.asserted)
            driveIrq(n, ke::Signal::Clear);
        f = Frame();
    }
    // One bit per implemented frame, so three timers give 0x7. The case of 32 or more is separate
    // because shifting a 32-bit value by its full width is undefined in C++.
    const uint32_t implemented = num_timers >= 32 ? 0xFFFFFFFFu : (1u << num_timers) - 1;
    // Without a security string, software may configure each implemented frame, and all of them
    // start out Secure.
    if (frame_security.empty()) {
        nsarFixedBits_ = 0;
        nsarWritableMask_ = implemented;
    } else {
        nsarFixedBits_ = 0;
        nsarWritableMask_ = 0;
        // N fixes a frame as Non-Secure, S fixes it as Secure and X leaves it to software. For
        // "NSX" with three timers the fixed bits are 0x1 and the writable mask is 0x4, so writing
        // 0xFF to CNTNSAR stores 0x5.
        for (uint32_t i = 0; i < num_timers && i < frame_security.size(); ++i) {
            const char c = frame_security[i];
            if (c == 'N')
                nsarFixedBits_ |= 1u << i;
            else if (c == 'X')
                nsarWritableMask_ |= 1u << i;
            else if (c != 'S')
                message(ke::getRelativeHierarchicalName(*this) + ": unexpected character '" + std::string(1, c) +
                            "' in frame_security string " + frame_security,
                        FatalError);
        }
    }
    // After a reset only the hard-wired Non-Secure frames are open to Non-Secure accesses; the
    // configurable ones wait for a CNTNSAR write.
    cntnsar_ = nsarFixedBits_;
}

void Component__MemoryMappedGenericTimer::onInit()
{
    initChildren();
    // Clearing the flags beforehand keeps the resetState call below from driving interrupt lines
    // during initialisation.
    for (Frame& f : frames_)
        f.asserted = false;
    // The string needs exactly one character per timer: "NS" with three timers is a fatal error.
    // An empty string is exempt and selects the configurable case in resetState.
    if (!frame_security.empty() && frame_security.size() != num_timers)
        message(ke::getRelativeHierarchicalName(*this) +
                    ": frame_security parameter specified, but the value doesn't define N/S/X security for "
                    "precisely " +
                    std::to_string(num_timers) + " frames",
                FatalError);
    resetState();
}

void Component__MemoryMappedGenericTimer::onReset(int level)
{
    // The children are reset before the component's own state, in the same order as in onInit.
    resetChildren(level);
    resetState();
}

void Component__MemoryMappedGenericTimer::timerReset(ke::Signal::State state)
{
    // Resets the timer state when the signal is set and ignores its release. Unlike onReset, this
    // path leaves the children alone.
    if (state == ke::Signal::Set)
        resetState();
}

ke::ComponentFactory* MemoryMappedGenericTimer_GetFactory()
{
    // Kept static so that the information remains valid for the factories built from it.
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("MemoryMappedGenericTimer", "Qor Generic Timer", "Peripheral");
    return newBoardFactory<Component__MemoryMappedGenericTimer>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
