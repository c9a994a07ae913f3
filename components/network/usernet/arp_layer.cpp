#include "components/network/usernet/arp_layer.h"

#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"

void UserNetProxy::arp_layer::learn(uint32_t address, const mac_address& mac)
{
    auto found = table_.find(address);
    if (found == table_.end() && table_.size() >= maxEntries) {
        auto oldest = table_.begin();
        for (auto it = table_.begin(); it != table_.end(); ++it) {
            if (it->second.learned < oldest->second.learned)
                oldest = it;
        }
        table_.erase(oldest);
    }
    table_[address] = {mac, ++learnCount_};
}

const UserNetProxy::mac_address* UserNetProxy::arp_layer::lookup(uint32_t address) const
{
    auto found = table_.find(address);
    return found == table_.end() ? nullptr : &found->second.mac;
}

void UserNetProxy::arp_layer::arpin(packet_reader& reader)
{
    world_->dump_packet(reader.position, reader.remaining, "arpin");
    const uint16_t hardwareType = reader.read16();
    const uint16_t protocolType = reader.read16();
    const uint8_t hardwareLength = reader.read8();
    const uint8_t protocolLength = reader.read8();
    if (hardwareType != 1 || hardwareLength != 6 || protocolType != 0x0800 || protocolLength != 4)
        return;
    const uint16_t operation = reader.read16();
    const mac_address senderMac = reader.read_mac();
    const uint32_t senderAddress = reader.read32();
    reader.read_mac();
    const uint32_t targetAddress = reader.read32();
    learn(senderAddress, senderMac);
    if (operation != 1)
        return;
    const address_class kind = stack_->ipv4().classify(targetAddress);
    if (kind == Outside || kind == Service)
        arpout(2, targetAddress, senderMac, senderAddress);
}

void UserNetProxy::arp_layer::arpout(uint16_t operation, uint32_t senderAddress, const mac_address& targetMac,
                                     uint32_t targetAddress)
{
    ethernet_layer& ethernet = stack_->ethernet();
    packet_buffer packet;
    packet.append16(1);
    packet.append16(0x0800);
    packet.append8(6);
    packet.append8(4);
    packet.append16(operation);
    packet.append(ethernet.own_address().bytes, 6);
    packet.append32(senderAddress);
    packet.append(targetMac.bytes, 6);
    packet.append32(targetAddress);
    world_->dump_packet(packet.data(), packet.length(), "arpout");
    ethernet.etherout(ethernet.own_address(), targetMac, 0x0806, packet);
}

void UserNetProxy::arp_layer::send_request(uint32_t senderAddress, uint32_t targetAddress)
{
    mac_address broadcast;
    std::memcpy(broadcast.bytes, broadcast_mac, 6);
    arpout(1, senderAddress, broadcast, targetAddress);
}

void UserNetProxy::arp_layer::send_datagrams(uint32_t senderAddress, uint32_t destination, uint16_t ethertype,
                                             const packet_buffer* list, size_t count)
{
    ethernet_layer& ethernet = stack_->ethernet();
    mac_address to;
    if (stack_->ipv4().classify(destination) == Broadcast) {
        std::memcpy(to.bytes, broadcast_mac, 6);
    } else if (const mac_address* known = lookup(destination)) {
        to = *known;
    } else {
        // No queue: the target's own retries find the table filled.
        send_request(senderAddress, destination);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        ethernet.etherout(ethernet.own_address(), to, ethertype, list[i]);
}
