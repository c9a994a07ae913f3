#pragma once
// The stack's TCP layer, so far the entry of a port-forwarded connection
// (each is noted and its host socket closed) and of the target's segments,
// which are dumped and dropped until the proxy exists.

#include <cstdint>
#include <vector>

#include "components/network/usernet/ipv4_layer.h"

template <>
class UserNetProxy::TCP<UserNetProxy::IPv4> {
public:
    // Addresses in host byte order.
    struct forwarded_connection {
        uint32_t target_address;
        uint16_t target_port;
        uint32_t remote_address;
        uint16_t remote_port;
    };

    // A connection accepted by a port forward; takes the socket.
    void connect_forwarded(uint32_t targetAddress, uint16_t targetPort, uint32_t remoteAddress, uint16_t remotePort,
                           host_tcp_socket* socket);

    // A segment from the target; addresses in host byte order.
    void tcpin(packet_reader& reader, uint32_t source, uint32_t destination, const icmp_quote& quote);

    const std::vector<forwarded_connection>& forwarded() const { return forwarded_; }

private:
    std::vector<forwarded_connection> forwarded_;
};
