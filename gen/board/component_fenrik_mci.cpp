#include "gen/board/component_fenrik_mci.h"

#include "bus/register_write_adapters.h"
#include "bus/slave/bus_slave_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/registers/register_window.h"

#include <algorithm>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Fenrik_MCI M;
using ke::RegisterMapAccess;
using ke::RegisterReset;
using ke::RegisterStore;

// Reads of 1, 2 or 4 bytes aligned to their size get the addressed bytes
// of the register; writes are aligned words (pv::writeRegisterWord).
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                       NarrowRead::AddressedBytes};

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes it and the factory lists it.
const ke::ChildEntry children[] = {
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"pvbus", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {nullptr, nullptr, 0},
};

// 0x0009D5A3 and 0x8E62C17A, lowest byte first.
const uint8_t identificationBytes[8] = {0xA3, 0xD5, 0x09, 0x00, 0x7A, 0xC1, 0x62, 0x8E};

uint32_t wordsOf(uint32_t bytes) { return static_cast<uint32_t>((uint64_t(bytes) + 3) / 4); }

// A stored register whose writes keep the implemented bits.
constexpr ke::RegisterRow field(uint32_t offset, const char* name, uint32_t width, ke::MemberAddress value,
                                const char* description, uint32_t bits)
{
    return {offset, name, width, RegisterMapAccess::ReadWrite, 0, value, nullptr, nullptr, true, 0,
            RegisterReset::Kept, description, {nullptr, 0}, bits, RegisterStore::Field};
}

constexpr ke::RegisterRow readOnly(uint32_t offset, const char* name, uint32_t width, ke::MemberAddress value,
                                   const char* description, ke::RegisterReadHandler read = nullptr)
{
    return {offset, name, width, RegisterMapAccess::ReadOnly, 0, value, read, nullptr, true, 0, RegisterReset::Kept,
            description};
}

constexpr ke::RegisterRow handled(uint32_t offset, const char* name, uint32_t width, RegisterMapAccess access,
                                  ke::MemberAddress value, ke::RegisterReadHandler read,
                                  ke::RegisterWriteHandler write, const char* description)
{
    return {offset, name, width, access, 0, value, read, write, true, 0, RegisterReset::Kept, description};
}

constexpr ke::RegisterRow identificationRow(uint32_t offset, const char* name, const char* description,
                                            ke::RegisterReadHandler read)
{
    return readOnly(offset, name, 8, nullptr, description, read);
}

} // namespace

// MCIClear reads 0 and MCISelect reads 0 and ignores writes; the offsets
// between the rows read 0.
const ke::RegisterRow M::registerRows[] = {
    handled(MCIPower, "MCIPower", 8, RegisterMapAccess::ReadWrite, ke::memberAddress<&M::power>, nullptr,
            ke::registerWriter<&M::writePower>, "Power control register"),
    field(MCIClock, "MCIClock", 16, ke::memberAddress<&M::clock>, "Clock control register", 0xFFF),
    field(MCIArgument, "MCIArgument", 32, ke::memberAddress<&M::argument>, "Argument register", 0xFFFFFFFF),
    handled(MCICommand, "MCICommand", 16, RegisterMapAccess::ReadWrite, ke::memberAddress<&M::command>, nullptr,
            ke::registerWriter<&M::writeCommand>, "Command register"),
    readOnly(MCIRespCmd, "MCIRespCmd", 8, ke::memberAddress<&M::respCmd>, "Response command register"),
    readOnly(MCIResponse0, "MCIResponse0", 32, ke::memberAddress<&M::response0>, "Response register"),
    readOnly(MCIResponse1, "MCIResponse1", 32, ke::memberAddress<&M::response1>, "Response register"),
    readOnly(MCIResponse2, "MCIResponse2", 32, ke::memberAddress<&M::response2>, "Response register"),
    readOnly(MCIResponse3, "MCIResponse3", 32, ke::memberAddress<&M::response3>, "Response register"),
    field(MCIDataTimer, "MCIDataTimer", 32, ke::memberAddress<&M::dataTimer>, "Data timer", 0xFFFFFFFF),
    field(MCIDataLength, "MCIDataLength", 16, ke::memberAddress<&M::dataLength>, "Data length register", 0xFFFF),
    handled(MCIDataCtrl, "MCIDataCtrl", 8, RegisterMapAccess::ReadWrite, ke::memberAddress<&M::dataCtrl>, nullptr,
            ke::registerWriter<&M::writeDataCtrl>, "Data control register"),
    readOnly(MCIDataCnt, "MCIDataCnt", 16, ke::memberAddress<&M::dataCnt>, "Data counter"),
    readOnly(MCIStatus, "MCIStatus", 32, ke::memberAddress<&M::status>, "Status register"),
    handled(MCIClear, "MCIClear", 16, RegisterMapAccess::WriteOnly, nullptr, nullptr,
            ke::registerWriter<&M::writeClear>, "Clear register"),
    handled(MCIMask0, "MCIMask0", 32, RegisterMapAccess::ReadWrite, ke::memberAddress<&M::mask0>, nullptr,
            ke::registerWriter<&M::writeMask>, "Interrupt 0 mask register"),
    handled(MCIMask1, "MCIMask1", 32, RegisterMapAccess::ReadWrite, ke::memberAddress<&M::mask1>, nullptr,
            ke::registerWriter<&M::writeMask>, "Interrupt 1 mask register"),
    readOnly(MCISelect, "MCISelect", 8, nullptr, "SD card select register"),
    readOnly(MCIFifoCnt, "MCIFifoCnt", 16, nullptr, "FIFO counter", ke::registerReader<&M::readFifoCount>),
    handled(MCIFIFO, "MCIFIFO", 32, RegisterMapAccess::ReadWrite, nullptr, ke::registerReader<&M::readFifo>,
            ke::registerWriter<&M::writeFifo>, "Data FIFO register"),
    identificationRow(0xFE0, "MCIPeriphID0", "Peripheral ID bits 7:0", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFE4, "MCIPeriphID1", "Peripheral ID bits 8:15", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFE8, "MCIPeriphID2", "Peripheral ID bits 23:16", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFEC, "MCIPeriphID3", "Peripheral ID bits 31:24", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFF0, "MCIVarnexID0", "Varnex ID bits 7:0", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFF4, "MCIVarnexID1", "Varnex ID bits 8:15", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFF8, "MCIVarnexID2", "Varnex ID bits 23:16", ke::registerReader<&M::readIdentification>),
    identificationRow(0xFFC, "MCIVarnexID3", "Varnex ID bits 31:24", ke::registerReader<&M::readIdentification>),
};
const ke::RegisterMap M::registerMap(M::registerRows);

const ke::DebugParameterRow M::parameterRows[] = {
    // Clamped when the card interface is made; a debugger's write is stored as given.
    {0x10000017, "fenrik_fifo_depth", ke::parameterMember<&M::fifoDepth>(), "Fenrik FIFO Depth", 16, "16", 16, 512,
     false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {
const ke::DebugTable debugTable = {"Fenrik_MCI", nullptr, M::parameterRows, nullptr, &M::registerMap};
}

Component__Fenrik_MCI::Component__Fenrik_MCI(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable)
{
    setDebugAdaptorSettings(Component__Fenrik_MCI_TUVO);
    takeParameterDescriptions(&Fenrik_MCI_GetFactory);
    createChildren(children);
    ports_.device.read.bind<&M::deviceRead>(this);
    ports_.device.write.bind<&M::deviceWrite>(this);
    ports_.device.debugRead.bind<&M::deviceDebugRead>(this);
    ports_.device.debugWrite.bind<&M::deviceDebugWrite>(this);
    ports_.mmc_m.Rx.bind<&M::Rx>(this);
    ports_.mmc_m.Tx.bind<&M::Tx>(this);
    ports_.mmc_m.Xfer_end.bind<&M::Xfer_end>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Fenrik_MCI::~Component__Fenrik_MCI() = default;

// ---- registers ----

uint32_t Component__Fenrik_MCI::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    registerMap.read(*this, offset, value);
    return value;
}

void Component__Fenrik_MCI::registerWrite(uint32_t offset, uint32_t value) { registerMap.write(*this, offset, value); }

uint32_t Component__Fenrik_MCI::readIdentification(const ke::RegisterRow& row)
{
    return identification[(row.offset - MCIPeriphID0) / 4];
}

uint32_t Component__Fenrik_MCI::readFifoCount(const ke::RegisterRow&)
{
    // Never below 0: with no data length the count is 0 and stays so.
    if (fifoCnt == wordsOf(dataLength) && fifoCnt != 0)
        --fifoCnt;
    return fifoCnt;
}

uint32_t Component__Fenrik_MCI::readFifo(const ke::RegisterRow&) { return fifoRead(); }

void Component__Fenrik_MCI::writeFifo(const ke::RegisterRow&, uint32_t value) { fifoWrite(value); }

void Component__Fenrik_MCI::writePower(const ke::RegisterRow&, uint32_t value)
{
    power = value & 0xFFu;
    // Power-up is stored as power-on.
    if ((power & 0x3u) == 0x2u)
        power |= 0x3u;
}

void Component__Fenrik_MCI::writeCommand(const ke::RegisterRow&, uint32_t value)
{
    command = value & CommandStored;
    if ((command & CommandEnable) == 0)
        return;
    const uint32_t index = command & CommandIndex;
    // Stop transmission ends the block before the card hears of it. Any
    // other way out of the card's transfer is the card's to tell (Xfer_end).
    if (index == 12)
        endBlock();
    uint32_t words[4] = {0, 0, 0, 0};
    const mmc_resp_t answer = ports_.mmc_m.cmd(static_cast<mmc_cmd_t>(index), argument, words);
    cmdTimeout_ = false;
    cmdResponse_ = false;
    cmdSent_ = false;
    switch (command & (CommandResponse | CommandLongResponse)) {
    case CommandResponse:
        if (answer != MMC_RESP_NONE && answer != MMC_RESP_ERROR) {
            respCmd = index;
            response0 = words[0];
            cmdResponse_ = true;
        } else {
            cmdTimeout_ = true;
        }
        break;
    case CommandResponse | CommandLongResponse:
        if (answer == MMC_RESP_LONG) {
            response0 = words[0];
            response1 = words[1];
            response2 = words[2];
            response3 = words[3];
            respCmd = index;
            cmdResponse_ = true;
        } else {
            cmdTimeout_ = true;
        }
        break;
    default: // no response expected (bit 7 alone counts for nothing)
        cmdSent_ = true;
        break;
    }
    updateStatus();
}

void Component__Fenrik_MCI::writeDataCtrl(const ke::RegisterRow&, uint32_t value)
{
    dataCtrl = value & 0xFFu;
    const bool read = (dataCtrl & DataDirectionRead) != 0;
    if ((dataCtrl & DataEnable) != 0) {
        dataCnt = dataLength;
        fifoCnt = wordsOf(dataLength);
        if (read) {
            // Waits for the card's block; one offered before is dropped.
            readActive_ = true;
            blockWords_ = 0;
            wordIndex_ = 0;
        }
    } else if (read) {
        readActive_ = false;
        blockWords_ = 0;
    }
    updateStatus();
}

void Component__Fenrik_MCI::writeClear(const ke::RegisterRow&, uint32_t value)
{
    if ((value & StatusCMDTO) != 0)
        cmdTimeout_ = false;
    if ((value & StatusCMDRE) != 0)
        cmdResponse_ = false;
    if ((value & StatusCMDSENT) != 0)
        cmdSent_ = false;
    if ((value & StatusDE) != 0)
        dataEnd_ = false;
    if ((value & StatusDBE) != 0)
        blockEnd_ = false;
    updateStatus();
}

void Component__Fenrik_MCI::writeMask(const ke::RegisterRow& row, uint32_t value)
{
    (row.offset == MCIMask0 ? mask0 : mask1) = value & MaskBits;
    updateStatus();
}

// ---- the data path ----

void Component__Fenrik_MCI::countWord()
{
    ++wordIndex_;
    dataCnt = (dataCnt - 4u) & 0xFFFFu;
    if (dataCnt == 0)
        dataEnd_ = true;
    if (fifoCnt != 0)
        --fifoCnt;
}

uint32_t Component__Fenrik_MCI::fifoRead()
{
    if (!readActive_ || blockWords_ == 0)
        return NoData;
    blockEnd_ = false;
    // A block whose length is not a multiple of 4 reads 0 past its end; a
    // block without a buffer reads as if empty.
    uint32_t word = NoData;
    if (readBuffer_ != nullptr) {
        const uint32_t at = 4 * wordIndex_;
        const uint32_t n = blockBytes_ - at < 4 ? blockBytes_ - at : 4;
        word = 0;
        for (uint32_t i = 0; i < n; ++i)
            word |= uint32_t(readBuffer_[at + i]) << (8 * i);
    }
    countWord();
    if (wordIndex_ >= blockWords_) {
        readActive_ = false;
        readBuffer_ = nullptr;
        blockWords_ = 0;
        blockEnd_ = true;
        ports_.mmc_m.Rx_rdy();
    }
    updateStatus();
    return word;
}

void Component__Fenrik_MCI::fifoWrite(uint32_t value)
{
    if (!writeActive_)
        return;
    blockEnd_ = false;
    if (writeBuffer_ != nullptr && wordIndex_ < blockWords_) {
        const uint32_t at = 4 * wordIndex_;
        const uint32_t n = blockBytes_ - at < 4 ? blockBytes_ - at : 4;
        for (uint32_t i = 0; i < n; ++i)
            writeBuffer_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    countWord();
    if (wordIndex_ >= blockWords_) {
        writeActive_ = false;
        writeBuffer_ = nullptr;
        blockWords_ = 0;
        blockEnd_ = true;
        ports_.mmc_m.Tx_done();
    }
    updateStatus();
}

void Component__Fenrik_MCI::endBlock()
{
    readActive_ = false;
    writeActive_ = false;
    readBuffer_ = nullptr;
    writeBuffer_ = nullptr;
    blockBytes_ = 0;
    blockWords_ = 0;
    wordIndex_ = 0;
}

// The card has left its data-transfer state: its block, of either
// direction, is no longer the card's.
void Component__Fenrik_MCI::Xfer_end()
{
    endBlock();
    updateStatus();
}

// The card runs one transfer at a time, so a block offered in one
// direction ends any block of the other.
bool Component__Fenrik_MCI::Rx(const uint8_t* data, uint32_t length)
{
    writeActive_ = false;
    writeBuffer_ = nullptr;
    readBuffer_ = data;
    blockBytes_ = length;
    blockWords_ = wordsOf(length);
    readActive_ = true;
    wordIndex_ = 0;
    updateStatus();
    return true;
}

bool Component__Fenrik_MCI::Tx(uint8_t* data, uint32_t length)
{
    readActive_ = false;
    readBuffer_ = nullptr;
    writeBuffer_ = data;
    blockBytes_ = length;
    blockWords_ = wordsOf(length);
    writeActive_ = true;
    wordIndex_ = 0;
    updateStatus();
    return true;
}

void Component__Fenrik_MCI::updateStatus()
{
    uint32_t value = (blockEnd_ ? StatusDBE : 0) | (dataEnd_ ? StatusDE : 0) | (cmdSent_ ? StatusCMDSENT : 0) |
                     (cmdResponse_ ? StatusCMDRE : 0) | (cmdTimeout_ ? StatusCMDTO : 0);
    if ((dataCtrl & DataEnable) != 0) {
        value |= (readActive_ ? StatusR : 0) | (writeActive_ ? StatusT : 0);
        const int32_t remaining = static_cast<int32_t>(blockWords_) - static_cast<int32_t>(wordIndex_);
        const bool read = (dataCtrl & DataDirectionRead) != 0;
        if (read ? readActive_ : writeActive_) {
            if (remaining >= halfThreshold)
                value |= read ? StatusRXHF : StatusTXHE;
            if (remaining >= fullThreshold)
                value |= read ? StatusRXF : StatusTXF;
            if (remaining > 0)
                value |= read ? StatusRDA : StatusTXDA;
            if (remaining == 0)
                value |= read ? StatusRXE : StatusTXE;
        }
    }
    status = value;
    const uint32_t masks[2] = {mask0, mask1};
    for (int i = 0; i < 2; ++i) {
        const bool level = (status & masks[i]) != 0;
        if (level == interruptLevel_[i])
            continue;
        interruptLevel_[i] = level;
        if (!ports_.MCIINTR[i].setValue.isUnbound())
            ports_.MCIINTR[i].setValue(level ? ke::Signal::Set : ke::Signal::Clear);
    }
}

// ---- phases ----

void Component__Fenrik_MCI::registerReset()
{
    std::copy(identificationBytes, identificationBytes + 8, identification);
    power = clock = argument = command = respCmd = 0;
    response0 = response1 = response2 = response3 = 0;
    dataTimer = dataLength = dataCtrl = dataCnt = 0;
    mask0 = mask1 = fifoCnt = 0;
    readBuffer_ = nullptr;
    writeBuffer_ = nullptr;
    readActive_ = writeActive_ = false;
    blockBytes_ = blockWords_ = wordIndex_ = 0;
    cmdSent_ = cmdTimeout_ = cmdResponse_ = dataEnd_ = blockEnd_ = false;
    fullThreshold = fifoDepth;
    halfThreshold = fifoDepth >> 1;
    // An output left Set is driven Clear here: the masks are 0 now, so the
    // update sees the change.
    updateStatus();
}

void Component__Fenrik_MCI::onInit()
{
    initChildren();
    status = 0;
    registerReset();
}

void Component__Fenrik_MCI::onReset(int level)
{
    std::fill(identification, identification + 8, uint8_t(0));
    resetChildren(level);
    registerReset();
}

// ---- bus ----

pv::Tx_Result Component__Fenrik_MCI::deviceRead(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, 0, refusal))
        return refusal;
    return returnRegisterRead(accessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Fenrik_MCI::deviceWrite(pv::WriteTransaction tx)
{
    return pv::writeRegisterWord(tx, *this);
}

pv::Tx_Result Component__Fenrik_MCI::deviceDebugRead(pv::ReadTransaction tx) { return ports_.device.read(tx); }

pv::Tx_Result Component__Fenrik_MCI::deviceDebugWrite(pv::WriteTransaction tx) { return ports_.device.write(tx); }

ke::ComponentFactory* Fenrik_MCI_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        boardTargetInfo("Fenrik_MCI", "Qor Varnex Multimedia Card Interface (Fenrik)", "SystemIP");
    return newBoardFactory<Component__Fenrik_MCI>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
