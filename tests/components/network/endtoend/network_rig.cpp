/*
 * Builds the controller, bridge and user-mode network, then plays a small DHCP, ARP and IPv4
 * client through the driver. The waiting calls all turn on step(), which advances the simulation
 * and lets the driver hand received frames to onFrame(), which queues them in the inbox. Callers
 * either drain that queue whole or, as runDhcp() and resolve() do, pick out their own reply and
 * leave the rest. start() comes first, then runDhcp(), whose lease supplies the addresses that
 * resolve(), ipFrame() and udpFrame() use by default.
 */
#include "tests/components/network/endtoend/network_rig.h"

#include "tests/gen/scheduler_test_support.h"

#include <stdexcept>

#include "components/network/hostbridge/host_bridge_component.h"
#include "components/network/hostbridge/host_bridge_component_factory.h"
#include "components/network/smsc/smsc.h"
#include "components/network/usernet/user_net.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "tests/components/network/usernet/stack_rig.h"
#include "tests/framework/fake_environment.h"

namespace endtoend {

namespace {

using Clock = std::chrono::steady_clock;

vyt::scheduler_mapping* scheduler()
{
    // The static keeps the first result for the whole process, a null one included: after a failed
    // start every later rig throws too.
    static vyt::scheduler_mapping* mapping = vyt_test::start_scheduler();
    return mapping;
}

// A short simulated step between the driver's passes: long enough for the
// kernel to serve the worker's hand-over, short enough to keep simulated
// time meaningless.
const sc_core::sc_time stepTime(10, sc_core::SC_NS);

// The DHCP client's messages: BOOTREQUEST with the controller's MAC, the
// magic cookie, option 53 and `extra`.
Bytes dhcpRequest(const Bytes& mac, uint8_t type, uint32_t xid, const Bytes& extra)
{
    Bytes m = {1, 1, 6, 0};
    stacktest::be32(m, xid);
    // Pads with zeros from byte 8 to 27, so the client hardware address lands at offset 28. The
    // second resize, to 236, zeroes the rest of the fixed part and puts the cookie at 236 and the
    // first option at 240.
    m.resize(28);
    m.insert(m.end(), mac.begin(), mac.end());
    m.resize(236);
    m.insert(m.end(), {99, 130, 83, 99, 53, 1, type});
    m.insert(m.end(), extra.begin(), extra.end());
    m.push_back(255);
    return m;
}

// What the server's reply says.
struct DhcpReply {
    uint8_t type = 0; // option 53; 0 when the frame is no reply to the request
    uint32_t offered = 0;
    uint32_t serverId = 0;
    uint32_t router = 0;
    uint32_t dns = 0;
};

DhcpReply dhcpReply(const Bytes& frame, uint32_t xid)
{
    DhcpReply r;
    const size_t udpAt = 14 + 20;
    // The offsets assume an IPv4 header without options: Ethernet 14 + IP 20 puts UDP at 34 and
    // the DHCP message at 42. The size test asks for 282 bytes, so the fixed part and the cookie
    // can be read without further checks.
    if (frame.size() < udpAt + 8 + 240 || stacktest::get16(frame, 12) != 0x0800 || frame.at(23) != 17 ||
        stacktest::get16(frame, udpAt) != 67 || stacktest::get16(frame, udpAt + 2) != 68)
        return r;
    const size_t m = udpAt + 8;
    if (frame.at(m) != 2 || stacktest::get32(frame, m + 4) != xid)
        return r;
    r.offered = stacktest::get32(frame, m + 16);
    // Walks the options as code, length, value. The loop condition ensures the length byte is
    // inside the frame, and the check below does the same for the value. Code 0 is padding without
    // a length byte, so it advances by one only.
    for (size_t at = m + 240; at + 1 < frame.size() && frame[at] != 255;) {
        if (frame[at] == 0) {
            ++at;
            continue;
        }
        const size_t length = frame[at + 1];
        if (at + 2 + length > frame.size())
            break;
        // Router and DNS options may list several addresses; only the first is kept, and a value
        // shorter than four bytes counts as none.
        const uint32_t first = length >= 4 ? stacktest::get32(frame, at + 2) : 0;
        switch (frame[at]) {
        case 53:
            r.type = length == 1 ? frame[at + 2] : 0;
            break;
        case 54:
            r.serverId = first;
            break;
        case 3:
            r.router = first;
            break;
        case 6:
            r.dns = first;
            break;
        default:
            break;
        }
        at += 2 + length;
    }
    return r;
}

} // namespace

const Bytes& NetworkRig::gatewayMac()
{
    static const Bytes mac(UserNet::gatewayMac, UserNet::gatewayMac + 6);
    return mac;
}

NetworkRig::NetworkRig(const PlatformOptions& options) : env_(new fakeenv::Environment())
{
    vyt::scheduler_mapping* mapping = scheduler();
    if (mapping == nullptr)
        throw std::runtime_error("the SystemC scheduler could not be started");
    env_->registry.components["scheduler"] = mapping;

    ke::Params controllerParams;
    controllerParams["enabled"] = "true";
    controllerParams["mac_address"] = options.mac;
    controllerParams["cache_size"] = std::to_string(options.cacheSize);
    smsc_.reset(new SMSC("board.smsc_91c111", &env_->context, controllerParams));

    ke::Params bridgeParams;
    bridgeParams["userNetworking"] = "true";
    bridgeParams["userNetSubnet"] = options.subnet;
    bridgeParams["userNetPorts"] = options.ports;
    bridgeParams["userNetOptions"] = options.options;
    bridgeFactory_ = HostBridgeComponentFactory::create();
    bridge_.reset(static_cast<HostBridgeComponent*>(
        bridgeFactory_->instantiate("board.hostbridge", &env_->context, bridgeParams)));

    smsc_->virtualEthernetPort().connect(*bridge_->findPort("eth"));
    smsc_->statePort().connect(*bridge_->findPort("state"));

    bus_.reset(new pv::pvbusmaster_t());
    bus_->init(0, "driver", nullptr, nullptr);
    bus_->connect(*smsc_->findPort("pvbus"));
    driver_.reset(new SmscDriver(*bus_));
    smsc_->interruptPort().connect(driver_->interruptInput());

    bridge_->getControlPort().configure(ke::Params());
    // Taken only after configure() on the bridge. The pointer is borrowed: the rig never deletes
    // it, and it is not to be used once the bridge is torn down.
    network_ = dynamic_cast<UserNet*>(bridge_->backend());
    if (network_ == nullptr)
        throw std::runtime_error("the host bridge built no user-mode network");
    network_->setResolverFile(options.resolverFile);
    smsc_->getControlPort().interconnect();
    mac_.assign(smsc_->macAddress(), smsc_->macAddress() + 6);
}

NetworkRig::~NetworkRig()
{
    // The worker stops with the back end, before the controller goes.
    bridge_->getControlPort().terminate();
    bus_->disconnectAll();
    // The bridge goes before the factory that made it is released. The driver, whose interrupt
    // input the controller is connected to, outlives the controller: it goes with the members, and
    // before the bus it was built on, because bus_ is declared ahead of it.
    bridge_.reset();
    bridgeFactory_->release();
    smsc_.reset();
}

void NetworkRig::start()
{
    smsc_->getControlPort().reset(0);
    mac_.assign(smsc_->macAddress(), smsc_->macAddress() + 6);
    driver_->open();
}

void NetworkRig::onFrame(const uint8_t* data, uint32_t length) { inbox.emplace_back(data, data + length); }

uint32_t NetworkRig::step() { return step(*this); }

uint32_t NetworkRig::step(FrameSink& sink)
{
    sc_core::sc_start(stepTime);
    if (!driver_->interruptPending())
        return 0;
    return driver_->service(sink);
}

bool NetworkRig::send(const Bytes& frame, std::chrono::milliseconds timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (!driver_->transmit(frame)) {
        // An empty or oversized frame fails at once, since waiting for a free packet could not
        // help it. The transmit comes before the clock check, so even a zero timeout gets one
        // attempt.
        if (frame.empty() || frame.size() > SmscDriver::maxFrame || Clock::now() >= end)
            return false;
        step();
    }
    return true;
}

std::vector<Bytes> NetworkRig::takeInbox()
{
    std::vector<Bytes> out(std::make_move_iterator(inbox.begin()), std::make_move_iterator(inbox.end()));
    // Moving the frames out leaves emptied entries in the deque; without the clear they would
    // count towards the next receive().
    inbox.clear();
    return out;
}

std::vector<Bytes> NetworkRig::receive(size_t count, std::chrono::milliseconds timeout)
{
    // Frames already queued count, so the loop may not step at all. The result can hold more than
    // `count` frames, or fewer after a timeout, so callers check its size.
    const Clock::time_point end = Clock::now() + timeout;
    while (inbox.size() < count && Clock::now() < end)
        step();
    return takeInbox();
}

std::vector<Bytes> NetworkRig::runFor(const sc_core::sc_time& simulated)
{
    const sc_core::sc_time end = sc_core::sc_time_stamp() + simulated;
    while (sc_core::sc_time_stamp() < end)
        step();
    return takeInbox();
}

uint32_t NetworkRig::runDhcp(std::chrono::milliseconds timeout)
{
    const uint32_t xid = 0x5EED0001u;
    // Sends one message and returns the first reply with the transaction id and a message type,
    // whatever that type is; the caller judges it. A refusal therefore ends the wait early, while
    // a timeout leaves type 0. Sending and waiting each get the full timeout.
    auto exchange = [&](uint8_t type, const Bytes& extra) {
        const Bytes message = dhcpRequest(mac_, type, xid, extra);
        DhcpReply reply;
        // Built without ipFrame(), which would replace a source of 0 with the leased address and
        // address the frame to the gateway's MAC instead of broadcast.
        if (!send(stacktest::ether(stacktest::broadcastMac, mac_, 0x0800,
                                   stacktest::ipv4(0, 0xFFFFFFFFu, 17,
                                                   stacktest::udp(0, 0xFFFFFFFFu, 68, 67, message)))))
            return reply;
        const Clock::time_point end = Clock::now() + timeout;
        for (;;) {
            for (auto it = inbox.begin(); it != inbox.end(); ++it) {
                reply = dhcpReply(*it, xid);
                if (reply.type != 0) {
                    inbox.erase(it);
                    return reply;
                }
            }
            if (Clock::now() >= end)
                return reply;
            step();
        }
    };
    // Option 55 with four entries asks for the subnet mask (1), router (3), DNS servers (6) and
    // domain name (15).
    const DhcpReply offer = exchange(1, {55, 4, 1, 3, 6, 15});
    if (offer.type != 2 || offer.offered == 0)
        return 0;
    Bytes request = {50, 4};
    stacktest::be32(request, offer.offered);
    request.insert(request.end(), {54, 4});
    stacktest::be32(request, offer.serverId);
    const DhcpReply ack = exchange(3, request);
    if (ack.type != 5 || ack.offered != offer.offered)
        return 0;
    // The lease is stored only after an ACK for the offered address, so a failed exchange leaves
    // the earlier values as they were. Router and DNS server fall back to the offer when the ACK
    // omits them.
    address_ = ack.offered;
    gateway_ = ack.router != 0 ? ack.router : offer.router;
    dns_ = ack.dns != 0 ? ack.dns : offer.dns;
    return address_;
}

Bytes NetworkRig::resolve(uint32_t address, std::chrono::milliseconds timeout)
{
    if (address == 0)
        address = gateway_;
    if (!send(stacktest::ether(stacktest::broadcastMac, mac_, 0x0806,
                               stacktest::arp(1, mac_, address_, Bytes(6, 0), address))))
        return Bytes();
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        for (auto it = inbox.begin(); it != inbox.end(); ++it) {
            const Bytes& f = *it;
            // An ARP reply takes 14 + 28 = 42 bytes: operation at 20 (2 is a reply), sender MAC at
            // 22, sender address at 28.
            if (f.size() >= 42 && stacktest::get16(f, 12) == 0x0806 && stacktest::get16(f, 20) == 2 &&
                stacktest::get32(f, 28) == address) {
                // Copied before the erase, which invalidates `f`.
                Bytes mac(f.begin() + 22, f.begin() + 28);
                inbox.erase(it);
                return mac;
            }
        }
        if (Clock::now() >= end)
            return Bytes();
        step();
    }
}

bool NetworkRig::bringUp()
{
    start();
    // The order matters: resolve() without an argument asks for the gateway that the lease named,
    // and sends from the leased address.
    return runDhcp() != 0 && !resolve().empty();
}

Bytes NetworkRig::ipFrame(uint32_t destination, uint8_t protocol, const Bytes& payload, uint32_t source) const
{
    return stacktest::ether(gatewayMac(), mac_, 0x0800,
                            stacktest::ipv4(source != 0 ? source : address_, destination, protocol, payload));
}

Bytes NetworkRig::udpFrame(uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                           const Bytes& data) const
{
    // The UDP checksum covers the IP source address, so both calls must use the same one: address_
    // here, and ipFrame()'s default, which is also address_.
    return ipFrame(destination, 17, stacktest::udp(address_, destination, sourcePort, destinationPort, data));
}

} // namespace endtoend
