#pragma once
// The stack's TCP proxy: a full TCP endpoint towards the target for every
// connection, relaying its byte stream through one host TCP socket.
// Addresses are in host byte order.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/socket_callback_receiver.h"

template <>
class UserNetProxy::TCP<UserNetProxy::IPv4> {
public:
    // Each connection holds a host descriptor: beyond this many a SYN is
    // reset and an accepted forward closed, unless one of them only waits
    // for its close timer and gives its slot up.
    static constexpr size_t maxConnections = 256;

    enum flag : uint8_t { FIN = 1, SYN = 2, RST = 4, PSH = 8, ACK = 16, URG = 32 };

    struct connection_key {
        uint32_t target_address;
        uint32_t remote_address;
        uint32_t target_port;
        uint32_t remote_port;
        bool operator<(const connection_key& o) const
        {
            if (target_address != o.target_address)
                return target_address < o.target_address;
            if (remote_address != o.remote_address)
                return remote_address < o.remote_address;
            if (target_port != o.target_port)
                return target_port < o.target_port;
            return remote_port < o.remote_port;
        }
    };

    // What a segment's options say. Windows are scaled only when both SYNs
    // carry the window-scale option (RFC 7323 2.2), so whether it was there
    // counts, not only its shift.
    struct segment_options {
        uint32_t mss = 536;
        uint32_t window_scale = 0;
        bool window_scaled = false;
    };

    // Initial sequence numbers as RFC 6528 makes them: the host's steady
    // clock in 64-ns steps (15,625,000 a second, as Linux's own) plus a
    // keyed hash (SipHash-2-4) of the pair of ends, under a key drawn from
    // getrandom with the layer. Those of one pair grow at about the pace at
    // which the network carries a stream, and far faster across any pause,
    // so a target that still holds an earlier connection between them in
    // TIME_WAIT finds the new SYN above the old connection's numbers and
    // takes it at once, as Linux does. One below them is answered with the
    // old acknowledgement, whose reset a target with tcp_rfc1337 ignores to
    // the TIME_WAIT's end. Half the numbers take 2^31 steps, 137 s, past a
    // TIME_WAIT of up to two minutes. Those of other pairs, or of another
    // start, tell nothing of them.
    struct sequence_generator {
        sequence_generator();
        uint32_t initial_sequence(const connection_key& ends, uint64_t nanoseconds) const;
        uint8_t key[16];
    };

    class connection : public socket_callback_receiver {
    public:
        connection(TCP* layer, uint32_t targetAddress, uint32_t remoteAddress, uint32_t targetPort,
                   uint32_t remotePort);
        ~connection() override;
        connection(const connection&) = delete;
        connection& operator=(const connection&) = delete;

        void on_connected() override;
        void on_readable(bool urgent) override;
        void on_writable() override;
        void on_timer() override;
        bool wants_read() override;
        bool wants_write() override { return forward_now; }
        bool next_deadline(uint64_t& deadline) override;

        void segment_input(uint8_t flags, uint32_t sequence, uint32_t acknowledgement, uint32_t urgentEnd,
                           uint16_t windowField, const segment_options& options, packet_reader& payload,
                           const icmp_quote& quote);
        // Mode bit 0: retransmit from `snd_una`; bit 1: a probe may go.
        // False when the connection was deleted.
        bool tcp_output(int mode);

        connection_key key() const { return {target_address, remote_address, target_port, remote_port}; }
        // Closed both ways, its slot held only by the close timer.
        bool only_waits_to_close() const { return close_armed && closed_both_ways(); }

        TCP* layer;
        uint32_t target_address, remote_address;
        uint32_t target_port, remote_port;
        host_tcp_socket* socket = nullptr;
        icmp_quote last_quote;
        std::vector<uint8_t> recv_buffer;
        uint32_t recv_buffer_limit = 0;
        uint32_t snd_una;
        uint32_t urgent_mark = 0;
        bool established = false, host_eof = false, fin_acked = false;
        uint32_t peer_window = 4;
        uint32_t peer_mss = 536;
        uint32_t segment_size = 536;
        // The shift our SYN offers; it applies once the target's SYN
        // offered one too (window_scaled).
        uint32_t window_scale = 0;
        bool window_scaled = false;
        uint32_t recv_fill = 0, sent_high = 0, send_next = 0;
        std::vector<uint8_t> send_buffer;
        uint32_t send_buffer_limit = 0;
        uint32_t last_ack_sent = 0, rcv_base = 0, send_fill = 0, urgent_offset = 0, advertised_window = 0;
        bool syn_received = false, fin_received = false, fin_forwarded = false;
        uint32_t peer_window_scale = 0;
        bool rexmit_armed = false;
        uint64_t last_transmit;
        uint32_t rexmit_count = 0;
        bool in_recovery = false;
        uint32_t recv_limit = 0;
        bool dack_enabled = true, ack_pending = false;
        uint64_t ack_deadline = 0;
        uint64_t dack_delay = 18;
        bool forward_now = false;
        uint64_t forward_deadline = 0;
        uint64_t forward_wait = 8;
        bool close_armed = false;
        uint64_t close_deadline, probe_deadline;

    private:
        void parse_tcp_options();
        // The next sequence number expected from the target, and the room
        // from it on that we take.
        uint32_t receive_next() const;
        uint32_t receive_window() const;
        // Whether a segment of `length` sequence numbers (SYN and FIN
        // counted) from `sequence` on touches the receive window.
        bool acceptable(uint32_t sequence, uint32_t length) const;
        // Our SYN sent, the target's not yet known (SYN-SENT): a segment
        // with neither SYN nor RST, or with an acknowledgement of anything
        // but our SYN, is dropped whole (RFC 9293 3.10.7.3), the latter
        // answered with a reset at that number unless a reset itself.
        // Answers whether it was; the connection may be gone then.
        bool refuse_before_syn(uint8_t flags, uint32_t acknowledgement);
        // After the target's SYN, a reset is taken only at the next
        // sequence number expected; before it, by its acknowledgement.
        bool accept_reset(uint8_t flags, uint32_t sequence, uint32_t acknowledgement);
        // segment_input's steps; each answers whether output is needed.
        bool take_syn(uint32_t sequence, const segment_options& options);
        // A SYN's own window is never scaled.
        bool take_ack(uint32_t acknowledgement, uint16_t windowField, bool syn);
        bool take_payload(uint8_t flags, uint32_t sequence, uint32_t urgentEnd, packet_reader& payload);
        bool take_fin();
        void shut_host_send();
        // Both FINs crossed and acknowledged, every byte written or
        // acknowledged: the only clean end.
        bool closed_both_ways() const;
        void start_close_timer();
        // Whether data or our FIN is to be sent; after an acknowledgement
        // the FIN goes again only once no data of ours before it waits
        // for one.
        bool output_wanted(bool afterAcknowledgement) const;
        bool failure_answer();
        // RST+ACK to the target, with a sequence number it accepts, then
        // the connection goes.
        void reset_target();
        void output_connected(int mode);
        void send_segment(uint8_t flags, uint32_t sequence, uint32_t acknowledgement, const uint8_t* data,
                          int32_t length);
        uint64_t now() const;
    };

    TCP(real_world_interface* world, layer_stack* stack, uint32_t offload);
    ~TCP();
    TCP(const TCP&) = delete;
    TCP& operator=(const TCP&) = delete;

    // A connection accepted by a port forward; takes the socket. Answers
    // the socket's receiver, or null when the socket was closed.
    socket_callback_receiver* connect_forwarded(uint32_t targetAddress, uint16_t targetPort, uint32_t remoteAddress,
                                                uint16_t remotePort, host_tcp_socket* socket);

    // A segment from the target.
    void tcpin(packet_reader& reader, uint32_t source, uint32_t destination, const icmp_quote& quote);
    // A SYN carries the MSS option, and the window-scale option with
    // `windowScale` when `offerScale`.
    void tcpout(uint32_t source, uint32_t destination, uint32_t sourcePort, uint32_t destinationPort,
                uint32_t sequence, uint32_t acknowledgement, uint8_t flags, uint16_t window, uint16_t urgent,
                const uint8_t* data, int32_t length, uint32_t windowScale, bool offerScale);
    void send_reset(uint32_t source, uint32_t destination, uint32_t sourcePort, uint32_t destinationPort, bool ack,
                    uint32_t sequence, uint32_t acknowledgement);
    void abort_flow(const connection_key& key);

    size_t connections() const { return connections_.size(); }
    connection* find(const connection_key& key) const;
    sequence_generator& sequences() { return sequences_; }
    bool large_send_buffer() const { return (offload_ & 1u) != 0; }
    bool large_segments() const { return (offload_ & 4u) != 0; }

private:
    friend class connection;

    // Whether a new connection has a slot: in a full table the one that
    // closed both ways longest ago gives its slot up, its host socket
    // closed cleanly; false when none closed so.
    bool make_room();

    real_world_interface* world_;
    layer_stack* stack_;
    uint32_t offload_;
    std::map<connection_key, connection*> connections_;
    sequence_generator sequences_;
};
