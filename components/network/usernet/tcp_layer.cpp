#include "components/network/usernet/tcp_layer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/host_tcp_socket.h"
#include "components/network/usernet/icmpv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/sip_hash.h"

#include <arpa/inet.h>
#include <sys/random.h>

using usernet_checksum::transport_checksum;
using TcpLayer = UserNetProxy::TCP<UserNetProxy::IPv4>;

namespace {

constexpr uint32_t largestBuffer = 0x20000000;
constexpr uint32_t growthCap = 0x40000;
constexpr uint64_t probeInterval = 100;
constexpr uint64_t closeWait = 120000;
constexpr uint64_t firstTimeout = 3000;
constexpr uint32_t retransmissionsAllowed = 5;
// The peer's MSS is the send loop's step, so it must carry data: an
// option of 0, or one too small to move a stream, is raised to 64 bytes.
// That is above Linux's own floor (48, tcp_min_snd_mss) and below any MSS
// a working stack offers (536 is the default of RFC 1122 4.2.2.6, small
// embedded stacks offer a few hundred), and it keeps the 40 header bytes
// under 40 % of a frame. The ceiling is what one IPv4 datagram holds after
// both headers: a larger segment would overrun the datagram's length
// field and its fragments' offsets.
constexpr uint32_t smallestSegment = 64;
constexpr uint32_t largestSegment = 65535 - 20 - 20;

// A signed decimal with leading blanks, stopping at the first character
// that cannot continue it; false when no digit was read.
bool read_decimal(const std::string& text, long long& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(begin, &end, 10);
    return end != begin;
}

// A size with an optional k, m or g; 0 when unreadable, not positive or
// beyond 32 bits.
uint32_t parse_size(std::string text)
{
    unsigned long long multiplier = 1;
    if (!text.empty()) {
        const char last = text.back();
        if (last == 'k' || last == 'm' || last == 'g') {
            multiplier = last == 'k' ? 1ull << 10 : last == 'm' ? 1ull << 20 : 1ull << 30;
            text.pop_back();
        }
    }
    long long number = 0;
    if (!read_decimal(text, number) || number <= 0 || errno == ERANGE)
        return 0;
    const unsigned long long value = static_cast<unsigned long long>(number);
    if (value > 0xFFFFFFFFull / multiplier)
        return 0;
    return static_cast<uint32_t>(value * multiplier);
}

uint32_t clamp_buffer(uint32_t size, uint32_t current)
{
    if (size == 0)
        return current;
    if (size < 256)
        return 256;
    return std::min(size, largestBuffer);
}

// Sequence numbers wrap at 2^32, so every comparison asks how far a number
// lies past a start: whether `sequence` falls in the `size` numbers from
// `start` on. Exact for any window below 2^32, at the 2^31 edge too.
bool seq_within(uint32_t sequence, uint32_t start, uint32_t size) { return sequence - start < size; }

} // namespace

// ---- initial sequence numbers ----

TcpLayer::sequence_generator::sequence_generator()
{
    ssize_t got = -1;
    do
        got = ::getrandom(key, sizeof key, 0);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof key))
        return;
    // A kernel without getrandom: the host's clocks make the key, another
    // at each start if not an unguessable one.
    const uint64_t words[2] = {static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                               static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
    std::memcpy(key, words, sizeof key);
}

uint32_t TcpLayer::sequence_generator::initial_sequence(const connection_key& ends, uint64_t nanoseconds) const
{
    uint8_t message[12];
    const uint32_t words[3] = {ends.target_address, ends.remote_address, ends.target_port << 16 | ends.remote_port};
    for (size_t i = 0; i < 12; ++i)
        message[i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
    // Shifted before it is cut to 32 bits, so that it wraps after 2^32
    // steps, not after 2^32 ns.
    const uint32_t clock = static_cast<uint32_t>(nanoseconds >> 6);
    return clock + static_cast<uint32_t>(usernet_hash::sip_hash_2_4(key, message, sizeof message));
}

// ---- the layer ----

TcpLayer::TCP(real_world_interface* world, layer_stack* stack, uint32_t offload)
    : world_(world), stack_(stack), offload_(offload)
{
}

TcpLayer::~TCP()
{
    // Each connection erases itself from the map and closes its socket.
    while (!connections_.empty())
        delete connections_.begin()->second;
}

TcpLayer::connection* TcpLayer::find(const connection_key& key) const
{
    auto found = connections_.find(key);
    return found == connections_.end() ? nullptr : found->second;
}

void TcpLayer::abort_flow(const connection_key& key) { delete find(key); }

bool TcpLayer::make_room()
{
    if (connections_.size() < maxConnections)
        return true;
    // Short connections closed cleanly would otherwise hold every slot for
    // the close timer's two minutes; the one closed first has had longest
    // for the target's last acknowledgements to come again.
    connection* oldest = nullptr;
    for (const auto& entry : connections_) {
        connection* c = entry.second;
        if (c->only_waits_to_close() && (oldest == nullptr || c->close_deadline < oldest->close_deadline))
            oldest = c;
    }
    if (oldest == nullptr)
        return false;
    delete oldest;
    return true;
}

UserNetProxy::socket_callback_receiver* TcpLayer::connect_forwarded(uint32_t targetAddress, uint16_t targetPort,
                                                                   uint32_t remoteAddress, uint16_t remotePort,
                                                                   host_tcp_socket* socket)
{
    if (!make_room()) {
        // Refused: a plain close would read as a service that answered
        // nothing and ended.
        socket->close_with_reset();
        delete socket;
        return nullptr;
    }
    // A stale connection under the same key would be left unowned.
    abort_flow({targetAddress, remoteAddress, targetPort, remotePort});
    connection* c = new connection(this, targetAddress, remoteAddress, targetPort, remotePort);
    c->socket = socket;
    if (!c->tcp_output(0))
        return nullptr;
    return c;
}

void TcpLayer::tcpin(packet_reader& reader, uint32_t source, uint32_t destination, const icmp_quote& quote)
{
    world_->dump_packet(reader.position, reader.remaining, "tcpin");
    ipv4_layer& ip = stack_->ipv4();
    if (destination == 0xFFFFFFFFu || destination == ip.broadcast())
        return;
    const address_class kind = ip.classify(destination);

    const uint8_t* segment = reader.position;
    const int32_t length = reader.remaining;
    const uint16_t sourcePort = reader.read16();
    const uint16_t destinationPort = reader.read16();
    const uint32_t sequence = reader.read32();
    const uint32_t acknowledgement = reader.read32();
    const uint16_t word = reader.read16();
    const uint16_t window = reader.read16();
    reader.read16(); // checksum, verified over the whole segment
    const uint16_t urgentPointer = reader.read16();
    const int32_t dataOffset = word >> 12;
    const uint8_t flags = static_cast<uint8_t>(word & 0x3F);
    if (dataOffset < 5 || transport_checksum(source, destination, 6, segment, length) != 0)
        return;

    // Options: only the bytes actually there; one running past them
    // spoils the segment.
    const int32_t optionBytes = std::min(dataOffset * 4 - 20, reader.remaining);
    packet_reader options(reader.read(optionBytes), optionBytes);
    segment_options given;
    while (options.remaining > 0) {
        const uint8_t optionKind = options.read8();
        if (optionKind == 0)
            break;
        if (optionKind == 1)
            continue;
        const uint8_t optionLength = options.read8();
        if (optionKind == 2) {
            given.mss = options.read16();
        } else if (optionKind == 3) {
            given.window_scale = std::min<uint32_t>(options.read8(), 14);
            given.window_scaled = true;
        } else if (optionLength >= 3) {
            options.read(optionLength - 2);
        }
    }

    const connection_key key{source, destination, sourcePort, destinationPort};
    if (connection* c = find(key)) {
        c->segment_input(flags, sequence, acknowledgement, sequence + urgentPointer, window, given, reader, quote);
        return;
    }
    // A reset is never answered (RFC 9293 3.10.7.1), and opens nothing:
    // one for a connection we do not have is dropped.
    if (flags & RST)
        return;

    if ((flags & (SYN | ACK)) == SYN) {
        uint32_t address = 0;
        bool open = false;
        // The host would take 0.0.0.0/8 as itself: such a SYN is reset
        // like one to a client address.
        if (kind == Outside && (destination >> 24) != 0) {
            address = destination;
            open = true;
        } else if (destinationPort == 53 && ip.real_dns_for(destination, address)) {
            open = true;
        }
        if (open && make_room()) {
            connection* c = new connection(this, source, destination, sourcePort, destinationPort);
            const uint64_t buffer = static_cast<uint64_t>(window) << given.window_scale;
            c->socket = world_->open_tcp_socket(htonl(address), destinationPort, c,
                                                static_cast<int32_t>(std::min<uint64_t>(buffer, 0x7FFFFFFF)));
            c->segment_input(flags, sequence, acknowledgement, sequence + urgentPointer, window, given, reader,
                             quote);
            return;
        }
    }

    const bool syn = (flags & SYN) != 0;
    send_reset(destination, source, destinationPort, sourcePort, syn, (flags & ACK) ? acknowledgement : 0,
               syn ? sequence + 1 : 0);
}

void TcpLayer::tcpout(uint32_t source, uint32_t destination, uint32_t sourcePort, uint32_t destinationPort,
                      uint32_t sequence, uint32_t acknowledgement, uint8_t flags, uint16_t window, uint16_t urgent,
                      const uint8_t* data, int32_t length, uint32_t windowScale, bool offerScale)
{
    const bool syn = (flags & SYN) != 0;
    const bool scaleOption = syn && offerScale;
    packet_buffer segment;
    segment.append16(static_cast<uint16_t>(sourcePort));
    segment.append16(static_cast<uint16_t>(destinationPort));
    segment.append32(sequence);
    segment.append32(acknowledgement);
    segment.append8(scaleOption ? 0x70 : syn ? 0x60 : 0x50);
    segment.append8(flags);
    segment.append16(window);
    segment.append16(0);
    segment.append16(urgent);
    if (syn) {
        segment.append8(2);
        segment.append8(4);
        segment.append16(static_cast<uint16_t>(stack_->ethernet().mtu() - 40));
    }
    if (scaleOption) {
        segment.append8(3);
        segment.append8(3);
        segment.append8(static_cast<uint8_t>(windowScale));
        segment.append8(0);
    }
    if (length > 0)
        segment.append(data, length);
    segment.put16(16, transport_checksum(source, destination, 6, segment.data(), segment.length()));
    world_->dump_packet(segment.data(), segment.length(), "tcpout");
    stack_->ipv4().ipv4out(source, destination, 6, segment, !large_segments());
}

void TcpLayer::send_reset(uint32_t source, uint32_t destination, uint32_t sourcePort, uint32_t destinationPort,
                          bool ack, uint32_t sequence, uint32_t acknowledgement)
{
    tcpout(source, destination, sourcePort, destinationPort, sequence, acknowledgement,
           static_cast<uint8_t>(RST | (ack ? ACK : 0)), 0, 0, nullptr, 0, 0, false);
}

// ---- a connection ----

TcpLayer::connection::connection(TCP* owner, uint32_t targetAddress, uint32_t remoteAddress, uint32_t targetPort,
                                 uint32_t remotePort)
    : layer(owner), target_address(targetAddress), remote_address(remoteAddress), target_port(targetPort),
      remote_port(remotePort), recv_buffer(256, 0),
      snd_una(owner->sequences_.initial_sequence(key(), owner->world_->host_nanoseconds())), send_buffer(256, 0)
{
    last_transmit = close_deadline = probe_deadline = now();
    parse_tcp_options();
    layer->connections_[key()] = this;
}

TcpLayer::connection::~connection()
{
    auto found = layer->connections_.find(key());
    if (found != layer->connections_.end() && found->second == this)
        layer->connections_.erase(found);
    // Every way a connection goes passes here: a reset from the target,
    // a time-out, abort_flow, the end of the network. Only one closed both
    // ways with every byte across ended cleanly, and its host socket's
    // last bytes may still be on their way to a slow peer; any other end
    // cut the stream, and a plain close would tell the host peer it ended.
    if (socket != nullptr && !closed_both_ways())
        socket->close_with_reset();
    delete socket;
}

uint64_t TcpLayer::connection::now() const { return layer->world_->current_time(); }

void TcpLayer::connection::parse_tcp_options()
{
    recv_buffer_limit = layer->large_segments() ? growthCap : 0x8000;
    send_buffer_limit = layer->large_send_buffer() ? growthCap : 0x8000;
    const std::vector<std::string>* options = layer->stack_->options();
    for (size_t i = 0; options != nullptr && i + 1 < options->size(); i += 2) {
        const std::string& key = (*options)[i];
        const std::string& value = (*options)[i + 1];
        long long number = 0;
        if (key == "tcp.recv_buffer") {
            recv_buffer_limit = clamp_buffer(parse_size(value), recv_buffer_limit);
        } else if (key == "tcp.send_buffer") {
            send_buffer_limit = clamp_buffer(parse_size(value), send_buffer_limit);
        } else if (key == "tcp.recv_limit") {
            recv_limit = parse_size(value);
        } else if (key == "tcp.dack") {
            if (value == "false" || value == "f" || value == "off" || value == "0") {
                dack_enabled = false;
            } else if (value == "true" || value == "t" || value == "on") {
                dack_enabled = true;
                dack_delay = 18;
            } else if (read_decimal(value, number) && number > 0) {
                dack_enabled = true;
                dack_delay = static_cast<uint64_t>(number);
            }
        } else if (key == "tcp.forward_wait") {
            if (read_decimal(value, number) && number > 0)
                forward_wait = static_cast<uint64_t>(number);
        }
    }
    window_scale = 0;
    while ((send_buffer_limit >> window_scale) > 0xFFFF)
        ++window_scale;
}

void TcpLayer::connection::segment_input(uint8_t flags, uint32_t sequence, uint32_t acknowledgement,
                                         uint32_t urgentEnd, uint16_t windowField, const segment_options& options,
                                         packet_reader& payload, const icmp_quote& quote)
{
    last_quote = quote;
    if (!syn_received && refuse_before_syn(flags, acknowledgement))
        return;
    if (flags & RST) {
        if (accept_reset(flags, sequence, acknowledgement)) {
            // The host peer is told as the target was (the destructor).
            delete this;
            return;
        }
        // Any other reset is dropped; one inside the window but not at
        // its start is answered with an acknowledgement, which a target
        // that did reset answers with a reset at the number it names.
        if (syn_received && seq_within(sequence, receive_next(), receive_window()))
            tcp_output(0);
        return;
    }
    if ((flags & SYN) && syn_received) {
        // A SYN once the target's is known (its own again, our answer
        // lost, or one of a restarted target or a blind attacker) is only
        // answered with where we are, as a challenge ACK (RFC 9293 3.10.7.4,
        // RFC 5961 4): a target that did restart answers it with a reset at
        // the number it names. Nothing of it is taken, its data neither.
        tcp_output(0);
        return;
    }
    const uint32_t length =
        static_cast<uint32_t>(payload.remaining) + ((flags & SYN) ? 1u : 0u) + ((flags & FIN) ? 1u : 0u);
    if (syn_received && !acceptable(sequence, length)) {
        // Not for this window (a keepalive or a window probe below it,
        // a retransmission we already have, a segment beyond it): only
        // answered, with where we are and the window we offer.
        tcp_output(0);
        return;
    }
    bool output = false;
    if ((flags & SYN) && !syn_received)
        output |= take_syn(sequence, options);
    if (flags & ACK)
        output |= take_ack(acknowledgement, windowField, (flags & SYN) != 0);
    if (payload.remaining > 0)
        output |= take_payload(flags, sequence, urgentEnd, payload);
    // A FIN counts only in order, right after all the data before it: one
    // beyond a gap or past what was stored would end the host's stream
    // short. The target sends it again with what it lost.
    if (flags & FIN)
        output |= sequence + length - 1 == receive_next() ? take_fin() : true;
    if (output && !tcp_output(0))
        return;
    start_close_timer();
}

bool TcpLayer::connection::refuse_before_syn(uint8_t flags, uint32_t acknowledgement)
{
    // Without an acknowledgement, or with one of our SYN, a SYN or a reset
    // goes on; anything else carries nothing to take yet.
    if (!(flags & ACK) || acknowledgement == snd_una + 1)
        return (flags & (SYN | RST)) == 0;
    // An acknowledgement of something else, as a target that still holds
    // an earlier connection between the same ends in TIME_WAIT answers our
    // SYN: a reset at that number ends that connection there. Our SYN then
    // goes again at once, the first time only (as Linux sends its own),
    // not 3 s later; the timer counts it.
    if (flags & RST)
        return true;
    layer->send_reset(remote_address, target_address, remote_port, target_port, false, acknowledgement, 0);
    if (rexmit_count == 0) {
        ++rexmit_count;
        tcp_output(1);
    }
    return true;
}

bool TcpLayer::connection::accept_reset(uint8_t flags, uint32_t sequence, uint32_t acknowledgement)
{
    if (syn_received)
        return sequence == receive_next();
    return (flags & ACK) && seq_within(acknowledgement, snd_una + 1, recv_fill + 1);
}

uint32_t TcpLayer::connection::receive_next() const { return rcv_base + send_fill; }

uint32_t TcpLayer::connection::receive_window() const { return send_buffer_limit - send_fill; }

bool TcpLayer::connection::acceptable(uint32_t sequence, uint32_t length) const
{
    const uint32_t next = receive_next();
    const uint32_t window = receive_window();
    // A closed window takes no new sequence numbers, but a segment at its
    // edge still carries an acknowledgement and a window to be taken;
    // its data is not stored and is answered.
    if (window == 0)
        return sequence == next;
    if (length == 0)
        return seq_within(sequence, next, window);
    return seq_within(sequence, next, window) || seq_within(sequence + length - 1, next, window);
}

bool TcpLayer::connection::take_syn(uint32_t sequence, const segment_options& options)
{
    rcv_base = last_ack_sent = sequence + 1;
    syn_received = true;
    // Our SYN offers scaling, or our SYN-ACK will offer it, only back to a
    // SYN that offered it: either way both sides scale or neither does.
    window_scaled = options.window_scaled;
    peer_window_scale = window_scaled ? options.window_scale : 0;
    peer_mss = std::min(std::max(options.mss, smallestSegment), largestSegment);
    if (layer->large_segments()) {
        segment_size = 65464;
        if (recv_limit == 0)
            recv_limit = recv_buffer_limit;
    } else {
        segment_size = peer_mss;
        if (recv_limit == 0)
            recv_limit = 3 * peer_mss;
    }
    if (recv_limit < peer_mss + 200)
        recv_limit = peer_mss + 200;
    return socket == nullptr || socket->status() != tcp_connecting;
}

bool TcpLayer::connection::take_ack(uint32_t acknowledgement, uint16_t windowField, bool syn)
{
    const uint32_t d = acknowledgement - snd_una;
    const uint32_t limit = host_eof ? sent_high + 1 : sent_high;
    if (!established) {
        if (d == 1) {
            established = true;
            snd_una += 1;
            rexmit_armed = false;
        }
    } else if (seq_within(acknowledgement, snd_una + 1, limit)) {
        const uint32_t acked = std::min(d, sent_high);
        if (d > sent_high)
            fin_acked = true;
        std::memmove(recv_buffer.data(), recv_buffer.data() + acked, recv_fill - acked);
        recv_fill -= acked;
        sent_high -= acked;
        if (send_next > acked) {
            send_next -= acked;
            last_transmit = now();
            rexmit_count = 0;
        } else {
            send_next = 0;
            rexmit_armed = false;
        }
        urgent_mark = urgent_mark < acked ? 0 : urgent_mark - acked;
        snd_una += d;
    }
    if (in_recovery && d <= limit)
        in_recovery = false;
    if (windowField == 0 && peer_window != 0)
        probe_deadline = now() + probeInterval;
    peer_window = static_cast<uint32_t>(windowField) << (syn ? 0 : peer_window_scale);
    return !in_recovery && output_wanted(true);
}

bool TcpLayer::connection::take_payload(uint8_t flags, uint32_t sequence, uint32_t urgentEnd, packet_reader& payload)
{
    // The target's FIN counts only in order, after every byte before it:
    // from then on the next number expected is at or past the FIN, and
    // whatever lies there would follow the host's end of stream.
    if (fin_received)
        return true;
    const uint32_t n = static_cast<uint32_t>(payload.remaining);
    const uint32_t next = receive_next();
    // A SYN's data (Fast Open) follows the SYN's own sequence number.
    const uint32_t first = (flags & SYN) ? sequence + 1 : sequence;
    // Only a segment holding the next byte is stored: one wholly old or
    // beyond a gap is answered.
    if (!seq_within(next, first, n) || send_fill >= send_buffer_limit)
        return true;
    const uint32_t skip = next - first;
    uint32_t count = n - skip;
    const uint32_t room = send_buffer_limit - send_fill;
    if (count <= room) {
        size_t size = send_buffer.size();
        while (size < send_fill + count) {
            size *= 4;
            if (size > send_buffer_limit || size >= growthCap)
                size = send_buffer_limit;
        }
        send_buffer.resize(size);
    } else {
        count = room;
        send_buffer.resize(send_buffer_limit);
    }
    std::memcpy(send_buffer.data() + send_fill, payload.position + skip, count);
    send_fill += count;
    if (flags & PSH) {
        forward_now = true;
        forward_deadline = 0;
    } else if (!forward_now && forward_deadline == 0) {
        forward_deadline = now() + forward_wait;
    }
    // With the offered window used up nothing more can come before our
    // acknowledgement, which waits for the write: waiting for a push
    // would only stall the stream for `forward_wait`.
    if (!forward_now && !seq_within(receive_next(), last_ack_sent, advertised_window)) {
        forward_now = true;
        forward_deadline = 0;
    }
    if ((flags & URG) && seq_within(urgentEnd, rcv_base, static_cast<uint32_t>(send_buffer.size())))
        urgent_offset = urgentEnd - rcv_base;
    if (!dack_enabled)
        return true;
    if (!ack_pending) {
        ack_deadline = now() + dack_delay;
        ack_pending = true;
    }
    return false;
}

bool TcpLayer::connection::take_fin()
{
    fin_received = true;
    if (socket == nullptr || socket->status() != tcp_connected || send_fill != 0)
        return false;
    if (!fin_forwarded)
        shut_host_send();
    return true;
}

void TcpLayer::connection::shut_host_send()
{
    socket->shutdown_send();
    rcv_base += 1;
    fin_forwarded = true;
}

bool TcpLayer::connection::closed_both_ways() const { return fin_received && fin_forwarded && host_eof && fin_acked; }

void TcpLayer::connection::start_close_timer()
{
    if (closed_both_ways() && !close_armed) {
        close_armed = true;
        close_deadline = now() + closeWait;
    }
}

bool TcpLayer::connection::output_wanted(bool afterAcknowledgement) const
{
    if (send_next >= peer_window)
        return false;
    if (send_next < recv_fill)
        return send_next < recv_limit;
    // Our FIN went with the last data. A target that lost some of that
    // data answers every segment beyond the gap at once with the same
    // acknowledgement: answering each with the FIN again would never end,
    // and would put off for ever the retransmission that fills the gap.
    return host_eof && !fin_acked && (!afterAcknowledgement || recv_fill == 0);
}

bool TcpLayer::connection::failure_answer()
{
    const tcp_socket_state state = socket != nullptr ? socket->status() : tcp_failed;
    switch (state) {
    case tcp_connecting:
    case tcp_connected:
        return true;
    case tcp_unreachable:
        layer->stack_->icmp().icmpv4out(icmpv4_layer::HostUnreachable, last_quote, layer->stack_->ipv4().gateway());
        break;
    case tcp_timed_out:
        break;
    default:
        reset_target();
        return false;
    }
    delete this;
    return false;
}

void TcpLayer::connection::reset_target()
{
    // Before the handshake the target takes the reset by its acknowledgement
    // alone. Afterwards it takes only the sequence number it expects next:
    // the one after all we sent (our FIN's, when one went, which a target
    // holding that FIN accepts too). A target that missed some of it answers
    // with an acknowledgement, which finds no connection and is reset at the
    // number it names.
    const uint32_t sequence = established ? snd_una + sent_high : 0;
    layer->send_reset(remote_address, target_address, remote_port, target_port, true, sequence, rcv_base);
    delete this;
}

bool TcpLayer::connection::tcp_output(int mode)
{
    if (!failure_answer())
        return false;
    if (socket->status() == tcp_connected)
        output_connected(mode);
    return true;
}

void TcpLayer::connection::output_connected(int mode)
{
    uint8_t flags = 0;
    uint32_t acknowledgement = 0;
    if (syn_received) {
        flags = ACK;
        acknowledgement = rcv_base + send_fill;
        last_ack_sent = acknowledgement;
        ack_pending = false;
    }
    bool transmitted = false;
    if (!established) {
        send_segment(static_cast<uint8_t>(flags | SYN), snd_una + send_next, acknowledgement, nullptr, 0);
        transmitted = true;
    } else {
        uint32_t budget = recv_limit;
        if (mode & 1) {
            send_next = 0;
            in_recovery = true;
            budget = peer_mss + 200;
        }
        uint32_t limit = std::min(budget, peer_window);
        bool mayBeEmpty = false;
        bool probe = false;
        uint8_t fin = 0;
        if (limit >= recv_fill) {
            limit = recv_fill;
            if (host_eof && !fin_acked)
                fin = FIN;
            mayBeEmpty = true;
        } else if (limit > peer_mss) {
            mayBeEmpty = true;
        } else if (send_next < peer_window || (mode & 2)) {
            probe = true;
        } else {
            mayBeEmpty = true;
        }
        if (limit > send_next) {
            sent_high = std::max(sent_high, limit);
            while (send_next < limit) {
                const uint32_t chunk = std::min(segment_size, limit - send_next);
                const bool last = send_next + chunk == limit;
                send_segment(last ? static_cast<uint8_t>(flags | fin | PSH) : flags, snd_una + send_next,
                             acknowledgement, recv_buffer.data() + send_next, static_cast<int32_t>(chunk));
                send_next += chunk;
            }
            transmitted = true;
        } else if (mayBeEmpty) {
            send_segment(static_cast<uint8_t>(flags | fin), snd_una + send_next, acknowledgement, nullptr, 0);
            transmitted = fin != 0;
        }
        if (probe) {
            const uint32_t offset = send_next == 0 ? 0 : send_next - 1;
            send_segment(static_cast<uint8_t>(flags | PSH), snd_una + send_next - 1, acknowledgement,
                         recv_buffer.data() + offset, 1);
            transmitted = true;
        }
    }
    if (transmitted) {
        last_transmit = now();
        if (!rexmit_armed) {
            rexmit_armed = true;
            rexmit_count = 0;
        }
    }
    start_close_timer();
}

void TcpLayer::connection::send_segment(uint8_t flags, uint32_t sequence, uint32_t acknowledgement,
                                        const uint8_t* data, int32_t length)
{
    // Our SYN offers our shift until the target's SYN is known; from then
    // on it applies only if that SYN offered one too.
    const bool scaling = window_scaled || !syn_received;
    const uint32_t shift = scaling ? window_scale : 0;
    const uint32_t field = std::min<uint32_t>((send_buffer_limit - send_fill) >> shift, 0xFFFF);
    advertised_window = field << shift;
    uint16_t urgent = 0;
    if (seq_within(sequence, snd_una, urgent_mark)) {
        flags = static_cast<uint8_t>(flags | URG);
        urgent = static_cast<uint16_t>(urgent_mark - (sequence - snd_una));
    }
    layer->tcpout(remote_address, target_address, remote_port, target_port, sequence, acknowledgement, flags,
                  static_cast<uint16_t>(field), urgent, data, length, window_scale, scaling);
}

// ---- the host side ----

bool TcpLayer::connection::wants_read() { return established && !host_eof && recv_fill < recv_buffer_limit; }

void TcpLayer::connection::on_connected()
{
    if (!established)
        tcp_output(0);
}

void TcpLayer::connection::on_readable(bool urgent)
{
    if (recv_fill >= recv_buffer.size()) {
        size_t grown = recv_buffer.size() * 4;
        if (grown > recv_buffer_limit || grown >= growthCap)
            grown = recv_buffer_limit;
        recv_buffer.resize(std::max(grown, recv_buffer.size()));
    }
    if (recv_fill >= recv_buffer.size())
        return;
    int32_t state = 1;
    bool gotUrgent = false;
    const int32_t got = socket->receive(recv_buffer.data() + recv_fill,
                                        static_cast<int32_t>(recv_buffer.size() - recv_fill),
                                        urgent ? &gotUrgent : nullptr, state);
    if (state < 0) {
        // The host peer reset the connection (or the socket failed): the
        // target is told at once, as it may have nothing more to send.
        reset_target();
        return;
    }
    if (state == 0)
        host_eof = true;
    if (got > 0)
        recv_fill += static_cast<uint32_t>(got);
    if (gotUrgent)
        urgent_mark = recv_fill;
    if (!in_recovery && output_wanted(false))
        tcp_output(0);
}

void TcpLayer::connection::on_writable()
{
    if (send_fill == 0)
        return;
    const bool urgent = urgent_offset != 0 && urgent_offset <= send_fill;
    const uint32_t count = urgent ? urgent_offset : send_fill;
    int32_t state = 1;
    const int32_t written = socket->send(send_buffer.data(), static_cast<int32_t>(count), urgent, state);
    if (state < 0) {
        reset_target();
        return;
    }
    if (written <= 0)
        return;
    const uint32_t w = static_cast<uint32_t>(written);
    const uint32_t before = send_fill;
    std::memmove(send_buffer.data(), send_buffer.data() + w, send_fill - w);
    const bool update = !(dack_enabled && rcv_base - last_ack_sent + peer_mss + before <= advertised_window);
    rcv_base += w;
    send_fill -= w;
    urgent_offset = urgent_offset > w ? urgent_offset - w : 0;
    if (send_fill == 0) {
        forward_now = false;
        if (fin_received && !fin_forwarded) {
            shut_host_send();
            tcp_output(0);
            return;
        }
    }
    if (update)
        tcp_output(0);
}

void TcpLayer::connection::on_timer()
{
    const uint64_t t = now();
    int mode = 0;
    if (close_armed && t >= close_deadline) {
        delete this;
        return;
    }
    if (rexmit_armed && t >= last_transmit + (firstTimeout << rexmit_count)) {
        if (rexmit_count > retransmissionsAllowed) {
            delete this;
            return;
        }
        ++rexmit_count;
        mode |= 1;
    }
    if (forward_deadline != 0 && t >= forward_deadline) {
        forward_now = true;
        forward_deadline = 0;
    }
    if (peer_window == 0 && t >= probe_deadline) {
        probe_deadline = t + probeInterval;
        mode |= 2;
    }
    if (mode != 0 || (ack_pending && t >= ack_deadline))
        tcp_output(mode);
}

bool TcpLayer::connection::next_deadline(uint64_t& deadline)
{
    bool any = false;
    auto take = [&](bool applies, uint64_t at) {
        if (applies && (!any || at < deadline)) {
            deadline = at;
            any = true;
        }
    };
    take(close_armed, close_deadline);
    take(rexmit_armed, last_transmit + (firstTimeout << rexmit_count));
    take(ack_pending, ack_deadline);
    take(forward_deadline != 0, forward_deadline);
    take(peer_window == 0, probe_deadline);
    return any;
}
