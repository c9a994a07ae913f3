#pragma once
// The stack's IPv4 layer: the address plan (one router with a few service
// addresses), checks and reassembly of the target's datagrams, dispatch to
// ICMP, TCP and UDP, and building and fragmenting datagrams towards the
// target. Addresses are in host byte order.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "components/network/usernet/packet_buffer.h"

// The first bytes of a received datagram (header and 64 payload bytes)
// that an ICMP error quotes.
struct UserNetProxy::icmp_quote {
    static constexpr int32_t capacity = 124;
    uint8_t bytes[capacity] = {};
    int32_t count = 0;

    icmp_quote() = default;
    icmp_quote(const uint8_t* data, int32_t n)
    {
        count = n < 0 ? 0 : (n > capacity ? capacity : n);
        std::memcpy(bytes, data, static_cast<size_t>(count));
    }
};

class UserNetProxy::ipv4_layer {
public:
    // Reassemblies collected at once; the oldest is abandoned beyond it.
    static constexpr size_t maxReassemblies = 16;

    ipv4_layer(real_world_interface* world, layer_stack* stack) : world_(world), stack_(stack) {}
    ipv4_layer(const ipv4_layer&) = delete;
    ipv4_layer& operator=(const ipv4_layer&) = delete;
    ~ipv4_layer();

    // Network (host bits cleared) and prefix 1..29.
    void set_subnet(uint32_t network, int32_t prefix);
    void add_dns_server(uint32_t address);

    address_class classify(uint32_t address) const;
    bool real_dns_for(uint32_t alias, uint32_t& server) const;
    bool dns_alias_for(uint32_t server, uint32_t& alias) const;
    bool dns_alias_at(size_t index, uint32_t& alias) const;

    void ipv4in(packet_reader& reader);
    void ipv4out(uint32_t source, uint32_t destination, uint8_t protocol, const packet_buffer& payload,
                 bool mayFragment);

    uint32_t network() const { return network_; }
    int32_t prefix() const { return prefix_; }
    uint32_t broadcast() const { return broadcast_; }
    uint32_t netmask() const { return netmask_; }
    uint32_t size() const { return size_; }
    uint32_t gateway() const { return broadcast_ - 1; }
    // Where port-forwarded connections from the host's loopback come from.
    uint32_t host_alias() const { return broadcast_ - 2; }
    uint32_t next_service_address() const { return nextService_; }
    const std::vector<uint32_t>& dns_servers() const { return dns_servers_; }
    const std::vector<uint32_t>& dns_aliases() const { return dns_aliases_; }
    uint16_t identification() const { return static_cast<uint16_t>(identification_); }
    void set_identification(uint16_t value) { identification_ = value; }
    size_t reassemblies() const { return reassembly_.size(); }

private:
    struct fragment_key {
        uint32_t source;
        uint32_t destination;
        uint16_t identification;
        bool operator<(const fragment_key& o) const
        {
            if (source != o.source)
                return source < o.source;
            if (destination != o.destination)
                return destination < o.destination;
            return identification < o.identification;
        }
    };
    struct fragment_buffer {
        static constexpr int32_t incomplete = 65537;
        uint8_t data[65536];
        uint8_t present[65536];
        int32_t total = incomplete;
        uint64_t deadline = UINT64_MAX;
        uint64_t created = 0;
    };
    // Places one fragment; answers the whole payload once complete.
    bool reassemble(const fragment_key& key, uint16_t fragmentField, uint8_t ttl, packet_reader& reader,
                    std::vector<uint8_t>& whole);
    void dispatch(uint8_t protocol, packet_reader& reader, uint32_t source, uint32_t destination,
                  const icmp_quote& quote);

    real_world_interface* world_;
    layer_stack* stack_;
    uint32_t identification_ = 0;
    std::map<fragment_key, std::unique_ptr<fragment_buffer>> reassembly_;
    uint64_t reassemblyCount_ = 0;
    uint32_t network_ = 0;
    int32_t prefix_ = 24;
    uint32_t broadcast_ = 0;
    uint32_t size_ = 0;
    uint32_t netmask_ = 0;
    uint32_t nextService_ = 0;
    std::vector<uint32_t> dns_servers_;
    std::vector<uint32_t> dns_aliases_;
};

namespace usernet_checksum {

// RFC 1071 over `count` bytes of which `available` lie at `data`; a lone
// last byte counts as a high byte; too few bytes throw DecodingFailure.
uint16_t internet_checksum(const uint8_t* data, int32_t available, int32_t count);
// Over the pseudo-header and `length` bytes of the segment.
uint16_t transport_checksum(uint32_t source, uint32_t destination, uint8_t protocol, const uint8_t* segment,
                            int32_t length);

} // namespace usernet_checksum
