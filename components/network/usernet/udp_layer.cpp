#include "components/network/usernet/udp_layer.h"

#include <algorithm>

#include "components/network/usernet/dhcpv4_server.h"
#include "components/network/usernet/host_udp_socket.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"

#include <arpa/inet.h>

using usernet_checksum::transport_checksum;
using UdpLayer = UserNetProxy::UDP<UserNetProxy::IPv4>;

UdpLayer::UDP(real_world_interface* world, layer_stack* stack, uint32_t offload)
    : world_(world), stack_(stack), sendWhole_((offload & 8u) != 0)
{
}

UdpLayer::~UDP()
{
    // Each flow erases itself from the map and closes its socket.
    while (!flows_.empty())
        delete flows_.begin()->second;
}

const UdpLayer::connection* UdpLayer::flow(uint32_t address, uint16_t port) const
{
    auto found = flows_.find({address, port});
    return found == flows_.end() ? nullptr : found->second;
}

void UdpLayer::udpin(packet_reader& reader, uint32_t source, uint32_t destination)
{
    world_->dump_packet(reader.position, reader.remaining, "udpin");
    const uint8_t* segment = reader.position;
    const int32_t n = reader.remaining;
    const uint16_t sourcePort = reader.read16();
    const uint16_t destinationPort = reader.read16();
    const uint16_t length = reader.read16();
    const uint16_t checksum = reader.read16();
    if (length > n || length < 8)
        return;
    reader.limit(length - 8);
    if (checksum != 0 && transport_checksum(source, destination, 17, segment, length) != 0)
        return;

    ipv4_layer& ip = stack_->ipv4();
    const address_class kind = ip.classify(destination);
    bool viaAlias = false;
    if (kind != Outside) {
        if (sourcePort == 68 && destinationPort == 67 && (kind == Broadcast || destination == ip.gateway())) {
            stack_->dhcp().dhcpv4in(reader, source, destination);
            return;
        }
        if (destinationPort != 53)
            return;
        uint32_t server = 0;
        if (!ip.real_dns_for(destination, server))
            return;
        destination = server;
        viaAlias = true;
    } else if ((destination >> 24) == 0) {
        // The host would take 0.0.0.0/8 as itself.
        return;
    }

    auto found = flows_.find({source, sourcePort});
    connection* flow = nullptr;
    if (found != flows_.end()) {
        flow = found->second;
    } else {
        if (flows_.size() >= maxFlows)
            evict_idlest();
        flow = new connection(this, source, sourcePort, viaAlias);
        flows_.emplace(flow_key{source, sourcePort}, flow);
    }
    flow->send(destination, destinationPort, reader.position, reader.remaining, viaAlias);
}

void UdpLayer::evict_idlest()
{
    auto idlest = flows_.begin();
    for (auto it = flows_.begin(); it != flows_.end(); ++it) {
        if (it->second->last_activity < idlest->second->last_activity)
            idlest = it;
    }
    if (idlest != flows_.end())
        delete idlest->second;
}

void UdpLayer::udpout(uint32_t source, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                      const uint8_t* data, int32_t length)
{
    packet_buffer datagram;
    datagram.append16(sourcePort);
    datagram.append16(destinationPort);
    datagram.append16(static_cast<uint16_t>(length + 8));
    datagram.append16(0);
    datagram.append(data, length);
    datagram.put16(6, transport_checksum(source, destination, 17, datagram.data(), datagram.length()));
    world_->dump_packet(datagram.data(), datagram.length(), "udpout");
    stack_->ipv4().ipv4out(source, destination, 17, datagram, !sendWhole_);
}

UdpLayer::connection::connection(UDP* owner, uint32_t targetAddress, uint16_t targetPort, bool dnsFlow)
    : layer(owner), target_address(targetAddress), target_port(targetPort), dns_flow(dnsFlow)
{
    last_activity = layer->world_->current_time();
    socket = layer->world_->open_udp_socket(this);
}

UdpLayer::connection::~connection()
{
    layer->flows_.erase({target_address, target_port});
    delete socket;
}

void UdpLayer::connection::send(uint32_t destination, uint16_t port, const uint8_t* data, int32_t length,
                                bool viaAlias)
{
    std::vector<uint32_t>& known = viaAlias ? aliased_servers : peers;
    if (std::find(known.begin(), known.end(), destination) == known.end()) {
        if (viaAlias || known.size() < maxPeers) {
            known.push_back(destination);
        } else {
            known[next_peer] = destination;
            next_peer = (next_peer + 1) % maxPeers;
        }
    }
    if (socket != nullptr)
        socket->send_to(htonl(destination), port, data, length);
    last_activity = layer->world_->current_time();
}

void UdpLayer::connection::on_readable(bool)
{
    std::vector<uint8_t>& buffer = layer->receiveBuffer_;
    if (buffer.size() < 65536)
        buffer.resize(65536);
    uint32_t peer = 0;
    uint16_t port = 0;
    const int32_t m = socket != nullptr ? socket->receive_from(peer, port, buffer.data(), 65536) : 0;
    if (m <= 0)
        return;
    peer = ntohl(peer);
    ipv4_layer& ip = layer->stack_->ipv4();
    uint32_t from = peer;
    if (dns_flow || std::find(aliased_servers.begin(), aliased_servers.end(), peer) != aliased_servers.end()) {
        // Replies of the host's DNS servers come from their aliases; a DNS
        // flow takes nothing else.
        if (!ip.dns_alias_for(peer, from))
            return;
    } else if (std::find(peers.begin(), peers.end(), peer) == peers.end()) {
        return;
    }
    packet_buffer datagram;
    datagram.append16(port);
    datagram.append16(target_port);
    datagram.append16(static_cast<uint16_t>(m + 8));
    datagram.append16(0);
    datagram.append(buffer.data(), m);
    datagram.put16(6, transport_checksum(from, target_address, 17, datagram.data(), datagram.length()));
    layer->world_->dump_packet(datagram.data(), datagram.length(), "udpout");
    ip.ipv4out(from, target_address, 17, datagram, !layer->sendWhole_);
    last_activity = layer->world_->current_time();
}

void UdpLayer::connection::on_timer()
{
    if (layer->world_->current_time() >= last_activity + idleLimit)
        delete this;
}
