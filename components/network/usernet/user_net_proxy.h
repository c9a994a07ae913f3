#pragma once
// The user-mode network's namespace class: its constants (the broadcast
// ethernet address, the table of the DHCP options its server offers with
// the rule that turns a client's parameter request list into the reply's
// options) and the declarations of its host sockets, world interface and
// protocol layers, each defined in its own header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/network/usernet/dhcp_option_writer.h"

class UserNetProxy {
public:
    class socket_callback_receiver;
    class host_tcp_socket;
    class host_udp_socket;
    class real_world_interface;
    class layer_stack;
    class packet_buffer;
    struct packet_reader;
    struct mac_address;
    struct DecodingFailure {};
    class ethernet_layer;
    class arp_layer;
    class ipv4_layer;
    class icmpv4_layer;
    class dhcpv4_server;
    struct icmp_quote;
    struct dhcp_lease;
    enum address_class { Outside = 0, Broadcast = 1, Service = 2, Client = 3 };
    // The network tag of the transport layers.
    struct IPv4 {};
    template <class Network>
    class TCP;
    template <class Network>
    class UDP;

    struct DhcpOptionEntry {
        uint32_t code;
        void (DhcpOptionWriter::*write)(std::vector<uint8_t>& data) const;
    };

    static constexpr size_t dhcpOptionCount = 5;
    // ff:ff:ff:ff:ff:ff.
    static const uint8_t broadcast_mac[6];
    // Codes 1, 3, 6, 28, 119, in the order the reply carries them.
    static const DhcpOptionEntry dhcp_option_table[dhcpOptionCount];

    // The mask of requested table entries (bit i: entry i) of a parameter
    // request list option (code 55) at `option`, of which `available`
    // octets lie in the packet. Reads at most the option's own length and
    // never past `available`; unknown and repeated codes change nothing.
    static uint32_t requestedOptionMask(const uint8_t* option, size_t available);

    // Appends, for every entry whose bit is set, in table order, its code,
    // length and data as `server` writes them. Data beyond 255 octets
    // continues in further options of the same code.
    static void appendRequestedOptions(uint32_t mask, const DhcpOptionWriter& server, std::vector<uint8_t>& reply);
};
