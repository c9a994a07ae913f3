#include "components/network/usernet/ethernet_layer.h"

#include "components/network/usernet/arp_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"

void UserNetProxy::ethernet_layer::etherin(const uint8_t* data, int32_t length)
{
    world_->dump_packet(data, length, "etherin");
    try {
        packet_reader reader(data, length);
        const mac_address destination = reader.read_mac();
        reader.read_mac();
        const uint16_t ethertype = reader.read16();
        if (destination != own_mac_ && !destination.is_broadcast())
            return;
        if (ethertype == 0x0800)
            stack_->ipv4().ipv4in(reader);
        else if (ethertype == 0x0806)
            stack_->arp().arpin(reader);
    } catch (const DecodingFailure&) {
        // A malformed frame is dropped; what the layers changed stays.
    }
}

void UserNetProxy::ethernet_layer::etherout(const mac_address& source, const mac_address& destination,
                                            uint16_t ethertype, const packet_buffer& payload)
{
    packet_buffer frame;
    frame.append(destination.bytes, 6);
    frame.append(source.bytes, 6);
    frame.append16(ethertype);
    frame.append(payload);
    world_->dump_packet(frame.data(), frame.length(), "etherout");
    world_->send_to_target(frame.data(), frame.length());
}
