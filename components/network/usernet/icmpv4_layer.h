#pragma once
// The stack's ICMP layer: answers echo requests to the gateway side's own
// addresses, tells the target the outside cannot be pinged, and sends the
// errors the other layers ask for. Addresses are in host byte order.

#include <cstdint>

#include "components/network/usernet/packet_buffer.h"

class UserNetProxy::icmpv4_layer {
public:
    // Error kinds: time exceeded, host unreachable, protocol unreachable.
    enum error_kind { TimeExceeded = 0, HostUnreachable = 1, ProtocolUnreachable = 2 };

    icmpv4_layer(real_world_interface* world, layer_stack* stack) : world_(world), stack_(stack) {}

    void icmpv4in(packet_reader& reader, uint32_t source, uint32_t destination, const icmp_quote& quote);
    // An error about the quoted datagram, to its source.
    void icmpv4out(int kind, const icmp_quote& quote, uint32_t source);
    // Completes the checksum of a built message and sends it.
    void icmpv4out(packet_buffer& message, uint32_t source, uint32_t destination);

private:
    real_world_interface* world_;
    layer_stack* stack_;
};
