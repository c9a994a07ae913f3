#pragma once
// The stack's UDP proxy: one host socket per target socket, DHCP to the
// server, DNS queries to the aliases relayed to the host's servers with
// the addresses translated both ways. Addresses are in host byte order.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "components/network/usernet/packet_buffer.h"
#include "components/network/usernet/socket_callback_receiver.h"

template <>
class UserNetProxy::UDP<UserNetProxy::IPv4> {
public:
    // Flows at once; the longest idle one is evicted beyond it.
    static constexpr size_t maxFlows = 256;
    // Peers a flow remembers having sent to; only they may answer.
    static constexpr size_t maxPeers = 16;
    static constexpr uint64_t idleLimit = 300000;

    struct flow_key {
        uint32_t address;
        uint16_t port;
        bool operator<(const flow_key& o) const
        {
            return address != o.address ? address < o.address : port < o.port;
        }
    };

    class connection : public socket_callback_receiver {
    public:
        connection(UDP* layer, uint32_t targetAddress, uint16_t targetPort, bool dnsFlow);
        ~connection() override;
        connection(const connection&) = delete;
        connection& operator=(const connection&) = delete;

        void on_connected() override {}
        void on_readable(bool urgent) override;
        void on_writable() override {}
        void on_timer() override;
        bool wants_read() override { return true; }
        bool wants_write() override { return false; }
        bool next_deadline(uint64_t& deadline) override
        {
            deadline = last_activity + idleLimit;
            return true;
        }

        // Sends one datagram of the target's to `destination`; `viaAlias`
        // marks a query sent through a DNS alias.
        void send(uint32_t destination, uint16_t port, const uint8_t* data, int32_t length, bool viaAlias);

        UDP* layer;
        uint32_t target_address;
        uint16_t target_port;
        bool dns_flow;
        host_udp_socket* socket = nullptr;
        uint64_t last_activity = 0;
        std::vector<uint32_t> peers;
        std::vector<uint32_t> aliased_servers;
        size_t next_peer = 0;
    };

    UDP(real_world_interface* world, layer_stack* stack, uint32_t offload);
    ~UDP();
    UDP(const UDP&) = delete;
    UDP& operator=(const UDP&) = delete;

    void udpin(packet_reader& reader, uint32_t source, uint32_t destination);
    void udpout(uint32_t source, uint32_t destination, uint16_t sourcePort, uint16_t destinationPort,
                const uint8_t* data, int32_t length);

    bool send_whole() const { return sendWhole_; }
    size_t flows() const { return flows_.size(); }
    const connection* flow(uint32_t address, uint16_t port) const;

private:
    friend class connection;
    void evict_idlest();

    real_world_interface* world_;
    layer_stack* stack_;
    bool sendWhole_;
    std::map<flow_key, connection*> flows_;
    std::vector<uint8_t> receiveBuffer_;
};
