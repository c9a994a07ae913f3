#pragma once
// The ethernet controller, the host bridge and the user-mode network wired
// as the board wires them, on the real SystemC scheduler, with a
// driver-like master on the controller's register window. Frames are sent
// and received through the controller's registers only; the simulation
// runs between the driver's passes so that frames from the network's
// worker reach the controller. Shared by the end-to-end scenarios and the
// end-to-end benchmark; frames are made with the stack tests' builder.
//
// One rig per process: the SystemC kernel is started once.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/components/network/endtoend/smsc_driver.h"

class HostBridgeComponent;
class SMSC;
class UserNet;

namespace fakeenv {
struct Environment;
}
namespace ke {
class ComponentFactory;
}
namespace sc_core {
class sc_time;
}

namespace endtoend {

using Bytes = std::vector<uint8_t>;

struct PlatformOptions {
    std::string subnet = "172.20.51.0/24";
    // The network's DNS servers and search domains; none by default.
    std::string resolverFile = "/nonexistent/resolv.conf";
    std::string ports;   // the bridge's "userNetPorts"
    std::string options; // the bridge's "userNetOptions"
    uint32_t cacheSize = 131072;
    std::string mac = "02:00:00:00:00:10";
};

class NetworkRig : private FrameSink {
public:
    explicit NetworkRig(const PlatformOptions& options = PlatformOptions());
    ~NetworkRig();
    NetworkRig(const NetworkRig&) = delete;
    NetworkRig& operator=(const NetworkRig&) = delete;

    // How long the waits below give a frame in host time. It bounds a failing
    // run only: a passing one goes on once the frames are there, and on a
    // loaded machine they can take seconds.
    static constexpr std::chrono::milliseconds hostTimeBound{10000};

    // Resets the controller, which starts the network's worker, and opens
    // the driver.
    void start();

    // Sends one frame through the controller. While no packet is free the
    // simulation and the interrupt service run (received frames go to the
    // inbox), for at most `timeout` of host time; false if still none.
    bool send(const Bytes& frame, std::chrono::milliseconds timeout = hostTimeBound);
    // Runs until the inbox holds `count` frames or `timeout` of host time
    // passed, then answers everything the inbox holds (and empties it).
    std::vector<Bytes> receive(size_t count, std::chrono::milliseconds timeout = hostTimeBound);
    // Runs for `simulated` time of the simulation (host time unbounded),
    // serving interrupts on the way; answers everything in the inbox.
    std::vector<Bytes> runFor(const sc_core::sc_time& simulated);
    // One pass: the simulation for a short simulated step, then the
    // interrupt service when the line is up; frames go to `sink` (the
    // inbox when none). Answers the frames received.
    uint32_t step();
    uint32_t step(FrameSink& sink);

    // DISCOVER, OFFER, REQUEST, ACK from the controller's MAC address;
    // answers the leased address (host byte order), 0 when the exchange
    // failed. Frames other than the server's replies stay in the inbox.
    uint32_t runDhcp(std::chrono::milliseconds timeout = hostTimeBound);
    uint32_t address() const { return address_; }
    // The router and first DNS server the lease named (0 for none).
    uint32_t gateway() const { return gateway_; }
    uint32_t dnsServer() const { return dns_; }
    // An ARP request for `address` (the gateway when 0) from the leased
    // address; answers the MAC address in the reply, empty when none came.
    // The network learns the target's MAC address from it.
    Bytes resolve(uint32_t address = 0, std::chrono::milliseconds timeout = hostTimeBound);
    // start, runDhcp and resolve: false when a step failed.
    bool bringUp();

    // An IPv4 frame from the target (its MAC and leased address unless
    // `source` is given) to the gateway's MAC.
    Bytes ipFrame(uint32_t destination, uint8_t protocol, const Bytes& payload, uint32_t source = 0) const;
    // The same carrying UDP (checksummed).
    Bytes udpFrame(uint32_t destination, uint16_t sourcePort, uint16_t destinationPort, const Bytes& data) const;

    const Bytes& mac() const { return mac_; }
    static const Bytes& gatewayMac();
    SmscDriver& driver() { return *driver_; }
    SMSC& controller() { return *smsc_; }
    HostBridgeComponent& bridge() { return *bridge_; }
    UserNet& network() { return *network_; }

    std::deque<Bytes> inbox;

private:
    void onFrame(const uint8_t* data, uint32_t length) override;
    std::vector<Bytes> takeInbox();

    std::unique_ptr<fakeenv::Environment> env_;
    std::unique_ptr<pv::pvbusmaster_t> bus_;
    std::unique_ptr<SmscDriver> driver_;
    std::unique_ptr<SMSC> smsc_;
    ke::ComponentFactory* bridgeFactory_ = nullptr;
    std::unique_ptr<HostBridgeComponent> bridge_;
    UserNet* network_ = nullptr;
    Bytes mac_;
    uint32_t address_ = 0;
    uint32_t gateway_ = 0;
    uint32_t dns_ = 0;
};

} // namespace endtoend
