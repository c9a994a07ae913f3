#include "components/network/smsc/smsc_core.h"

#include "components/network/smsc/hsif.h"
#include "components/network/smsc/mmu.h"
#include "components/network/smsc/phy.h"
#include "components/network/smsc/smsc.h"
#include "framework/register_map.h"

namespace {

using ke::RegisterMapAccess;
using ke::RegisterReset;
using ke::RegisterRow;

SMSCcore& coreOf(ke::ComponentBase& component) { return static_cast<SMSC&>(component).core(); }

template <uint32_t I>
void* coreByte(ke::ComponentBase& component)
{
    return &coreOf(component).file_[I];
}
template <uint32_t (SMSCcore::*M)(const RegisterRow&)>
uint32_t coreReader(ke::ComponentBase& component, const RegisterRow& row)
{
    return (coreOf(component).*M)(row);
}
template <void (SMSCcore::*M)(const RegisterRow&, uint32_t)>
void coreWriter(ke::ComponentBase& component, const RegisterRow& row, uint32_t value)
{
    (coreOf(component).*M)(row, value);
}

constexpr RegisterMapAccess RW = RegisterMapAccess::ReadWrite;
constexpr RegisterMapAccess RO = RegisterMapAccess::ReadOnly;
constexpr RegisterReset Kept = RegisterReset::Kept;

// Stored and read back; a write is ignored (RO) or stored (RW).
#define SMSC_STORED(i, name, access, reset) {i, name, 8, access, reset, &coreByte<i>}
#define SMSC_KEPT(i, name) {i, name, 8, RW, 0, &coreByte<i>, nullptr, nullptr, true, 0, Kept}
// Stored, with a read handler and/or a write handler.
#define SMSC_HANDLED(i, name, reset, reader, writer)                                                        \
    {i, name, 8, RW, reset, &coreByte<i>, reader, writer}
#define SMSC_READER(m) &coreReader<&SMSCcore::m>
#define SMSC_WRITER(m) &coreWriter<&SMSCcore::m>
// Offset 14 of every bank: the one bank select (stored at index 14).
#define SMSC_BANK(i) {i, "BANK", 8, RW, 0, nullptr, SMSC_READER(readBank), SMSC_WRITER(writeBank), true, 0, Kept}
// Offset 15 of every bank, and the revision: constants.
#define SMSC_CONSTANT(i, name, value) {i, name, 8, RO, value, nullptr, nullptr, nullptr, false, 0, Kept}

// One row per byte of the file, by index; resetRegisters loads the
// rows whose rule is Value.
const RegisterRow registerRows[] = {
    // bank 0
    SMSC_HANDLED(0, "TCR", 0x00, nullptr, SMSC_WRITER(writeTcrLow)),
    SMSC_HANDLED(1, "TCR", 0x00, nullptr, SMSC_WRITER(writeTcrHigh)),
    SMSC_STORED(2, "EPH", RO, 0x00),
    SMSC_STORED(3, "EPH", RW, 0x00),
    SMSC_HANDLED(4, "RCR", 0x00, nullptr, SMSC_WRITER(writeRcrLow)),
    SMSC_HANDLED(5, "RCR", 0x00, nullptr, SMSC_WRITER(writeRcrHigh)),
    SMSC_STORED(6, "COUNTER", RO, 0x00),
    SMSC_STORED(7, "COUNTER", RW, 0x00),
    {8, "MIR", 8, RO, 0x00, &coreByte<8>, SMSC_READER(readMemorySize)},
    {9, "MIR", 8, RW, 0x00, &coreByte<9>, SMSC_READER(readFreeMemory)},
    SMSC_STORED(10, "RPCR", RW, 0x00),
    SMSC_STORED(11, "RPCR", RW, 0x00),
    SMSC_KEPT(12, "reserved"),
    SMSC_KEPT(13, "reserved"),
    {14, "BANK", 8, RW, 0, &coreByte<14>, SMSC_READER(readBank), SMSC_WRITER(writeBank)},
    SMSC_CONSTANT(15, "BANK", 0x33),
    // bank 1
    SMSC_STORED(16, "CONFIG", RW, 0xB1),
    SMSC_HANDLED(17, "CONFIG", 0xA0, nullptr, SMSC_WRITER(writeConfigHigh)),
    SMSC_STORED(18, "BASE", RW, 0x00),
    SMSC_STORED(19, "BASE", RW, 0x18),
    SMSC_STORED(20, "IA0_1", RW, 0x00),
    SMSC_STORED(21, "IA0_1", RW, 0x00),
    SMSC_STORED(22, "IA2_3", RW, 0x00),
    SMSC_STORED(23, "IA2_3", RW, 0x00),
    SMSC_STORED(24, "IA4_5", RW, 0x00),
    SMSC_STORED(25, "IA4_5", RW, 0x00),
    SMSC_STORED(26, "GP", RW, 0x00),
    SMSC_STORED(27, "GP", RW, 0x00),
    SMSC_HANDLED(28, "CONTROL", 0x10, nullptr, SMSC_WRITER(writeControlLow)),
    SMSC_HANDLED(29, "CONTROL", 0x12, nullptr, SMSC_WRITER(writeControlHigh)),
    SMSC_BANK(30),
    SMSC_CONSTANT(31, "BANK", 0x33),
    // bank 2
    SMSC_HANDLED(32, "MMU_COMMAND", 0x00, SMSC_READER(readMmuCommand), SMSC_WRITER(writeMmuCommand)),
    SMSC_STORED(33, "MMU_COMMAND", RW, 0x00),
    SMSC_STORED(34, "PNR", RW, 0x00),
    SMSC_STORED(35, "ALLOCATED", RO, 0x80),
    {36, "FIFO_PORTS", 8, RO, 0x80, &coreByte<36>, SMSC_READER(readTransmitDoneFront)},
    {37, "FIFO_PORTS", 8, RO, 0x80, &coreByte<37>, SMSC_READER(readReceiveFront)},
    SMSC_STORED(38, "POINTER", RW, 0x00),
    SMSC_HANDLED(39, "POINTER", 0x00, SMSC_READER(readPointerHigh), SMSC_WRITER(writePointerHigh)),
    {40, "DATA", 8, RW, 0, nullptr, SMSC_READER(readData), SMSC_WRITER(writeData), true, 0, Kept},
    {41, "DATA", 8, RW, 0, nullptr, SMSC_READER(readData), SMSC_WRITER(writeData), true, 0, Kept},
    {42, "DATA", 8, RW, 0, nullptr, SMSC_READER(readData), SMSC_WRITER(writeData), true, 0, Kept},
    {43, "DATA", 8, RW, 0, nullptr, SMSC_READER(readData), SMSC_WRITER(writeData), true, 0, Kept},
    SMSC_HANDLED(44, "INTERRUPT", 0x04, SMSC_READER(readInterrupt), SMSC_WRITER(writeInterrupt)),
    SMSC_STORED(45, "INTERRUPT_MASK", RW, 0x00),
    SMSC_BANK(46),
    SMSC_CONSTANT(47, "BANK", 0x33),
    // bank 3
    SMSC_HANDLED(48, "MT0_1", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(49, "MT0_1", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(50, "MT2_3", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(51, "MT2_3", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(52, "MT4_5", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(53, "MT4_5", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(54, "MT6_7", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(55, "MT6_7", 0x00, nullptr, SMSC_WRITER(writeMulticast)),
    SMSC_HANDLED(56, "MGMT", 0x30, SMSC_READER(readManagement), SMSC_WRITER(writeManagement)),
    SMSC_HANDLED(57, "MGMT", 0x33, nullptr, SMSC_WRITER(writeManagementHigh)),
    SMSC_CONSTANT(58, "REVISION", 0x91),
    SMSC_CONSTANT(59, "REVISION", 0x33),
    SMSC_STORED(60, "ERCV", RW, 0x1F),
    SMSC_STORED(61, "ERCV", RW, 0x00),
    SMSC_BANK(62),
    SMSC_CONSTANT(63, "BANK", 0x33),
};

const ke::RegisterMap registerMap(registerRows);
static_assert(sizeof registerRows / sizeof registerRows[0] == SMSCcore::fileSize, "one row per byte");

// The features the model does not implement, reported once per process
// (one flag per item, shared by every controller).
struct Unsupported {
    uint32_t index;
    uint8_t bit;
    const char* item;
};
const Unsupported unsupported[] = {
    {0, 7, "TCR_LO_PAD_EN"},       {0, 2, "TCR_LO_FORCOL"},      {0, 1, "TCR_LO_LOOP"},
    {1, 7, "TCR_HI_SWFDUP"},       {1, 4, "TCR_HI_STP_SQET"},    {1, 2, "TCR_HI_MON_CSN"},
    {1, 0, "TCR_HI_NOCRC"},        {4, 0, "RCR_LO_RX_ABORT"},    {5, 6, "RCR_HI_FILT_CAR"},
    {5, 5, "RCR_HI_ABORT_ENB"},    {5, 1, "RCR_HI_STRIP_CRC"},   {17, 7, "CR_HI_EPH_POWER_EN"},
    {17, 4, "CR_HI_NO_WAIT"},      {17, 2, "CR_HI_GPCNTRL"},     {17, 1, "CR_HI_EXT_PHY"},
    {28, 7, "CTR_LO_LE_ENABLE"},   {28, 6, "CTR_LO_CR_ENABLE"},  {28, 5, "CTR_LO_TE_ENABLE"},
    {29, 6, "CTR_HI_RCV_BAD"},     {39, 4, "PTR_HI_ETEN"},       {57, 6, "MGMT_HI_MSK_CRS100"},
};
constexpr std::size_t unsupportedCount = sizeof unsupported / sizeof unsupported[0];
bool reported[unsupportedCount] = {};

constexpr uint32_t revisionIndex = 58;

} // namespace

SMSCcore::SMSCcore(SMSC& owner, uint32_t cacheSize) : file_(), owner_(owner)
{
    mmu_.reset(new MMU(owner, *this, cacheSize));
    phy_.reset(new PHY(*this));
}

SMSCcore::~SMSCcore() = default;

ke::ComponentBase& SMSCcore::component() { return owner_; }

uint32_t SMSCcore::rowIndex(const RegisterRow& row) { return row.offset; }

void SMSCcore::reportUnsupported(uint32_t index, uint32_t value)
{
    for (std::size_t i = 0; i < unsupportedCount; ++i)
        if (unsupported[i].index == index && (value >> unsupported[i].bit & 1) != 0 && !reported[i]) {
            reported[i] = true;
            owner_.debugLog("LAN91C111 simulation does not support %s", unsupported[i].item);
        }
}

uint8_t SMSCcore::readByte(uint32_t index)
{
    // Past the file: a bank select above 3, or an access running past bank
    // 3. Offsets 14 and 15 keep their meaning so a driver can select back;
    // everything else reads 0.
    if (index >= fileSize) {
        const uint32_t offset = index % 16;
        return offset == 14 ? bankSelect() : offset == 15 ? 0x33 : 0;
    }
    return static_cast<uint8_t>(registerMap.readRow(component(), registerRows[index]));
}

void SMSCcore::writeByte(uint32_t index, uint8_t value)
{
    if (index >= fileSize) {
        if (index % 16 == 14)
            file_[bankIndex] = value;
        return;
    }
    registerMap.writeRow(component(), registerRows[index], value);
}

bool SMSCcore::readBytes(uint32_t index, uint32_t width, uint32_t& value, bool sideEffects)
{
    if (width != 1 && width != 2 && width != 4)
        return false;
    absoluteRead_ = !sideEffects;
    value = 0;
    for (uint32_t k = 0; k < width; ++k)
        value |= uint32_t(readByte(index + k)) << (8 * k);
    absoluteRead_ = false;
    return true;
}

void SMSCcore::writeBytes(uint32_t index, uint32_t width, uint32_t value)
{
    if (width == 1) {
        writeByte(index, static_cast<uint8_t>(value));
    } else if (width == 2) {
        if (index == revisionIndex)
            return;
        writeByte(index, static_cast<uint8_t>(value));
        writeByte(index + 1, static_cast<uint8_t>(value >> 8));
    } else {
        writeBytes(index, 2, value & 0xFFFF);
        writeBytes(index + 2, 2, value >> 16);
    }
}

bool SMSCcore::readRegister(uint32_t offset, uint32_t width, uint32_t& value)
{
    if (offset == 0x50)
        return true;
    if (offset > 15)
        return false;
    return readBytes(bankSelect() * 16u + offset, width, value, true);
}

bool SMSCcore::writeRegister(uint32_t offset, uint32_t width, uint32_t value)
{
    if (offset > 15 || (width != 1 && width != 2 && width != 4))
        return false;
    if (width == 4 && offset == 12) {
        file_[bankIndex] = (value >> 16) & 0xFF;
        return true;
    }
    writeBytes(bankSelect() * 16u + offset, width, value);
    return true;
}

bool SMSCcore::readAbsolute(uint32_t index, uint32_t width, uint32_t& value)
{
    return readBytes(index, width, value, false);
}

bool SMSCcore::writeAbsolute(uint32_t index, uint32_t width, uint32_t value)
{
    if (width != 1 && width != 2 && width != 4)
        return false;
    writeBytes(index, width, value);
    return true;
}

void SMSCcore::updateInterrupt()
{
    mmu_->refreshStatus();
    const bool line = (file_[interruptIndex] & file_[interruptMaskIndex]) != 0;
    if (line == line_)
        return;
    line_ = line;
    owner_.driveInterrupt(line);
}

void SMSCcore::resetRegisters() { registerMap.reset(component()); }

void SMSCcore::finishReset()
{
    line_ = false;
    owner_.driveInterrupt(false);
    file_[18] = 0x00;
    file_[19] = 0x18;
    file_[bankIndex] = 0;
}

void SMSCcore::resetPhyAndMemory()
{
    phy_->reset();
    mmu_->reset();
}

bool SMSCcore::canReceive(uint32_t length) const { return mmu_->canReceive(length); }

void SMSCcore::receive(uint32_t length, uint16_t status, const uint8_t* bytes) { mmu_->receive(length, status, bytes); }

void SMSCcore::multicastTable(uint8_t table[8]) const
{
    for (uint32_t i = 0; i < 8; ++i)
        table[i] = storedByte(48 + i);
}

void SMSCcore::recomputeLoopback()
{
    owner_.hostInterface().setLoopback((file_[1] & 0x20) != 0 || phy_->loopback());
}

// ---- read handlers ----

uint32_t SMSCcore::readBank(const RegisterRow&) { return bankSelect(); }
uint32_t SMSCcore::readMemorySize(const RegisterRow&) { return mmu_->memorySizeUnits(); }
uint32_t SMSCcore::readFreeMemory(const RegisterRow&) { return mmu_->freeMemoryUnits(); }
uint32_t SMSCcore::readMmuCommand(const RegisterRow& row)
{
    return (file_[row.offset] & ~1u) | (mmu_->busy() ? 1u : 0u);
}
uint32_t SMSCcore::readTransmitDoneFront(const RegisterRow&) { return mmu_->transmitDoneFront(); }
uint32_t SMSCcore::readReceiveFront(const RegisterRow&) { return mmu_->receiveFront(); }
uint32_t SMSCcore::readPointerHigh(const RegisterRow& row) { return file_[row.offset] & ~0x08u; }
uint32_t SMSCcore::readData(const RegisterRow&) { return absoluteRead_ ? mmu_->lastDataByte() : mmu_->readData(); }
uint32_t SMSCcore::readInterrupt(const RegisterRow& row)
{
    mmu_->refreshStatus();
    return file_[row.offset];
}
uint32_t SMSCcore::readManagement(const RegisterRow&) { return phy_->managementRead(); }

// ---- write handlers ----

void SMSCcore::writeBank(const RegisterRow&, uint32_t value) { file_[bankIndex] = value & 0xFF; }

void SMSCcore::writeTcrLow(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    const bool enabling = (file_[row.offset] & 0x01) == 0 && (value & 0x01) != 0;
    storeRow(row, value);
    if (enabling)
        mmu_->transmitQueued();
}

void SMSCcore::writeTcrHigh(const RegisterRow& row, uint32_t value)
{
    const uint32_t old = file_[row.offset];
    storeRow(row, value);
    reportUnsupported(row.offset, value);
    if (((old ^ value) & 0x20) != 0)
        recomputeLoopback();
}

void SMSCcore::writeRcrLow(const RegisterRow& row, uint32_t value)
{
    const uint32_t old = file_[row.offset];
    if (((old ^ value) & 0x02) != 0)
        owner_.hostInterface().setFiltering((value & 0x02) == 0);
    if (((old ^ value) & 0x04) != 0)
        owner_.hostInterface().setAllMulticast((value & 0x04) != 0);
    reportUnsupported(row.offset, value);
    storeRow(row, value);
}

void SMSCcore::writeRcrHigh(const RegisterRow& row, uint32_t value)
{
    const uint32_t old = file_[row.offset];
    if ((old & 0x80) == 0 && (value & 0x80) != 0)
        owner_.softReset();
    reportUnsupported(row.offset, value);
    if (((old ^ value) & 0x01) != 0)
        owner_.hostInterface().setReceiveEnable((value & 0x01) != 0);
    storeRow(row, value);
}

void SMSCcore::writeConfigHigh(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    storeRow(row, value);
}

void SMSCcore::writeControlLow(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    storeRow(row, value & ~0x03u);
    // No EEPROM is attached: a store or reload request changes nothing else.
    if ((value & 0x03) == 0x01 || (value & 0x03) == 0x02)
        owner_.debugLog("EEPROM op x%X", value);
}

void SMSCcore::writeControlHigh(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    storeRow(row, value);
}

void SMSCcore::writeMmuCommand(const RegisterRow& row, uint32_t value)
{
    storeRow(row, value);
    owner_.mmuCommand();
}

void SMSCcore::writePointerHigh(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    storeRow(row, value);
}

void SMSCcore::writeData(const RegisterRow&, uint32_t value) { mmu_->writeData(static_cast<uint8_t>(value)); }

void SMSCcore::writeInterrupt(const RegisterRow& row, uint32_t value)
{
    if ((file_[row.offset] & 0x02) != 0 && (value & 0x02) != 0)
        mmu_->acknowledgeTransmit();
    file_[row.offset] &= ~(value & 0xD6);
}

void SMSCcore::writeMulticast(const RegisterRow& row, uint32_t value)
{
    storeRow(row, value);
    owner_.multicastChanged();
}

void SMSCcore::writeManagement(const RegisterRow&, uint32_t value) { phy_->management(static_cast<uint8_t>(value)); }

void SMSCcore::writeManagementHigh(const RegisterRow& row, uint32_t value)
{
    reportUnsupported(row.offset, value);
    storeRow(row, value);
}
