#pragma once
// The SMSC LAN91C111 ethernet controller: its register window "pvbus"
// (a 4 KiB bus slave whose device behaviours reach the register core), the
// interrupt output, the link to the host bridge ("eth", "state"), the MAC
// address, the order of reset and the hand-over of received frames to the
// simulation thread. Registers in SMSCcore, packet memory and PHY in MMU
// and PHY, the host side in HSIF.

#include "bus/pvbusslave_t.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "components/network/smsc/pkt_interface.h"
#include "components/network/smsc/smsc_91c111.h"
#include "framework/value_state_port64.h"

#include <cstdint>
#include <memory>
#include <string>

class HSIF;
class SMSCcore;
class SMSC_TUVO;

namespace ke {
class AsyncSignal;
class Params;
} // namespace ke

class SMSC : public SMSC_91C111, public PktInterface::Listener, private pv::pvbusslave_t::device_if {
public:
    static constexpr uint32_t minCacheSize = 8192;
    static constexpr uint32_t maxCacheSize = 131072;

    SMSC(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~SMSC() override;

    virtual void setMacAddress(const std::string& text);
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual void setPromiscuous(bool promiscuous) { promiscuous_ = promiscuous; }

    void packetArrived(PktInterface* interface) override;
    VirtualEthernet& virtualEthernetPort() override { return eth_; }

    // The device behaviours of the register window.
    pv::Tx_Result read(int id, pv::ReadTransaction transaction) override;
    pv::Tx_Result write(int id, pv::WriteTransaction transaction) override;
    pv::Tx_Result debugRead(int id, pv::ReadTransaction transaction) override { return read(id, transaction); }
    pv::Tx_Result debugWrite(int id, pv::WriteTransaction transaction) override { return write(id, transaction); }

    // Register effects, run inside the write that causes them.
    void softReset();
    void mmuCommand();
    void multicastChanged();
    // Stores what the host side holds in packet memory.
    void deliverReceivedFrames();
    // The control behaviours.
    void interconnect();
    void reset(int level);
    void disconnect();

    // The diagnostic log: prints nothing. A sink set here (tests) sees
    // every formatted line.
    void debugLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    typedef void (*DiagnosticSink)(const std::string& text);
    static DiagnosticSink setDiagnosticSink(DiagnosticSink sink);

    void driveInterrupt(bool active);

    SMSCcore& core() { return *core_; }
    HSIF& hostInterface() { return *hsif_; }
    bool enabled() const { return enabled_; }
    const uint8_t* macAddress() const { return mac_; }
    uint32_t cacheSize() const { return cacheSize_; }
    ke::Signal& interruptPort() { return intr_; }
    ke::ValueStatePort64& statePort() { return state_; }

private:
    unsigned remapPage(int, const pv::TransactionAttributes*, uint64_t, uint8_t) override { return 0; }
    void readParameters(const ke::Params& params);
    void onPacketReceived() { deliverReceivedFrames(); }

    bool enabled_ = false;
    bool promiscuous_ = true;
    uint32_t cacheSize_ = minCacheSize;
    bool notLan911x_ = false;
    uint8_t mac_[6];
    bool macGiven_ = false;
    uint32_t autoSeed_;

    pv::pvbusslave_t pvbus_;
    VirtualEthernet eth_;
    ke::ValueStatePort64 state_;
    std::unique_ptr<ke::AsyncSignal> packetReceived_;
    std::unique_ptr<SMSCcore> core_;
    std::unique_ptr<HSIF> hsif_;
    std::unique_ptr<SMSC_TUVO> debug_;
};
