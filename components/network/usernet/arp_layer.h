#pragma once
// The stack's ARP layer: learns the target's MAC addresses, answers for
// every address the gateway side stands for and resolves next hops.
// Addresses are in host byte order.

#include <cstddef>
#include <cstdint>
#include <map>

#include "components/network/usernet/packet_buffer.h"

class UserNetProxy::arp_layer {
public:
    // A new address beyond this replaces the oldest learned one.
    static constexpr size_t maxEntries = 256;

    arp_layer(real_world_interface* world, layer_stack* stack) : world_(world), stack_(stack) {}

    void arpin(packet_reader& reader);
    void arpout(uint16_t operation, uint32_t senderAddress, const mac_address& targetMac, uint32_t targetAddress);
    void send_request(uint32_t senderAddress, uint32_t targetAddress);
    void send_datagrams(uint32_t senderAddress, uint32_t destination, uint16_t ethertype, const packet_buffer* list,
                        size_t count);

    // Null when the address was never announced.
    const mac_address* lookup(uint32_t address) const;
    size_t size() const { return table_.size(); }

private:
    struct entry {
        mac_address mac;
        uint64_t learned;
    };
    void learn(uint32_t address, const mac_address& mac);

    real_world_interface* world_;
    layer_stack* stack_;
    std::map<uint32_t, entry> table_;
    uint64_t learnCount_ = 0;
};
