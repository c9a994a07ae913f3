#pragma once
// The MMC card: an SD or SDHC memory card whose contents are a host image
// file. It answers the card interface's commands on "mmc", keeps the card
// registers and state machine, and moves 512-byte blocks between the
// mapped image and the interface: reads are offered through Rx, writes
// land in the image through Tx. Each block can wait its block time on the
// "timer" child, or move at once ("p_fast_access"). "card_present" tells
// whether an image is present.

#include "components/board/mmc_types.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"
#include "host/named_file_uses.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MappedFile;

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugRegisterRow;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* MMC_GetFactory();

class Component__MMC : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        MMC_Protocol_03 mmc;
        StateSignal_03 card_present;
        ClockSignal_03 clk_in;
        // Internal: from the timer child's "timer_callback", and to its
        // "timer_control".
        TimerCallback_03 timer_callback;
        TimerControl_03 timer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("mmc", ports.mmc),
                 masterPort("card_present", ports.card_present),
                 slavePort("clk_in", ports.clk_in),
                 PortEntry()}};
    }

    // The unpublished ports the wiring names, ended by an empty entry.
    static std::array<PortEntry, 3> internalPorts(Ports& ports)
    {
        return {{slavePort("timer_callback", ports.timer_callback), masterPort("timer_control", ports.timer_control),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;

    Component__MMC(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__MMC() override;

    Ports& getPorts() { return ports_; }

    // ---- the card protocol ("mmc") ----
    mmc_resp_t cmd(mmc_cmd_t number, uint32_t argument, void* response);
    const char* cmd_name(mmc_cmd_t number);
    void Rx_rdy();
    void Tx_done();

    // ---- "card_present" ----
    ke::Signal::State getCardPresent();

    // True when CSD bit 13 or 12 is set, or an image is present and it is
    // read-only.
    bool isWriteProtected() const;

    // ---- register maintenance ----
    // A status report: READY_FOR_DATA set, (state at command << 9) | status
    // into `out`, then the reported error bits cleared.
    void cardStatus(uint32_t* out);
    void setStatusBits(uint32_t bits) { status_ |= bits; }
    void setCid(const uint32_t words[4]);
    void setCsd(const uint32_t words[4]);
    // The SD size fields of a capacity in bytes at the read block length
    // exponent: the size field (at most 4095) and the multiplier field,
    // which it answers; either out pointer may be null.
    uint32_t encodeCapacity(uint64_t capacity, uint32_t* size, uint32_t* multiplier) const;

    // ---- what the debug view and tests read ----
    uint32_t getOcr() const { return ocr_; }
    const uint32_t* getCid() const { return cid_; }
    const uint32_t* getCsd() const { return csd_; }
    uint16_t getRca() const { return rca_; }
    uint32_t getBlockLength() const { return blockLength_; }
    uint32_t getBlockCount() const { return blockCount_; }
    uint32_t getStatus() const { return status_; }
    uint32_t getState() const { return state_; }
    uint32_t getCardType() const { return cardType_; }
    uint32_t getReadBlockLengthExponent() const { return readBlockLengthExponent_; }
    bool isImagePresent() const { return imagePresent_; }
    bool isSectorAddressing() const { return sectorAddressing_ != 0; }
    bool isApplicationCommand() const { return applicationCommand_; }
    uint32_t getTransferMode() const { return transferMode_; }
    const uint8_t* getExtCsd() const { return extCsd_; }
    const MappedFile* getImageFile() const { return image_.get(); }

protected:
    void onInit() override;
    void onReset(int level) override;
    void onTerminate() override;
    void resetResources() override;

private:
    static const ke::DebugRegisterRow registerRows[];
    static const ke::DebugParameterRow parameterRows[];

    // Decoding and its operations (component_mmc_commands.cpp).
    mmc_resp_t decode(uint32_t number, uint32_t argument, uint32_t* response);
    mmc_resp_t stopTransmission(uint32_t argument, uint32_t* response);
    mmc_resp_t sendStatus(uint32_t argument, uint32_t* response);

    // The card (component_mmc.cpp).
    void commonReset();
    void buildCsd();
    void buildCid();
    void buildExtCsd();
    void setState(uint32_t state);
    bool checkTransition(uint32_t expected, uint32_t state, uint32_t command);
    // Every change of state goes through here: leaving DATA or RECEIVE, by
    // whatever path, tells the interface that its block is no longer ours.
    void enterState(uint32_t state);
    void endInterfaceBlock();
    void reportBackingStore();
    std::string name() const;
    bool diagnostics(uint32_t level) const { return diagnostics_ >= static_cast<int64_t>(level); }

    // The transfer engine (component_mmc_transfer.cpp).
    bool checkAddress(uint64_t address);
    void resetTransfer();
    void startTimer(uint32_t ticks);
    void stopTimer();
    void flushBlock();
    uint32_t onTimerSignal();
    mmc_resp_t startReadBlock(uint32_t command, uint32_t argument, uint32_t* response);
    void advanceReadState();
    void sendBuffer(const uint8_t* data, uint32_t length);
    mmc_resp_t startWriteBlock(uint32_t command, uint32_t argument, uint32_t* response);
    void advanceWriteToCardState();
    // A block the image file cannot give (a failed mapping, no room on the
    // file system for a write) ends the transfer like one beyond the card.
    void endTransferWithoutBlock();
    void dumpBlock(uint64_t offset, uint32_t length, const uint8_t* data);

    Ports ports_;
    std::array<PortEntry, 3> internal_;
    TimerCallback_03* timerCallbackOfTimer_ = nullptr;

    // Parameters, each kept in its own width: the diagnostics level signed
    // 32-bit; the identification numbers and the block count unsigned, as
    // the 32-bit patterns they are (the serial number's default is above
    // the signed range), each the low 32 bits of any 64-bit value given.
    int32_t diagnostics_ = 0;
    std::string mmcFile_;
    std::string prodName_;
    uint32_t prodRev_ = 0;
    uint32_t manid_ = 0;
    uint32_t oemId_ = 0;
    uint32_t sernum_ = 0;
    bool fastAccess_ = true;
    bool forceSectorAddressing_ = false;
    std::string cardTypeText_;
    uint32_t maxBlockCount_ = 0;

    // Card registers (the debug registers).
    uint32_t ocr_ = 0;
    uint32_t cid_[4] = {};
    uint32_t csd_[4] = {};
    uint16_t rca_ = 0;
    uint16_t dsr_ = 0;
    uint32_t blockLength_ = 0;
    uint32_t status_ = 0;
    uint32_t blockCount_ = 0;
    uint8_t extCsd_[512] = {};

    // Card state.
    bool imagePresent_ = false;
    uint32_t cardType_ = 0;
    uint32_t state_ = 0;
    uint32_t stateAtCommand_ = 0;
    uint32_t readBlockLengthExponent_ = 11;
    std::unique_ptr<MappedFile> image_;
    // The image as an input of the run (it is also written in place): no
    // output may name it.
    zv::NamedFileUse imageUse_;
    uint64_t backingSize_ = 0;
    uint64_t cardSize_ = 0;
    uint32_t sectorAddressing_ = 0;
    uint32_t transferMode_ = 2;
    uint32_t blocksRemaining_ = 0;
    uint8_t* dataPointer_ = nullptr;
    uint64_t address_ = 0;
    bool bufferMode_ = false;
    const uint8_t* buffer_ = nullptr;
    uint64_t bufferLength_ = 0;
    bool applicationCommand_ = false;
};

} // namespace IoT_Velmora_NMS
