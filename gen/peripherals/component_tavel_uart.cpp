#include "gen/peripherals/component_tavel_uart.h"

#include "bus/register_write_adapters.h"
#include "bus/slave/bus_slave_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "framework/checkpoint/serialization_interface.h"
#include "framework/ca_interface_registry.h"
#include "framework/debug/product_version.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug_table.h"
#include "framework/parameter_file_use.h"
#include "framework/child_entry.h"
#include "framework/table_parameter_filter.h"
#include "framework/register_map.h"
#include "framework/simulation_context.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/toggle_zul_config.h"
#include "framework/trace/toggle_zul_parameter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/kit/board_component_factory.h"
#include "gen/peripherals/tavel_uart_checkpoint_record.h"
#include "gen/peripherals/tavel_uart_pattern.h"
#include "gen/peripherals/tavel_uart_timing.h"
#include "gen/registers/register_window.h"
#include "host/text_utils.h"

#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Tavel_Uart C;
using ke::RegisterMapAccess;

constexpr uint32_t kWindowSize = 4096;

ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }

const KelvorComponent::PropertyEntry properties[] = {
    {"component_name", "Tavel_Uart", 0},
    {"component_type", "SystemIP", 0},
    {"description", "Qor Varnex UART(Tavel)", 0},
    {"version", ke::productVersionText(), 0},
    {"hwversion", "r1p4", 0},
    {"modelquality", "rel", 0},
    {"default_view", "auto", 0},
    {"deprecated", "0", 0},
    {"executes_software", "0", 0},
    {"hidden", "0", 0},
    {"is_single_stepped", "0", 0},
    {"resources_are_public", "0", 0},
    {"dso_safe", "1", 0},
    {"expose_extern_sub_component_tuvo", "1", 0},
    {"has_tuvo", "1", 0},
    {"has_implicit_clk_in", "1", 0},
    {"documentation_file", "../Docs/Tavel_Uart.pdf", 0},
    {nullptr, nullptr, 0},
};

const ke::ChildValue windowSize[] = {ke::fixedU64("size", kWindowSize), ke::endOfValues()};

// The window's "size" is the UART's own: fixed, and hidden from its
// parameters by the register windows' filter table.
const ke::ChildEntry children[] = {
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"clk_divider", &clockDividerFactory},
    {"timer", &ClockTimerThread_GetFactory},
    {nullptr, nullptr},
};

// Reads of 1, 2 and 4 bytes aligned to their width get the addressed bytes
// of the word; others abort. Writes are never refused (any width).
const RegisterAccessRule readRule = {bytes1 | bytes2 | bytes4, 0, 2, false, nullptr, 0, nullptr, 0,
                                     NarrowRead::AddressedBytes};


const KelvorComponent::Connection wiring[] = {
    {"clk_in_ref", "clk_divider.clk_in", 1},
    {"clk_divider.clk_out", "timer.clk_in", 1},
    {"timer.timer_callback", "timer_signal", 1},
    {"pvbus", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {"divider_rate", "clk_divider.rate", 1},
    {"divided_clock", "clk_divider.clk_out", 1},
    {nullptr, nullptr, 0},
};


const char toggleZulDescription[] =
    "Start/stop token for any ToggleZUL source. Argument uses the JSON format:\n"
    "[{ \"start\": \"START-TOKEN\", \"stop\": \"STOP-TOKEN\" }]\n"
    "where 'START-TOKEN/END-TOKEN' are the corresponding start/stop tokens for toggling the trace plugins. Note "
    "that '\\n' will be ignored if at start or end of the token. \n"
    "For additional information, use 'help' as the value of this parameter.";

} // namespace

// The parameters in declaration order; the integers take (and list) the
// whole signed 64-bit range and keep their low 32 bits.
const ke::DebugParameterRow Component__Tavel_Uart::parameterRows[] = {
    {0x1000002A, "clock_rate", ke::parameterMember<&C::clockRate_>(), "Clock rate for Tavel.", 14745600, "14745600",
     ke::fullRangeMinimum, ke::fullRangeMaximum, false, false, true},
    {0x1000002B, "baud_rate", ke::parameterMember<&C::baudRate_>(), "Baud rate.", 38400, "38400",
     ke::fullRangeMinimum, ke::fullRangeMaximum, false, false, true},
    {0x1000002C, "uart_enable", ke::parameterMember<&C::uartEnable_>(),
     "Enable uart when the system starts up. (clock_rate and baud_rate are only valid when this option is "
     "enabled.)",
     0, "false", 0, 1, false, false},
    {0x1000002D, "untimed_fifos", ke::parameterMember<&C::untimedFifos_>(),
     "Ignore the clock rate and transmit/receive serial data immediately", 1, "true", 0, 1, false, false},
    {0x1000002E, "out_file", ke::parameterMember<&C::outFile_>(),
     "Output file to hold data written by the UART (use '-' to send all output to stdout)", 0, "", 0, 0, false,
     false},
    {0x1000002F, "in_file", ke::parameterMember<&C::inFile_>(), "Input file for data to be read by the UART", 0, "",
     0, 0, false, false},
    {0x10000030, "unbuffered_output", ke::parameterMember<&C::unbufferedOutput_>(), "Unbuffered output", 0, "false",
     0, 1, false, false},
    {0x10000031, "in_file_escape_sequence", ke::parameterMember<&C::inFileEscapeSequence_>(),
     "Input file escape sequence", 0, "##", 0, 0, false, false},
    {0x10000032, "shutdown_on_eot", ke::parameterMember<&C::shutdownOnEot_>(),
     "Shutdown simulation when a EOT (ASCII 4) char is transmitted (useful for regression tests when semihosting "
     "is not available)",
     0, "false", 0, 1, false, false},
    {0x10000033, "shutdown_tag", ke::parameterMember<&C::shutdownTag_>(),
     "Shutdown simulation when a string is transmitted", 0, "", 0, 0, true, false},
    {0x10000034, "halt", ke::parameterMember<&C::halt_>(),
     "Halt instead of shutdown for shutdown_on_eot and shutdown_tag", 0, "false", 0, 1, true, false},
    {0x10000035, "enable_dc4", ke::parameterMember<&C::enableDc4_>(),
     "Enable DC4 commands (try echo -e \"help\\024\" in a Linux shell in a serial console)", 1, "true", 0, 1, true,
     false},
    {0x10000029, "revision", ke::parameterMember<&C::revision_>(), "Revision to simulate", 0, "r1p4", 0, 0, false,
     false},
    {0x10000036, "flow_ctrl_mask_en", ke::parameterMember<&C::flowCtrlMaskEn_>(),
     "Enable hardware flow control workaround which forcefully disables CTSen and RTSen bits in UARTCR register", 0,
     "false", 0, 1, false, false},
    {0x10000037, "toggle_zul", ke::parameterMember<&C::toggleZul_>(), toggleZulDescription, 0, "", 0, 0, false,
     false},
    {0, nullptr, {ke::ParameterKind::Bool, nullptr}, nullptr, 0, nullptr, 0, 0, false, false},
};


const ke::DebugTable Component__Tavel_Uart::debugTable = {"Tavel_Uart", nullptr, parameterRows, nullptr,
                                                          &Component__Tavel_Uart::registerMap};

Component__Tavel_Uart::Component__Tavel_Uart(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, properties, &debugTable),
      traceCharacterOut("", ""),
      traceCharacterIn("", ""),
      traceLineBufferedOut("", ""),
      rxFifo_(new TavelUartFifo(16)),
      txFifo_(new TavelUartFifo(16)),
      files_(*this),
      commands_(*this),
      toggle_(new ToggleInterface::ToggleZULConfig())
{
    setDebugAdaptorSettings(Component__Tavel_Uart_TUVO);
    takeParameterDescriptions(&Tavel_Uart_GetFactory);
    createChildren(children);
    timer_ = dynamic_cast<Component__ClockTimerThread*>(findChild("timer"));
    ports_.timer_signal.signal.bind<&C::timerSignal>(this);
    ports_.device.read.bind<&C::deviceRead>(this);
    ports_.device.write.bind<&C::deviceWrite>(this);
    ports_.device.debugRead.bind<&C::deviceDebugRead>(this);
    ports_.device.debugWrite.bind<&C::deviceDebugWrite>(this);
    publishPorts(externalPorts(ports_).data());
    internalPortTable_ = internalPorts(ports_);
    setInternalPorts(internalPortTable_.data());
    wirePorts(wiring);
    applyParameterValues();
    // "-" is standard output, no file.
    if (!outFile_.empty() && outFile_ != "-")
        outFileUse_ = ke::parameterFileUse(*this, "out_file", outFile_, zv::NamedFileRole::Output);
    if (!inFile_.empty())
        inFileUse_ = ke::parameterFileUse(*this, "in_file", inFile_, zv::NamedFileRole::Input);
}

Component__Tavel_Uart::~Component__Tavel_Uart() = default;

std::array<KelvorComponent::PortEntry, 5> Component__Tavel_Uart::internalPorts(Ports& ports)
{
    return {{slavePort("timer_signal", ports.timer_signal),
             slavePort("device", ports.device),
             masterPort("divider_rate", ports.divider_rate),
             slavePort("divided_clock", ports.divided_clock),
             PortEntry()}};
}


std::string Component__Tavel_Uart::relativeName() const
{
    const std::string full = getHierarchicalName();
    const size_t dot = full.find('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

bool Component__Tavel_Uart::matchPattern(const char* pattern, const char* text)
{
    return tavelUartWildcardMatch(pattern, text);
}


// ---- bus behaviours ----

pv::Tx_Result Component__Tavel_Uart::deviceRead(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(readRule, tx, *this, 0, refusal))
        return refusal;
    return returnRegisterRead(readRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Tavel_Uart::deviceWrite(pv::WriteTransaction tx)
{
    return pv::writeRegisterAnyWidth(tx, *this);
}

// A debugger's bus access has exactly the effect of a bus access.
pv::Tx_Result Component__Tavel_Uart::deviceDebugRead(pv::ReadTransaction tx) { return ports_.device.read(tx); }

pv::Tx_Result Component__Tavel_Uart::deviceDebugWrite(pv::WriteTransaction tx) { return ports_.device.write(tx); }

// ---- data path ----

uint32_t Component__Tavel_Uart::characterBits() const { return tavelUartCharacterBits(wordLength_, stopBits_); }

void Component__Tavel_Uart::timerSet(uint32_t ticks)
{
    if (timer_ != nullptr && !unclocked_)
        timer_->getPorts().timer_control.set(ticks);
}

void Component__Tavel_Uart::timerCancel()
{
    if (timer_ != nullptr)
        timer_->getPorts().timer_control.cancel();
}

void Component__Tavel_Uart::updateBaudRate()
{
    if (ibrd_ != 0 && !unclocked_) {
        if (!ports_.divider_rate.set.isUnbound())
            ports_.divider_rate.set(kTavelUartDividerMultiplier, tavelUartDividerDivisor(ibrd_, fbrd_));
        if (enabled_)
            timerSet(characterBits());
    } else {
        timerCancel();
    }
}

uint8_t Component__Tavel_Uart::readLines()
{
    return ports_.serial_out.signalsGet.isUnbound() ? 0 : ports_.serial_out.signalsGet();
}

void Component__Tavel_Uart::setRts(bool level)
{
    uint8_t lines = readLines();
    rts_ = level;
    lines = static_cast<uint8_t>(level ? (lines | LINE_RTS) : (lines & ~LINE_RTS));
    if (!ports_.serial_out.signalsSet.isUnbound())
        ports_.serial_out.signalsSet(lines);
}

void Component__Tavel_Uart::setFifoEnable(bool on)
{
    if (on != fifoEnabled_) {
        flushFifos();
        rxFifo_->setCapacity(on ? depth_ : 1);
        txFifo_->setCapacity(on ? depth_ : 1);
    }
    fifoEnabled_ = on;
}

void Component__Tavel_Uart::flushFifos()
{
    rxFifo_->flush();
    txFifo_->flush();
    fr_ = static_cast<uint16_t>((fr_ & 0xFF97u) | 0x90u);
    setRts(true);
    ris_ &= ~(INT_RX | INT_RT);
    updateInterrupt();
}

void Component__Tavel_Uart::updateInterrupt()
{
    const bool asserted = (ris_ & imsc_) != 0;
    if (asserted == interruptLine_)
        return;
    interruptLine_ = asserted;
    if (!ports_.intr.setValue.isUnbound())
        ports_.intr.setValue(asserted ? ke::Signal::Set : ke::Signal::Clear);
}

uint32_t Component__Tavel_Uart::timerSignal()
{
    ++ticks_;
    return timerTick();
}

uint32_t Component__Tavel_Uart::timerTick()
{
    if (!enabled_)
        return 0;
    const uint8_t lines = readLines();
    fr_ = static_cast<uint16_t>((fr_ & ~(FR_DSR | FR_DCD)) | ((lines & LINE_DSR) ? FR_DSR : 0u) |
                                ((lines & LINE_DCD) ? FR_DCD : 0u));
    if (rxEnabled_ && rts_)
        receiveStep(lines);
    if (txEnabled_ && !txFifo_->empty())
        transmitStep(lines);
    return characterBits();
}

void Component__Tavel_Uart::receiveStep(uint8_t)
{
    uint16_t word;
    if (fifoEnabled_ && rxFifo_->hasRoom() && files_.inputAvailable()) {
        word = files_.readInputCharacter(inFileEscapeSequence_);
        if (word != NO_CHARACTER)
            fr_ |= FR_CTS | FR_DSR | FR_DCD;
    } else {
        word = ports_.serial_out.dataReceive.isUnbound() ? NO_CHARACTER : ports_.serial_out.dataReceive();
    }
    if (word & NO_CHARACTER) {
        if (!(fr_ & FR_RXFE)) {
            ris_ |= INT_RT;
            updateInterrupt();
        }
        return;
    }
    if (rxFifo_->hasRoom()) {
        traceCharacterIn.fire(ticks_, static_cast<unsigned char>(word), false);
        rxFifo_->push(static_cast<uint32_t>(word | fifoOverrun_));
        fr_ &= ~FR_RXFE;
        fifoOverrun_ = 0;
        if (!fifoEnabled_ || rxFifo_->count() == rxIntLevel_) {
            ris_ |= INT_RX;
            updateInterrupt();
            if (cr_ & CR_RTSEN)
                setRts(false);
        }
        if (rxFifo_->full())
            fr_ |= FR_RXFF;
    } else {
        traceCharacterIn.fire(ticks_, static_cast<unsigned char>(word), true);
        fifoOverrun_ = FIFO_OVERRUN;
        if (overrun_ == 0) {
            ris_ |= INT_OE;
            overrun_ = FIFO_OVERRUN;
            updateInterrupt();
        }
    }
    if (untimedFifos_)
        ris_ |= INT_RT;
}

void Component__Tavel_Uart::transmitStep(uint8_t lines)
{
    if (lines & LINE_CTS) {
        const uint8_t c = static_cast<uint8_t>(txFifo_->peek());
        if (!ports_.serial_out.dataTransmit.isUnbound())
            ports_.serial_out.dataTransmit(c);
        txFifo_->pop();
        fr_ &= ~FR_TXFF;
        if (!(fr_ & FR_CTS)) {
            fr_ |= FR_CTS;
            ris_ |= INT_CTS;
            updateInterrupt();
        }
        if (txFifo_->empty()) {
            fr_ &= ~FR_BUSY;
            fr_ |= FR_TXFE;
        }
        if (!fifoEnabled_ || txFifo_->count() == txIntLevel_ || untimedFifos_) {
            ris_ |= INT_TX;
            updateInterrupt();
        }
        files_.outputCharacter(c, unbufferedOutput_, shutdownOnEot_, shutdownTag_);
    } else if (fr_ & FR_CTS) {
        fr_ &= ~FR_CTS;
        ris_ |= INT_CTS;
        updateInterrupt();
    }
}

void Component__Tavel_Uart::lineCharacter(uint32_t value, bool overflow)
{
    const uint8_t c = static_cast<uint8_t>(value);
    traceCharacterOut.fire(ticks_, c, overflow);
    if (TavelUartLineBuffer::isLineCharacter(c)) {
        lineBuffer_.append(c);
        return;
    }
    if (lineBuffer_.empty())
        return;
    if (toggle_->matchingEnabled())
        toggle_->matchLine(lineBuffer_.text());
    const std::string line = lineBuffer_.cutLine();
    traceLineBufferedOut.fire(ticks_, line.c_str());
    // Emptied before the command runs, so that its own output starts a new line.
    lineBuffer_.clear();
    if (enableDc4_ && c == DC4)
        commands_.executeCommand(line);
}

void Component__Tavel_Uart::endSimulation()
{
    if (halt_)
        haltSimulation();
    else
        shutdownSimulation();
}

// ---- the helpers' host ----

void Component__Tavel_Uart::commandInfo(const std::string& text) { message(text, Info); }

void Component__Tavel_Uart::commandTransmit(uint8_t character)
{
    if (!ports_.serial_out.dataTransmit.isUnbound())
        ports_.serial_out.dataTransmit(character);
}

void Component__Tavel_Uart::commandStop() { haltSimulation(); }

nerio::r0main::NerioInstance* Component__Tavel_Uart::commandNerioInstance() { return getNerioInstance(); }

void Component__Tavel_Uart::filesError(const std::string& text) { message(text, Error); }

void Component__Tavel_Uart::filesNote(const std::string& text) { message(text, Info); }

void Component__Tavel_Uart::filesEndSimulation() { endSimulation(); }

// ---- phases ----

void Component__Tavel_Uart::onInit()
{
    commands_.init();
    static const char* const revisions[] = {"r1p3", "r1p4", "r1p5", "pelda"};
    bool known = false;
    for (const char* r : revisions)
        known = known || revision_ == r;
    if (!known)
        messagef(FatalError, "%s: revision '%s' not supported. Revision must be one of %s\n", relativeName().c_str(),
                 zv::echoText(revision_).c_str(), "r1p3, r1p4, r1p5 or pelda");

    traceCharacterIn.setName("tavel_character_in");
    traceCharacterIn.setDescription("A character was received.");
    traceCharacterIn.addField("tick", "The count of ticks from simulation start that the UART has received.", 0, 8,
                              0);
    traceCharacterIn.addField("char", "The character received.", 0, 1, 0);
    traceCharacterIn.addField("fifo_overflow", "If true, then the character was lost as the fifo was full.", 2, 1,
                              0);
    traceCharacterOut.setName("tavel_character_out");
    traceCharacterOut.setDescription("A character was written to the UART to output.");
    traceCharacterOut.addField("tick", "The count of ticks from simulation start that the UART has received.", 0, 8,
                               0);
    traceCharacterOut.addField("char", "The output character.", 0, 1, 0);
    traceCharacterOut.addField("fifo_overflow", "If true, then the character was lost as the fifo was full.", 2, 1,
                               0);
    traceLineBufferedOut.setName("tavel_line_buffered_out");
    traceLineBufferedOut.setDescription(
        "The buffered output of character_out.  The buffer is flushed when any control character is received.  The "
        "control characters do not form part of the buffer.  The buffer's size is limited to 255 characters and "
        "truncation is indicated by an appended '...'  ");
    traceLineBufferedOut.addField("tick",
                                  "The count of ticks from simulation start that the UART has received at the point "
                                  "at which it receives the control character that flushes the buffer.",
                                  0, 8, 0);
    traceLineBufferedOut.addField("buffer", "The line buffer.", 5, 0, 260);
    // The sources stay the UART's own: listed with the component trace, not
    // handed over to it.
    if (ke::TUVOBase* adaptor = getDebugAdaptor()) {
        eslapi::CAInterface* found = adaptor->ObtainInterface("ke.ComponentTrace", 0, nullptr);
        if (auto* trace = static_cast<ke::ComponentTrace*>(found)) {
            trace->registerEventSource(&traceCharacterIn);
            trace->registerEventSource(&traceCharacterOut);
            trace->registerEventSource(&traceLineBufferedOut);
        }
    }

    createCheckpointRecord();

    const bool r1p5 = revision_ == "r1p5";
    const bool small = revision_ == "r1p3" || revision_ == "r1p4";
    peldaMode_ = revision_ == "pelda";
    depth_ = small ? 16 : 32;
    periphID2_ = small ? 0x24 : (r1p5 || !known ? 0x34 : periphID2_);
    rxFifo_.reset(new TavelUartFifo(depth_));
    txFifo_.reset(new TavelUartFifo(depth_));
    files_.init();
    initChildren();
}

void Component__Tavel_Uart::onReset(int level)
{
    resetChildren(level);
    triggerTable_ = tavelUartTriggerLevels(depth_);
    ris_ = 0;
    imsc_ = 0;
    lcrH_ = 0;
    wordLength_ = 8;
    stopBits_ = 1;
    fr_ = FR_RESET;
    ifls_ = 0x12;
    rxIntLevel_ = txIntLevel_ = depth_ / 2;
    rsr_ = 0;
    overrun_ = fifoOverrun_ = 0;
    fifoEnabled_ = false;
    rxFifo_->flush();
    txFifo_->flush();
    rxFifo_->setCapacity(1);
    txFifo_->setCapacity(1);
    rts_ = true;
    interruptLine_ = false;

    TavelUartDivisors divisors;
    unclocked_ = !computeTavelUartDivisors(clockRate_, baudRate_, divisors);
    if (unclocked_)
        messagef(Error,
                 "%s: baud_rate %u is not usable: it must be non-zero and 16 * baud_rate must fit in 32 bits; the "
                 "UART runs unclocked\n",
                 relativeName().c_str(), baudRate_);
    if (uartEnable_ || peldaMode_) {
        ibrd_ = divisors.ibrd;
        fbrd_ = divisors.fbrd;
        cr_ = 0x0301;
    } else {
        ibrd_ = 0;
        fbrd_ = 0;
        cr_ = 0x0300;
    }
    if (peldaMode_) {
        setFifoEnable(true);
        lcrH_ = 0x70;
    }
    enabled_ = (cr_ & CR_UARTEN) != 0;
    txEnabled_ = (cr_ & CR_TXE) != 0;
    rxEnabled_ = (cr_ & CR_RXE) != 0;
    updateBaudRate();

    files_.openFiles(getName(), outFile_, inFile_);
    files_.resetTag();
    configureToggle();
    commands_.reset();
}

void Component__Tavel_Uart::configureToggle()
{
    ke::SimulationContext* context = getSimulationContext();
    ToggleInterface::applyToggleZULParameter(
        *toggle_, getHierarchicalName(), toggleZul_, context != nullptr ? context->getGlobalInterface() : nullptr,
        [this](const std::string& text, int severity) { message(text, severity); },
        [this] { shutdownSimulation(); });
}

void Component__Tavel_Uart::onTerminate()
{
    files_.closeFiles();
    releaseCheckpointRecord();
    terminateChildren();
}

void Component__Tavel_Uart::createCheckpointRecord()
{
    releaseCheckpointRecord();
    ke::TUVOBase* adaptor = getDebugAdaptor();
    if (adaptor == nullptr)
        return;
    checkpoint_.reset(
        new TavelUartCheckpointRecord(*this, adaptor->ObtainInterface("eslapi.CAInterface", 0, nullptr)));
    adaptor->getInterfaceRegistry().RegisterInterface(TavelUartCheckpointRecord::kInterfaceName, 0,
                                                      checkpoint_.get());
}

void Component__Tavel_Uart::releaseCheckpointRecord()
{
    // Nobody may find the record once it is gone.
    if (checkpoint_ != nullptr && getDebugAdaptor() != nullptr)
        getDebugAdaptor()->getInterfaceRegistry().UnregisterInterface(TavelUartCheckpointRecord::kInterfaceName);
    checkpoint_.reset();
}

void Component__Tavel_Uart::onDisconnect()
{
    // The character timer stops before the children let go of their ports.
    timerCancel();
    disconnectChildren();
}


ke::ComponentFactory* Tavel_Uart_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Tavel_Uart", "Qor Varnex UART(Tavel)", "SystemIP");
    return newBoardFactory<Component__Tavel_Uart>(info, Component__Tavel_Uart::debugTable, children);
}

} // namespace IoT_Velmora_NMS
