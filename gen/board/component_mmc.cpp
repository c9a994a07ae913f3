#include "gen/board/component_mmc.h"

#include "framework/debug_table.h"
#include "framework/node.h"
#include "framework/parameter_file_use.h"
#include "gen/board/board_byte_order.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/board/mmc_card_tables.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "host/mapped_file.h"
#include "host/text_utils.h"

#include <algorithm>
#include <cstring>

namespace IoT_Velmora_NMS {

using namespace mmc;

namespace {

// The states in which the interface holds a block the card offered.
bool isDataTransferState(uint32_t state) { return state == DATA || state == RECEIVE; }

// An SDHC card's CSD counts its capacity in units of 512 KiB, less one, in
// 22 bits: it describes 512 KiB to 2 TiB.
constexpr uint32_t sdhcUnitShift = 19;
constexpr uint64_t sdhcMinimum = uint64_t(1) << sdhcUnitShift;
constexpr uint64_t sdhcMaximum = uint64_t(1) << (sdhcUnitShift + 22);

} // namespace

const ke::DebugRegisterRow Component__MMC::registerRows[] = {
    {"OCR_REG", 0, 32, ke::memberAddress<&Component__MMC::ocr_>, ke::RegisterAccess::None,
     "Operating Conditions Register", {}},
    {"CID_REG0", 4, 32, ke::elementAddress<&Component__MMC::cid_, 0>, ke::RegisterAccess::None, "Card ID bits 127:96",
     {}},
    {"CID_REG1", 5, 32, ke::elementAddress<&Component__MMC::cid_, 1>, ke::RegisterAccess::None, "Card ID bits 95:64",
     {}},
    {"CID_REG2", 6, 32, ke::elementAddress<&Component__MMC::cid_, 2>, ke::RegisterAccess::None, "Card ID bits 63:32",
     {}},
    {"CID_REG3", 7, 32, ke::elementAddress<&Component__MMC::cid_, 3>, ke::RegisterAccess::None, "Card ID bits 31:0",
     {}},
    {"CSD_REG0", 8, 32, ke::elementAddress<&Component__MMC::csd_, 0>, ke::RegisterAccess::None,
     "Card Specific Data bits 127:96", {}},
    {"CSD_REG1", 9, 32, ke::elementAddress<&Component__MMC::csd_, 1>, ke::RegisterAccess::None,
     "Card Specific Data bits 95:64", {}},
    {"CSD_REG2", 10, 32, ke::elementAddress<&Component__MMC::csd_, 2>, ke::RegisterAccess::None,
     "Card Specific Data bits 63:32", {}},
    {"CSD_REG3", 11, 32, ke::elementAddress<&Component__MMC::csd_, 3>, ke::RegisterAccess::None,
     "Card Specific Data bits 31:0", {}},
    {"RCA_REG", 12, 16, ke::memberAddress<&Component__MMC::rca_>, ke::RegisterAccess::None,
     "Relative Card Address Register", {}},
    {"DSR_REG", 13, 16, ke::memberAddress<&Component__MMC::dsr_>, ke::RegisterAccess::None, "Driver Stage Register",
     {}},
    {"BLOCKLEN_REG", 14, 32, ke::memberAddress<&Component__MMC::blockLength_>, ke::RegisterAccess::None,
     "Block length", {}},
    {"STATUS_REG", 15, 32, ke::memberAddress<&Component__MMC::status_>, ke::RegisterAccess::None, "Card Status", {}},
    {"BLOCK_COUNT_REG", 16, 32, ke::memberAddress<&Component__MMC::blockCount_>, ke::RegisterAccess::None,
     "Block Count", {}},
    {nullptr, 0, 0, nullptr, ke::RegisterAccess::None, nullptr, {}},
};

namespace {
constexpr int64_t lo = ke::fullRangeMinimum;
constexpr int64_t hi = ke::fullRangeMaximum;
} // namespace

const ke::DebugParameterRow Component__MMC::parameterRows[] = {
    {0x10000018, "diagnostics", ke::parameterMember<&Component__MMC::diagnostics_>(), "Diagnostics level", 0, "0", 0,
     4, false, false},
    {0x10000019, "p_mmc_file", ke::parameterMember<&Component__MMC::mmcFile_>(), "MMCard filename", 0, "mmc.dat", lo,
     hi, false, false},
    {0x1000001A, "p_prodName", ke::parameterMember<&Component__MMC::prodName_>(), "Card ID Product Name (6 chars)",
     0, "Qormmc", lo, hi, false, false},
    {0x1000001B, "p_prodRev", ke::parameterMember<&Component__MMC::prodRev_>(), "Card ID Product Revision", 1,
     "0x01", lo, hi, false, false, true},
    {0x1000001C, "p_manid", ke::parameterMember<&Component__MMC::manid_>(), "Card ID Manufacturer ID", 2, "0x02", lo,
     hi, false, false, true},
    {0x1000001D, "p_OEMid", ke::parameterMember<&Component__MMC::oemId_>(), "Card ID OEM ID", 0, "0x0000", lo, hi,
     false, false, true},
    {0x1000001E, "p_sernum", ke::parameterMember<&Component__MMC::sernum_>(), "Card Serial Number", 0xCA4D0001,
     "0xca4d0001", lo, hi, false, false, true},
    {0x1000001F, "p_fast_access", ke::parameterMember<&Component__MMC::fastAccess_>(),
     "Don't simulate MMC block access delays", 1, "true", lo, hi, false, false},
    {0x10000020, "force_sector_addressing", ke::parameterMember<&Component__MMC::forceSectorAddressing_>(),
     "Use sector addressing even on small cards", 0, "false", lo, hi, false, false},
    {0x10000021, "card_type", ke::parameterMember<&Component__MMC::cardTypeText_>(), "Card type ('SD' or 'SDHC')", 0,
     "SDHC", lo, hi, false, false},
    {0x10000022, "p_max_block_count", ke::parameterMember<&Component__MMC::maxBlockCount_>(),
     "Default maximum block count reg. Default 0x80", 128, "0x80", lo, hi, false, false, true},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {

// Read by the constructor and the factory alike.
const ke::ChildEntry children[] = {
    {"timer", &ClockTimerThread_GetFactory, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"clk_in", "timer.clk_in", 1},
    {"timer.timer_callback", "timer_callback", 1},
    {"timer_control", "timer.timer_control", 1},
    {nullptr, nullptr, 0},
};

} // namespace

const ke::DebugTable Component__MMC::debugTable = {"MMC", registerRows, parameterRows, nullptr};

Component__MMC::Component__MMC(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable), internal_(internalPorts(ports_))
{
    takeParameterDescriptions(&MMC_GetFactory);
    createChildren(children);
    ports_.mmc.cmd.bind<&Component__MMC::cmd>(this);
    ports_.mmc.cmd_name.bind<&Component__MMC::cmd_name>(this);
    ports_.mmc.Rx_rdy.bind<&Component__MMC::Rx_rdy>(this);
    ports_.mmc.Tx_done.bind<&Component__MMC::Tx_done>(this);
    ports_.card_present.getValue.bind<&Component__MMC::getCardPresent>(this);
    ports_.timer_callback.signal.bind<&Component__MMC::onTimerSignal>(this);
    setDebugAdaptorSettings(Component__MMC_TUVO);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internal_.data());
    wirePorts(wiring);
    // With fast access the card runs its timer handler through the timer's
    // own callback connector.
    timerCallbackOfTimer_ = dynamic_cast<TimerCallback_03*>(findPortByPath("timer.timer_callback"));
    applyParameterValues();
    if (!mmcFile_.empty())
        imageUse_ = ke::parameterFileUse(*this, "p_mmc_file", mmcFile_, zv::NamedFileRole::Input);
}

Component__MMC::~Component__MMC() = default;

// ---- phases ----

void Component__MMC::onInit()
{
    initChildren();
    readBlockLengthExponent_ = 11;
    if (cardTypeText_ == "SD") {
        cardType_ = SD;
    } else if (cardTypeText_ == "SDHC") {
        cardType_ = SDHC;
        readBlockLengthExponent_ = 9;
    } else {
        // Should a handler let the run go on, the card is an SD card.
        messagef(FatalError, "%s : card type %s not recognised", name().c_str(),
                 zv::echoText(cardTypeText_).c_str());
        cardType_ = SD;
    }

    image_.reset(new MappedFile(mmcFile_, getName()));
    if (image_->isConnected() && image_->getSize() != 0) {
        imagePresent_ = true;
        backingSize_ = image_->getSize();
        cardSize_ = backingSize_ & ~uint64_t(0x1FF);
        // An SDHC image smaller than its CSD's unit would read as a card of
        // 2 TiB; one beyond its largest as a smaller card.
        const uint64_t minimum = cardType_ == SDHC ? sdhcMinimum : uint64_t(4) << readBlockLengthExponent_;
        if (backingSize_ < minimum)
            messagef(FatalError, "%s: Backing store is %llu bytes long; we need it to be at least %llu bytes\n",
                     name().c_str(), static_cast<unsigned long long>(backingSize_),
                     static_cast<unsigned long long>(minimum));
        if (cardType_ == SD && backingSize_ > 0x80000000ull)
            messagef(FatalError, "%s: Backing store is too big (%.2g gigabytes) for an SD card;\n", name().c_str(),
                     static_cast<double>(backingSize_) / static_cast<double>(1ull << 30));
        if (cardType_ == SDHC && backingSize_ > sdhcMaximum)
            messagef(FatalError, "%s: Backing store is %llu bytes long; an SDHC card holds at most %llu bytes\n",
                     name().c_str(), static_cast<unsigned long long>(backingSize_),
                     static_cast<unsigned long long>(sdhcMaximum));
    } else {
        // Silent only when the default image is simply absent: a card
        // that was named, or a file that is there but unusable, says why.
        std::string given;
        const bool named = getParameters().get("p_mmc_file", given);
        if (diagnostics_ != 0 || named || image_->getStatus() == -1)
            reportBackingStore();
        imagePresent_ = false;
        image_.reset();
        backingSize_ = 0;
        cardSize_ = 0;
    }
    commonReset();
    if (isWriteProtected())
        messagef(Info, "%s: write protected card.\n", getName().c_str());
    applicationCommand_ = false;
}

void Component__MMC::resetResources()
{
    // The generated reset clears every debug register's field.
    for (const ke::DebugRegisterRow* row = registerRows; row->name != nullptr; ++row)
        std::memset(row->value(*this), 0, row->bitWidth / 8);
}

void Component__MMC::onReset(int level)
{
    resetChildren(level);
    commonReset();
    if (!ports_.card_present.setValue.isUnbound()) {
        if (diagnostics(1))
            messagef(Info, "%s: reporting card as %s\n", name().c_str(), imagePresent_ ? "present" : "absent");
        ports_.card_present.setValue(imagePresent_ ? ke::Signal::Set : ke::Signal::Clear);
    }
}

void Component__MMC::onTerminate()
{
    terminateChildren();
    // The offered block lies in the image, which is unmapped now.
    if (isDataTransferState(state_))
        endInterfaceBlock();
    image_.reset();
    imagePresent_ = false;
    dataPointer_ = nullptr;
}

// ---- registers ----

void Component__MMC::commonReset()
{
    setState(IDLE);
    ocr_ = OCR_DEFAULT;
    sectorAddressing_ = backingSize_ > 0x80000000ull || cardType_ == SDHC || forceSectorAddressing_ ? 1 : 0;
    if (sectorAddressing_ != 0)
        ocr_ |= OCR_CARD_CAPACITY_STATUS;
    if (diagnostics(2))
        messagef(Info, "%s: using %s addressing, backing store is 0x%llx bytes\n", name().c_str(),
                 sectorAddressing_ != 0 ? "sector" : "byte", static_cast<unsigned long long>(backingSize_));
    blockLength_ = 512;
    blockCount_ = maxBlockCount_;
    buildCsd();
    buildCid();
    buildExtCsd();
    resetTransfer();
    if (diagnostics(3))
        messagef(Info, "%s: common_reset calls reset_transfer\n", name().c_str());
}

uint32_t Component__MMC::encodeCapacity(uint64_t capacity, uint32_t* sizeOut, uint32_t* multiplierOut) const
{
    const uint32_t blocks = static_cast<uint32_t>(capacity >> (readBlockLengthExponent_ & 63));
    uint32_t size = blocks - 1;
    while (size > 4095)
        size >>= 1;
    const uint32_t multiplier = blocks / (size + 1);
    uint32_t field = 0;
    if (multiplier - 1 == 0) {
        size >>= 2;
    } else {
        const int32_t n = static_cast<int32_t>(countLeadingZeros32(multiplier - 1));
        if (30 - n < 0)
            size >>= n - 30;
        else
            field = static_cast<uint32_t>(30 - n);
    }
    if (sizeOut != nullptr)
        *sizeOut = size;
    if (multiplierOut != nullptr)
        *multiplierOut = field;
    return field;
}

void Component__MMC::buildCsd()
{
    const uint32_t e = readBlockLengthExponent_;
    const uint32_t wp = imagePresent_ && image_ != nullptr && image_->isReadOnly() ? 1 : 0;
    uint32_t words[4] = {0x100, (e | 0x1350) << 16, 0, (e | 0x20) << 22};
    if (cardType_ == SD) {
        uint32_t size = 0;
        uint32_t multiplier = 0;
        if (imagePresent_) {
            encodeCapacity(cardSize_, &size, &multiplier);
            const uint32_t shift = e + multiplier + 2;
            const uint32_t advertised = shift < 64 ? static_cast<uint32_t>(uint64_t(size + 1) << shift) : 0;
            if (advertised != cardSize_)
                messagef(Warning, "%s: Backing store size (%llu) adjusted to %llu!\n", getName().c_str(),
                         static_cast<unsigned long long>(cardSize_), static_cast<unsigned long long>(advertised));
        }
        words[0] = 0x4C780109;
        words[1] |= (size >> 2) & 0x3FF;
        words[2] = (size << 30) | (multiplier << 15);
    } else {
        // A run that goes on past the size error advertises the nearest
        // size the field holds; without an image the count wraps to all ones.
        uint64_t units = cardSize_ >> sdhcUnitShift;
        if (imagePresent_)
            units = std::min(std::max(units, uint64_t(1)), sdhcMaximum >> sdhcUnitShift);
        const uint64_t size = units - 1;
        words[0] = 0x4C78013A;
        words[1] |= static_cast<uint32_t>((size >> 16) & 0x3F);
        words[2] = static_cast<uint32_t>((size & 0xFFFF) << 16);
    }
    words[3] |= wp << 13;
    setCsd(words);
}

void Component__MMC::buildCid()
{
    uint8_t product[6] = {};
    for (std::size_t i = 0; i < 6 && i < prodName_.size(); ++i)
        product[i] = static_cast<uint8_t>(prodName_[i]);
    const uint32_t manid = manid_;
    const uint32_t oemId = oemId_;
    const uint32_t prodRev = prodRev_;
    const uint32_t sernum = sernum_;
    const uint32_t words[4] = {
        ((manid & 0xFF) << 24) | ((oemId & 0xFFFF) << 8) | product[0],
        static_cast<uint32_t>(product[1]) << 24 | static_cast<uint32_t>(product[2]) << 16 |
            static_cast<uint32_t>(product[3]) << 8 | product[4],
        static_cast<uint32_t>(product[5]) << 24 | ((prodRev & 0xFF) << 16) | ((sernum >> 16) & 0xFFFF),
        ((sernum & 0xFFFF) << 16) | 0x1B00,
    };
    setCid(words);
}

void Component__MMC::buildExtCsd()
{
    // No command sends it (8 is SEND_IF_COND here); only its sector count
    // is defined.
    std::memset(extCsd_, 0, sizeof extCsd_);
    writeLe32(extCsd_ + 212, static_cast<uint32_t>(cardSize_ / 512));
}

void Component__MMC::setCid(const uint32_t words[4]) { std::memcpy(cid_, words, sizeof cid_); }
void Component__MMC::setCsd(const uint32_t words[4]) { std::memcpy(csd_, words, sizeof csd_); }

void Component__MMC::cardStatus(uint32_t* out)
{
    status_ |= READY_FOR_DATA;
    *out = (stateAtCommand_ << CURRENT_STATE_SHIFT) | status_;
    status_ &= STATUS_KEPT_AFTER_REPORT;
}

bool Component__MMC::isWriteProtected() const
{
    if ((csd_[3] & 0x3000) != 0)
        return true;
    return imagePresent_ && image_ != nullptr && image_->isReadOnly();
}

// ---- states ----

void Component__MMC::setState(uint32_t state)
{
    if (diagnostics(2))
        messagef(Info, "%s: setting card state unconditionally to %s (was %s)\n", name().c_str(),
                 stateName(state).c_str(), stateName(state_).c_str());
    enterState(state);
}

void Component__MMC::enterState(uint32_t state)
{
    const bool left = isDataTransferState(state_) && state != state_;
    state_ = state;
    if (left)
        endInterfaceBlock();
}

void Component__MMC::endInterfaceBlock()
{
    if (!ports_.mmc.Xfer_end.isUnbound())
        ports_.mmc.Xfer_end();
}

bool Component__MMC::checkTransition(uint32_t expected, uint32_t state, uint32_t command)
{
    if (state_ == expected) {
        if (diagnostics(2))
            messagef(Info, "%s Command %s moving from state %s to %s\n", name().c_str(), commandName(command),
                     stateName(state_).c_str(), stateName(state).c_str());
        enterState(state);
        return true;
    }
    messagef(Warning,
             "%s: Command %s attempted to transition from %s to %s when it was expecting to be in %s this has been "
             "blocked\n",
             name().c_str(), commandName(command), stateName(state_).c_str(), stateName(state).c_str(),
             stateName(expected).c_str());
    return false;
}

void Component__MMC::reportBackingStore()
{
    if (image_ == nullptr || image_->getStatus() == 0)
        return;
    // The image's text shows its path escaped already.
    messagef(image_->getStatus() == 1 ? Info : Warning, "%s backing store (%s): %s\n", name().c_str(),
             zv::echoText(mmcFile_).c_str(), image_->getErrorText().c_str());
}

std::string Component__MMC::name() const { return ke::getRelativeHierarchicalName(*this); }

// ---- the card protocol ----

mmc_resp_t Component__MMC::cmd(mmc_cmd_t number, uint32_t argument, void* response)
{
    if (!imagePresent_) {
        messagef(Warning, "%s: attempting to call command when no MMC connected\n", name().c_str());
        return MMC_RESP_ERROR;
    }
    if (diagnostics(2))
        messagef(Info, "%s: CMD%u (%s) called with argument %u (0x%x)\n", name().c_str(),
                 static_cast<uint32_t>(number), commandName(number), argument, argument);
    return decode(number, argument, static_cast<uint32_t*>(response));
}

const char* Component__MMC::cmd_name(mmc_cmd_t number) { return commandName(number); }

ke::Signal::State Component__MMC::getCardPresent() { return imagePresent_ ? ke::Signal::Set : ke::Signal::Clear; }

// ---- factory ----

ke::ComponentFactory* MMC_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("MMC", "Generic Multimedia Card", "SystemIP");
    return newBoardFactory<Component__MMC>(info, Component__MMC::debugTable, children);
}

} // namespace IoT_Velmora_NMS
