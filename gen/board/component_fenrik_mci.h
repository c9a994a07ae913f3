#pragma once
// The multimedia card interface: a register block through which software
// sends commands to the card on "mmc_m", reads its responses and moves each
// data block one word at a time through MCIFIFO. It has no clock: every
// effect happens inside the register access or card call that causes it.
// The FIFO holds no data: words pass straight between MCIFIFO and the
// buffer the card offers for the block, and only their count is kept.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Fenrik_MCI_GetFactory();

class Component__Fenrik_MCI : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 MCIINTR[2];
        MMC_Protocol_03 mmc_m;
        PVBus_03 pvbus;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPortArray("MCIINTR", ports.MCIINTR),
                 masterPort("mmc_m", ports.mmc_m),
                 slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    enum Offset : uint32_t {
        MCIPower = 0x00,
        MCIClock = 0x04,
        MCIArgument = 0x08,
        MCICommand = 0x0C,
        MCIRespCmd = 0x10,
        MCIResponse0 = 0x14,
        MCIResponse1 = 0x18,
        MCIResponse2 = 0x1C,
        MCIResponse3 = 0x20,
        MCIDataTimer = 0x24,
        MCIDataLength = 0x28,
        MCIDataCtrl = 0x2C,
        MCIDataCnt = 0x30,
        MCIStatus = 0x34,
        MCIClear = 0x38,
        MCIMask0 = 0x3C,
        MCIMask1 = 0x40,
        MCISelect = 0x44,
        MCIFifoCnt = 0x48,
        MCIFIFO = 0x80,
        MCIPeriphID0 = 0xFE0,
    };
    // MCICommand
    static constexpr uint32_t CommandIndex = 0x3F;
    static constexpr uint32_t CommandResponse = 1u << 6;
    static constexpr uint32_t CommandLongResponse = 1u << 7;
    static constexpr uint32_t CommandEnable = 1u << 10;
    static constexpr uint32_t CommandStored = 0x7FF;
    // MCIDataCtrl
    static constexpr uint32_t DataEnable = 1u << 0;
    static constexpr uint32_t DataDirectionRead = 1u << 1;
    // MCIStatus (MCIClear uses the same bits for the five flags)
    static constexpr uint32_t StatusCMDTO = 1u << 2;
    static constexpr uint32_t StatusCMDRE = 1u << 6;
    static constexpr uint32_t StatusCMDSENT = 1u << 7;
    static constexpr uint32_t StatusDE = 1u << 8;
    static constexpr uint32_t StatusDBE = 1u << 10;
    static constexpr uint32_t StatusT = 1u << 12;
    static constexpr uint32_t StatusR = 1u << 13;
    static constexpr uint32_t StatusTXHE = 1u << 14;
    static constexpr uint32_t StatusRXHF = 1u << 15;
    static constexpr uint32_t StatusTXF = 1u << 16;
    static constexpr uint32_t StatusRXF = 1u << 17;
    static constexpr uint32_t StatusTXE = 1u << 18;
    static constexpr uint32_t StatusRXE = 1u << 19;
    static constexpr uint32_t StatusTXDA = 1u << 20;
    static constexpr uint32_t StatusRDA = 1u << 21;
    static constexpr uint32_t MaskBits = 0x3FFFFF;
    // What MCIFIFO reads with no word to give.
    static constexpr uint32_t NoData = 0xDEADDEADu;

    Component__Fenrik_MCI(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Fenrik_MCI() override;

    Ports& getPorts() { return ports_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    static const ke::RegisterMap registerMap;
    static const ke::DebugParameterRow parameterRows[];

    // The registers, all 0 until init.
    uint32_t power = 0;
    uint32_t clock = 0;
    uint32_t argument = 0;
    uint32_t command = 0;
    uint32_t respCmd = 0;
    uint32_t response0 = 0;
    uint32_t response1 = 0;
    uint32_t response2 = 0;
    uint32_t response3 = 0;
    uint32_t dataTimer = 0;
    uint32_t dataLength = 0;
    uint32_t dataCtrl = 0;
    uint32_t dataCnt = 0;
    uint32_t status = 0;
    uint32_t mask0 = 0;
    uint32_t mask1 = 0;
    uint32_t fifoCnt = 0;
    uint8_t identification[8] = {};

    int32_t fifoDepth = 16;
    int32_t fullThreshold = 0;
    int32_t halfThreshold = 0;

protected:
    void onInit() override;
    void onReset(int level) override;

private:
    static const ke::RegisterRow registerRows[];

    // Puts every register and the block state at their reset values, then
    // updates status and interrupts.
    void registerReset();
    // MCIStatus from the flags and the block, then both outputs.
    void updateStatus();
    // Ends the block of either direction: flags, buffers and counts.
    void endBlock();
    uint32_t fifoRead();
    void fifoWrite(uint32_t value);
    // One word of the block moved: the counters, DE.
    void countWord();

    bool Rx(const uint8_t* data, uint32_t length);
    bool Tx(uint8_t* data, uint32_t length);
    void Xfer_end();

    uint32_t readFifoCount(const ke::RegisterRow& row);
    uint32_t readFifo(const ke::RegisterRow& row);
    uint32_t readIdentification(const ke::RegisterRow& row);
    void writePower(const ke::RegisterRow& row, uint32_t value);
    void writeCommand(const ke::RegisterRow& row, uint32_t value);
    void writeDataCtrl(const ke::RegisterRow& row, uint32_t value);
    void writeClear(const ke::RegisterRow& row, uint32_t value);
    void writeMask(const ke::RegisterRow& row, uint32_t value);
    void writeFifo(const ke::RegisterRow& row, uint32_t value);

    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    // The five flags MCIStatus shows in its low bits.
    bool cmdSent_ = false;
    bool cmdTimeout_ = false;
    bool cmdResponse_ = false;
    bool dataEnd_ = false;
    bool blockEnd_ = false;
    // The current block: the card's buffer, its bytes and words.
    const uint8_t* readBuffer_ = nullptr;
    uint8_t* writeBuffer_ = nullptr;
    bool readActive_ = false;
    bool writeActive_ = false;
    uint32_t blockBytes_ = 0;
    uint32_t blockWords_ = 0;
    uint32_t wordIndex_ = 0;
    // The level last driven (or due) on each output; true is Set.
    bool interruptLevel_[2] = {false, false};

    Ports ports_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
