#pragma once
// The UART: a 4 KiB register window (bus slave child "busslave") over a
// data register with receive and transmit FIFOs, flag, baud, line, control
// and interrupt registers and identification bytes. Characters leave
// through "serial_out" (a terminal) and the output file, and arrive from
// the terminal or the input file, one per character time of the child
// clock timer "timer" counting bit times of the child divider
// "clk_divider" (or at once per register access, untimed). Every written
// character also feeds the line buffer, its traces, the toggle profiles
// and the in-band commands.

#include "framework/kelvor/kelvor_component.h"
#include "framework/trace/event_source.h"
#include "gen/peripherals/tavel_uart_command_channel.h"
#include "gen/peripherals/tavel_uart_fifo.h"
#include "gen/peripherals/tavel_uart_files.h"
#include "gen/peripherals/tavel_uart_line_buffer.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"
#include "host/named_file_uses.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ke {
class ComponentFactory;
class RegisterMap;
struct DebugParameterRow;
struct DebugTable;
struct RegisterRow;
} // namespace ke
namespace ToggleInterface {
class ToggleZULConfig;
}

namespace IoT_Velmora_NMS {

class Component__ClockTimerThread;
class TavelUartCheckpointRecord;

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Tavel_Uart_GetFactory();

class Component__Tavel_Uart : public KelvorComponent,
                              private TavelUartCommandChannel::Host,
                              private TavelUartFiles::Host {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        SerialData_03 serial_out;
        ClockSignal_03 clk_in_ref;
        Signal_03 intr;
        TimerCallback_03 timer_signal;
        PVDevice_03 device;
        ClockRateControl_03 divider_rate;
        ClockSignal_03 divided_clock;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 masterPort("serial_out", ports.serial_out),
                 slavePort("clk_in_ref", ports.clk_in_ref),
                 masterPort("intr", ports.intr),
                 PortEntry()}};
    }

    // Register offsets.
    enum Offset : uint32_t {
        UARTDR = 0x000,
        UARTRSR = 0x004,
        UARTFR = 0x018,
        UARTIBRD = 0x024,
        UARTFBRD = 0x028,
        UARTLCR_H = 0x02C,
        UARTCR = 0x030,
        UARTIFLS = 0x034,
        UARTIMSC = 0x038,
        UARTRIS = 0x03C,
        UARTMIS = 0x040,
        UARTICR = 0x044,
    };
    // UARTFR bits.
    static constexpr uint16_t FR_CTS = 1u << 0;
    static constexpr uint16_t FR_DSR = 1u << 1;
    static constexpr uint16_t FR_DCD = 1u << 2;
    static constexpr uint16_t FR_BUSY = 1u << 3;
    static constexpr uint16_t FR_RXFE = 1u << 4;
    static constexpr uint16_t FR_TXFF = 1u << 5;
    static constexpr uint16_t FR_RXFF = 1u << 6;
    static constexpr uint16_t FR_TXFE = 1u << 7;
    static constexpr uint16_t FR_RESET = FR_CTS | FR_RXFE | FR_TXFE;
    // Interrupt bits (RIS, IMSC, MIS, ICR).
    static constexpr uint32_t INT_CTS = 1u << 1;
    static constexpr uint32_t INT_RX = 1u << 4;
    static constexpr uint32_t INT_TX = 1u << 5;
    static constexpr uint32_t INT_RT = 1u << 6;
    static constexpr uint32_t INT_OE = 1u << 10;
    // UARTLCR_H bits.
    static constexpr uint8_t LCR_STP2 = 1u << 3;
    static constexpr uint8_t LCR_FEN = 1u << 4;
    static constexpr uint32_t LCR_WLEN_SHIFT = 5; // bits 6:5
    // UARTCR bits.
    static constexpr uint16_t CR_UARTEN = 1u << 0;
    static constexpr uint16_t CR_TXE = 1u << 8;
    static constexpr uint16_t CR_RXE = 1u << 9;
    static constexpr uint16_t CR_RTS = 1u << 11;
    static constexpr uint16_t CR_RTSEN = 1u << 14;
    static constexpr uint16_t CR_CTSEN = 1u << 15;
    // Modem lines of the serial peer.
    static constexpr uint8_t LINE_CTS = 1u << 1;
    static constexpr uint8_t LINE_DSR = 1u << 2;
    static constexpr uint8_t LINE_DCD = 1u << 3;
    static constexpr uint8_t LINE_RTS = 1u << 5;
    // A word from the peer with this bit is no character.
    static constexpr uint16_t NO_CHARACTER = 0x1000;
    static constexpr uint32_t FIFO_OVERRUN = 0x0800;
    static constexpr uint8_t DC4 = 0x14;

    static const ke::RegisterMap registerMap;
    static const ke::DebugTable debugTable;

    Component__Tavel_Uart(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Tavel_Uart() override;

    Ports& getPorts() { return ports_; }

    // The register behind bus and debugger accesses (word offsets; a
    // sub-word write reaches the register only at its exact offset).
    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;
    // The character timer's expiry: counts it and moves at most one
    // character each way; the ticks until the next call, 0 to stop.
    uint32_t timerSignal();
    uint32_t timerTick();
    // Reprograms the divider and restarts the timer (cancels it when ibrd is 0).
    void updateBaudRate();

    // The wildcard match of the in-band commands' filter.
    static bool matchPattern(const char* pattern, const char* text);

    // ---- cp::Serializable ----
    void serialize(const char* name, cp::SerializationInterface* serializer) override;

    // ---- state, for debuggers and tests ----
    uint32_t getDepth() const { return depth_; }
    uint32_t getRxIntLevel() const { return rxIntLevel_; }
    uint32_t getTxIntLevel() const { return txIntLevel_; }
    const std::array<uint32_t, 8>& getTriggerTable() const { return triggerTable_; }
    uint64_t getTicks() const { return ticks_; }
    uint32_t getLastDR() const { return lastDR_; }
    bool isRts() const { return rts_; }
    const TavelUartFifo& getReceiveFifo() const { return *rxFifo_; }
    const TavelUartFifo& getTransmitFifo() const { return *txFifo_; }
    const std::string& getLineBuffer() const { return lineBuffer_.text(); }
    TavelUartCommandChannel& getCommandChannel() { return commands_; }
    Component__ClockTimerThread* getTimer() const { return timer_; }
    TavelUartCheckpointRecord* getCheckpointRecord() const { return checkpoint_.get(); }

    // The three trace sources, in construction order.
    ke::EventSource<uint64_t, unsigned char, bool> traceCharacterOut;
    ke::EventSource<uint64_t, unsigned char, bool> traceCharacterIn;
    ke::EventSource<uint64_t, const char*> traceLineBufferedOut;

private:
    static const ke::DebugParameterRow parameterRows[];
    static const ke::RegisterRow registerRows[];

    // The ports the wiring names without their being published.
    static std::array<PortEntry, 5> internalPorts(Ports& ports);

    // ---- phases ----
    void onInit() override;
    void onReset(int level) override;
    void onTerminate() override;
    void onDisconnect() override;

    // ---- register handlers ----
    uint32_t readDR(const ke::RegisterRow& row);
    void writeDR(const ke::RegisterRow& row, uint32_t value);
    uint32_t readRSR(const ke::RegisterRow& row);
    void writeECR(const ke::RegisterRow& row, uint32_t value);
    uint32_t readFR(const ke::RegisterRow& row);
    uint32_t readIBRD(const ke::RegisterRow& row);
    void writeIBRD(const ke::RegisterRow& row, uint32_t value);
    uint32_t readFBRD(const ke::RegisterRow& row);
    void writeFBRD(const ke::RegisterRow& row, uint32_t value);
    uint32_t readLCR_H(const ke::RegisterRow& row);
    void writeLCR_H(const ke::RegisterRow& row, uint32_t value);
    uint32_t readCR(const ke::RegisterRow& row);
    void writeCR(const ke::RegisterRow& row, uint32_t value);
    uint32_t readIFLS(const ke::RegisterRow& row);
    void writeIFLS(const ke::RegisterRow& row, uint32_t value);
    uint32_t readIMSC(const ke::RegisterRow& row);
    void writeIMSC(const ke::RegisterRow& row, uint32_t value);
    uint32_t readRIS(const ke::RegisterRow& row);
    uint32_t readMIS(const ke::RegisterRow& row);
    void writeICR(const ke::RegisterRow& row, uint32_t value);
    uint32_t readPeriphID2(const ke::RegisterRow& row);
    // The registers of the full set read 0 and ignore writes in pelda mode.
    template <uint32_t (Component__Tavel_Uart::*Read)(const ke::RegisterRow&)>
    uint32_t fullSetRead(const ke::RegisterRow& row)
    {
        return peldaMode_ ? 0u : (this->*Read)(row);
    }
    template <void (Component__Tavel_Uart::*Write)(const ke::RegisterRow&, uint32_t)>
    void fullSetWrite(const ke::RegisterRow& row, uint32_t value)
    {
        if (!peldaMode_)
            (this->*Write)(row, value);
    }

    // ---- bus behaviours ----
    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    // ---- data path ----
    void setFifoEnable(bool on);
    void flushFifos();
    void updateInterrupt();
    void setRts(bool level);
    void timerSet(uint32_t ticks);
    void timerCancel();
    uint32_t characterBits() const;
    void receiveStep(uint8_t lines);
    void transmitStep(uint8_t lines);
    void lineCharacter(uint32_t value, bool overflow);
    void configureToggle();
    // The checkpoint object of this init, registered with the debug adaptor.
    void createCheckpointRecord();
    void releaseCheckpointRecord();
    void endSimulation();
    uint8_t readLines();

    // ---- TavelUartCommandChannel::Host, TavelUartFiles::Host ----
    void commandInfo(const std::string& text) override;
    void commandTransmit(uint8_t character) override;
    void commandStop() override;
    nerio::r0main::NerioInstance* commandNerioInstance() override;
    void filesError(const std::string& text) override;
    void filesNote(const std::string& text) override;
    void filesEndSimulation() override;

    // The instance's name without its top-level element (for messages).
    std::string relativeName() const;

    Ports ports_;
    std::array<PortEntry, 5> internalPortTable_;

    // Parameters.
    uint32_t clockRate_ = 14745600;
    uint32_t baudRate_ = 38400;
    bool uartEnable_ = false;
    bool untimedFifos_ = true;
    std::string outFile_;
    std::string inFile_;
    bool unbufferedOutput_ = false;
    std::string inFileEscapeSequence_ = "##";
    bool shutdownOnEot_ = false;
    std::string shutdownTag_;
    bool halt_ = false;
    bool enableDc4_ = true;
    std::string revision_ = "r1p4";
    bool flowCtrlMaskEn_ = false;
    std::string toggleZul_;

    // Registers and line state.
    uint8_t lcrH_ = 0;
    uint32_t ris_ = 0;
    uint32_t imsc_ = 0;
    uint16_t fr_ = FR_RESET;
    uint16_t ibrd_ = 0;
    uint8_t fbrd_ = 0;
    uint16_t ifls_ = 0x12;
    uint16_t cr_ = 0x0300;
    uint16_t rsr_ = 0; // the last received word
    uint8_t wordLength_ = 8;
    uint8_t stopBits_ = 1;
    uint32_t rxIntLevel_ = 8;
    uint32_t txIntLevel_ = 8;
    bool fifoEnabled_ = false;
    bool enabled_ = false;
    bool txEnabled_ = false;
    bool rxEnabled_ = false;
    uint16_t overrun_ = 0;
    uint16_t fifoOverrun_ = 0;
    bool rts_ = true;
    bool interruptLine_ = false;
    uint32_t lastDR_ = 0;
    std::array<uint32_t, 8> triggerTable_{};
    uint32_t depth_ = 16;
    uint32_t periphID2_ = 0x24;
    bool peldaMode_ = false;
    uint64_t ticks_ = 0;
    bool unclocked_ = false;

    std::unique_ptr<TavelUartFifo> rxFifo_;
    std::unique_ptr<TavelUartFifo> txFifo_;
    TavelUartLineBuffer lineBuffer_;
    TavelUartFiles files_;
    TavelUartCommandChannel commands_;
    std::unique_ptr<ToggleInterface::ToggleZULConfig> toggle_;
    std::unique_ptr<TavelUartCheckpointRecord> checkpoint_;
    Component__ClockTimerThread* timer_ = nullptr;
    // The files as the run's uses: the output must not be another use's file.
    zv::NamedFileUse outFileUse_;
    zv::NamedFileUse inFileUse_;
};

} // namespace IoT_Velmora_NMS
