/*
 * Joins the controller core to the bus, the interrupt line and a packet interface. The constructor
 * reads the parameters, builds the parts and publishes the ports; interconnect then selects the
 * interface, and reset brings up the registers and the MAC address. Bus reads and writes go to the
 * core's registers by offset. Arriving frames enter through packetArrived and are moved into the
 * core by deliverReceivedFrames. Interrupt state is worked out again after each register access
 * and each delivery pass.
 */
#include "components/network/smsc/smsc.h"

#include "bus/access_buffer.h"
#include "bus/read_transaction.h"
#include "bus/slave/slave_config_t.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "components/clocks/async_signal.h"
#include "components/network/hostbridge/link_state.h"
#include "components/network/smsc/default_mac_address.h"
#include "components/network/smsc/hsif.h"
#include "components/network/smsc/mmu.h"
#include "components/network/smsc/smsc_core.h"
#include "components/network/smsc/smsc_tuvo.h"
#include "framework/params.h"
#include "host/env_vars.h"
#include "host/text_utils.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <random>

namespace {

constexpr uint64_t windowSize = 0x1000;
constexpr pv::Tx_Result ok(1);
constexpr pv::Tx_Result abortAccess(2);

SMSC::DiagnosticSink diagnosticSink = nullptr;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

SMSC::SMSC(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : SMSC_91C111(name, context),
      autoSeed_(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)))
{
    packetReceived_.reset(new ke::AsyncSignal("SMSC::packet_received", context));
    // The default address comes first so that the parameters can replace it, and the parameters
    // come before the core, which takes cacheSize_.
    defaultMacAddress(mac_);
    readParameters(params);
    core_.reset(new SMSCcore(*this, cacheSize_));
    hsif_.reset(new HSIF(*this));

    pv::slave_config_t config;
    pvbus_.configure(context, 0, "pvbus", windowSize, this, this, false, &config, nullptr);
    publishSlavePort("pvbus", &pvbus_);
    publishSlavePort("clock", &clock_);
    publishMasterPort("intr", &intr_);
    publishPeerPort("eth", &eth_);
    publishPeerPort("state", &state_);

    packetReceived_->async_callback.signal.bind<&SMSC::onPacketReceived>(this);
    getControlPort().reset.bind<&SMSC::reset>(this);
    getControlPort().interconnect.bind<&SMSC::interconnect>(this);
    getControlPort().disconnect_.bind<&SMSC::disconnect>(this);

    debug_.reset(new SMSC_TUVO(*this, context));
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

SMSC::~SMSC()
{
    removeTUVOInterface("");
    // The interface goes before the core and the signal, because packetArrived, which it calls,
    // uses both.
    hsif_.reset();
    core_.reset();
    debug_.reset();
    packetReceived_.reset();
}

void SMSC::readParameters(const ke::Params& params)
{
    params["enabled"].getBool(enabled_);
    if (enabled_) {
        std::string text;
        // ethernet_mac is asked for only when mac_address gives no string. A disabled controller
        // looks at neither.
        if (params["mac_address"].getString(text) || params["ethernet_mac"].getString(text))
            setMacAddress(text);
    }
    bool promiscuous = promiscuous_;
    if (params["promiscuous"].getBool(promiscuous))
        setPromiscuous(promiscuous);
    uint32_t size = cacheSize_;
    if (params["cache_size"].getUInt32(size)) {
        // Below the range the page table would be empty; above it the MIR
        // bytes overflow.
        const uint32_t bounded = size < minCacheSize ? minCacheSize : size > maxCacheSize ? maxCacheSize : size;
        if (bounded != size)
            messagef(Error, "cache_size %u is outside %u to %u; %u is used", size, minCacheSize, maxCacheSize,
                     bounded);
        size = bounded;
    }
    cacheSize_ = size;
    params["not_lan911x"].getBool(notLan911x_);
}

void SMSC::setMacAddress(const std::string& text)
{
    if (text == "auto" || text == "automatic") {
        // A generator of the controller's own: the process's rand stays untouched.
        std::minstd_rand generator(autoSeed_);
        for (uint8_t& b : mac_)
            b = static_cast<uint8_t>(generator());
        // Clears the group bit and sets the locally administered bit, so the result is a valid
        // station address: 0x55 becomes 0x56.
        mac_[0] = static_cast<uint8_t>((mac_[0] & 0xFE) | 0x02);
        macGiven_ = true;
        debugLog("Ethernet: mac_address(auto generated)=%2X:%2X:%2X:%2X:%2X:%2X", mac_[0], mac_[1], mac_[2], mac_[3],
                 mac_[4], mac_[5]);
        return;
    }
    // Each byte takes up to two hex digits and then skips one character that is not a hex digit,
    // so "02:00:5e", "02005e" and "2:0:5e" read alike. When the text runs out early, the remaining
    // bytes keep their earlier values.
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        uint32_t value = 0;
        for (int digits = 0; digits < 2 && at < text.size() && hexDigit(text[at]) >= 0; ++digits)
            value = value * 16 + static_cast<uint32_t>(hexDigit(text[at++]));
        mac_[i] = static_cast<uint8_t>(value);
        if (at >= text.size())
            break;
        if (hexDigit(text[at]) < 0)
            ++at;
    }
    macGiven_ = true;
    debugLog("Ethernet: mac_address(specified)=%02x:%02x:%02x:%02x:%02x:%02x", mac_[0], mac_[1], mac_[2], mac_[3],
             mac_[4], mac_[5]);
}

void SMSC::debugLog(const char* format, ...)
{
    // Without a sink nothing is formatted. With one, text beyond 255 characters is cut off.
    if (diagnosticSink == nullptr)
        return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    diagnosticSink(text);
}

SMSC::DiagnosticSink SMSC::setDiagnosticSink(DiagnosticSink sink)
{
    // The sink is shared by all controllers of the process; the caller gets the previous one back
    // and can restore it.
    DiagnosticSink previous = diagnosticSink;
    diagnosticSink = sink;
    return previous;
}

void SMSC::driveInterrupt(bool active) { intr_.setValue(active ? ke::Signal::Set : ke::Signal::Clear); }

void SMSC::interconnect()
{
    std::string value;
    std::string name = enabled_ ? "vep" : "none";
    std::string arguments;
    // The variable overrides the choice made from enabled_. The split is at the first colon, so
    // "pipe:localhost:5000" gives the name pipe and the arguments localhost:5000.
    if (ke::getEnvVar("ZOLVAR_SMSC_INTERFACE", value, true)) {
        const std::size_t colon = value.find(':');
        name = colon == std::string::npos ? value : value.substr(0, colon);
        arguments = colon == std::string::npos ? value : value.substr(colon + 1);
        if (name != "pipe" && name != "none" && name != "vep") {
            message("ZOLVAR_SMSC_INTERFACE=" + zv::echoText(value) +
                        " names no packet interface (pipe, none, vep); none is used",
                    Warning);
            name = "none";
        }
    }
    hsif_->selectInterface(name, arguments, promiscuous_);
}

// Resets the core in two parts with the interface between them, then settles the MAC address. The
// address comes last because the bridge may replace it, and both the core's registers and the
// interface must get the final one.
void SMSC::reset(int)
{
    core_->resetPhyAndMemory();
    hsif_->reset();
    core_->resetRegisters();
    core_->finishReset();
    if (hsif_->isVirtualEthernet() && !state_.getValue.isUnbound()) {
        state_.setValue(LinkState::MacAddress);
        const uint64_t value = state_.getValue();
        // Zero means the bridge has no address to give, and the present one stays.
        if (value != 0) {
            // The lowest byte comes first: 0x665544332211 gives 11:22:33:44:55:66.
            for (int i = 0; i < 6; ++i)
                mac_[i] = static_cast<uint8_t>(value >> (8 * i));
            if (macGiven_)
                debugLog("Ethernet: override mac_address with %02x:%02x:%02x:%02x:%02x:%02x", mac_[0], mac_[1],
                         mac_[2], mac_[3], mac_[4], mac_[5]);
        }
        state_.setValue(LinkState::Worker);
        state_.setValue(LinkState::StartWorker);
    }
    for (uint32_t i = 0; i < 6; ++i)
        core_->writeByte(SMSCcore::iaIndex + i, mac_[i]);
    hsif_->setMacAddress(mac_);
}

void SMSC::disconnect() { hsif_->disconnect(); }

// Runs just the first step of reset; the packet interface is not called from here.
void SMSC::softReset() { core_->resetPhyAndMemory(); }

void SMSC::mmuCommand() { core_->mmu().runCommand(); }

// The interface gets the whole table again, read back from the core, not just the changed byte.
void SMSC::multicastChanged()
{
    uint8_t table[8];
    core_->multicastTable(table);
    hsif_->setMulticastTable(table);
}

void SMSC::packetArrived(PktInterface*)
{
    // A bridge frame is valid only during this call, so it is delivered now. Other interfaces may
    // call from their own thread, which must not touch the core, so they only raise the signal.
    if (hsif_->isVirtualEthernet())
        deliverReceivedFrames();
    else
        packetReceived_->signal();
}

// Moves waiting frames into the core until none is left or the core has no room, then updates the
// interrupt once for the whole pass.
void SMSC::deliverReceivedFrames()
{
    while (hsif_->hasFrame()) {
        const uint32_t length = hsif_->frameLength();
        if (length > MMU::maxFrameLength) {
            // Its byte count would not fit the packet: drop it, whatever the
            // interface, or it would block every frame behind it.
            hsif_->releaseFrame(hsif_->takeFrame());
            continue;
        }
        if (!core_->canReceive(length)) {
            // Without room, a bridge frame is dropped because it cannot outlive the call. A frame
            // of another interface stays queued for a later pass.
            if (hsif_->isVirtualEthernet())
                hsif_->releaseFrame(hsif_->takeFrame());
            break;
        }
        ReceivedFrame* frame = hsif_->takeFrame();
        if (frame == nullptr)
            break;
        core_->receive(frame->length, frame->status, frame->bytes);
        // Released only after the core has taken the bytes, which belong to the frame.
        hsif_->releaseFrame(frame);
    }
    core_->updateInterrupt();
}

pv::Tx_Result SMSC::read(int, pv::ReadTransaction transaction)
{
    const int32_t size = transaction.record->accessSize;
    // accessSize is a power of two exponent: 2 means 4 bytes. Values outside 0 to 7 give width 0,
    // which ends in an abort below.
    const uint32_t width = size >= 0 && size < 8 ? 1u << size : 0;
    // Keeps the low 12 bits, so address 0x12064 selects offset 0x064.
    const uint32_t offset = static_cast<uint32_t>(transaction.address & (windowSize - 1));
    uint32_t value = 0;
    // A disabled controller reads as 0 at every offset.
    if (enabled_) {
        const bool handled = core_->readRegister(offset, width, value);
        core_->updateInterrupt();
        if (!handled) {
            // With notLan911x_ set, these two offsets answer with fixed values where the core
            // handles no register; other unhandled offsets abort.
            if (notLan911x_ && offset == 0x64)
                value = 0xFFFFFFFF;
            else if (notLan911x_ && offset == 0x84)
                value = 0;
            else
                return abortAccess;
        }
    }
    switch (width) {
    case 1:
        return transaction.setReturnData8(static_cast<uint8_t>(value));
    case 2:
        return transaction.setReturnData16(static_cast<uint16_t>(value));
    case 4:
        return transaction.setReturnData32(value);
    default:
        return abortAccess;
    }
}

pv::Tx_Result SMSC::write(int, pv::WriteTransaction transaction)
{
    const int32_t size = transaction.record->accessSize;
    const uint32_t width = size >= 0 && size < 8 ? 1u << size : 0;
    // Checked before enabled_, so a bad width aborts even on a disabled controller, while a good
    // write to it is accepted and dropped.
    if (width != 1 && width != 2 && width != 4)
        return abortAccess;
    if (!enabled_)
        return ok;
    const uint8_t* data = transaction.record->data;
    uint32_t value = 0;
    // The lowest address holds the lowest byte: bytes 34 12 make 0x1234.
    for (uint32_t k = 0; k < width; ++k)
        value |= uint32_t(data[k]) << (8 * k);
    const uint32_t offset = static_cast<uint32_t>(transaction.address & (windowSize - 1));
    const bool handled = core_->writeRegister(offset, width, value);
    // Runs before the result is returned, so the interrupt line is current even after a refused
    // write.
    core_->updateInterrupt();
    return handled ? ok : abortAccess;
}
