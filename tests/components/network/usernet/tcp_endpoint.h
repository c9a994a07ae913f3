/*
 * Plays one end of a TCP connection in memory, with no threads and no clock of its own. The caller
 * starts with `connect` or `listen`, then repeats `input`, `flush` and `tick`; `input` filters a
 * frame and hands its segment to the state machine, which updates the sequence state and notes an
 * owed acknowledgement. `flush` turns that state and the write queue into segments, and `tick`
 * decides by elapsed time what must go out again. Everything sent is composed in one shared buffer
 * and passed to the sink from inside the call that caused it.
 */
#pragma once
// The target's side of one TCP connection, as a small real stack plays it
// over ethernet: ARP answers for its address, the handshake either way
// (connect or listen), sequence and acknowledgement numbers, both windows
// with scaling, segments of at most the peer's MSS with PSH where Linux puts it, FIN both ways, go-back retransmission and zero-window
// probes on a clock the caller moves. Incoming frames are checked whole
// (addresses, lengths, both checksums); out-of-order data is dropped and
// acknowledged at once. Frames leave through the sink; data segments and
// the acknowledgements due go out on `flush`, so a batch of frames in gets
// one acknowledgement.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace tcptest {

class TargetTcp {
public:
    using Sink = std::function<void(const uint8_t* frame, size_t length)>;
    enum Flag : uint8_t { FIN = 1, SYN = 2, RST = 4, PSH = 8, ACK = 16 };

    // Copied at construction, so later changes to the caller's object have no effect on the
    // endpoint.
    struct Settings {
        uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x10};
        uint8_t gatewayMac[6] = {0x02, 0x56, 0x4c, 0x00, 0x00, 0xfe};
        uint32_t address = 0; // host byte order
        // Only what our SYN offers; the size of our own segments follows the peer's option, kept
        // in `peerMss_`.
        uint16_t mss = 1460;
        uint8_t windowScale = 7;
        // Unread bytes the receive window lets in.
        uint32_t receiveBuffer = 1u << 20;
        // Clock units without progress before a go-back retransmission.
        uint64_t retransmitAfter = 200;
        // Every `connect` and every accepted SYN starts from this same number, which keeps runs
        // repeatable.
        uint32_t initialSequence = 0x10000000;
        bool answerArp = true;
    };

    // `segmentsIn` counts only segments that passed every check and belong to this connection.
    // `retransmissions` counts time-outs, not segments, so one go-back that sends ten segments
    // adds one. `outOfOrder` also takes in old duplicates, since anything outside the window lands
    // there.
    struct Counters {
        uint64_t segmentsIn = 0, dataSegmentsIn = 0, segmentsOut = 0, dataSegmentsOut = 0;
        uint64_t retransmissions = 0, probes = 0, outOfOrder = 0, badFrames = 0;
        uint32_t largestSegmentIn = 0;
    };

    TargetTcp(const Settings& settings, Sink sink) : s_(settings), sink_(std::move(sink)) {}

    // ---- the application's side ----
    // Tells the gateway our MAC address (an unasked ARP reply).
    void announce()
    {
        uint8_t* f = start(0x0806, true);
        arpBody(f + 14, 2, s_.address, broadcast, 0xFFFFFFFFu);
        emit(42);
    }
    // Sends the SYN at once, without waiting for `flush`. The SYN uses up one sequence number, so
    // `sndNxt_` starts one past it; bytes already written wait in the queue until the handshake
    // ends.
    void connect(uint32_t remoteAddress, uint16_t remotePort, uint16_t localPort)
    {
        remoteAddress_ = remoteAddress;
        remotePort_ = remotePort;
        localPort_ = localPort;
        sndUna_ = s_.initialSequence;
        sndNxt_ = sndMax_ = sndUna_ + 1;
        phase_ = SynSent;
        control(SYN, sndUna_, 0);
        lastSend_ = now_;
    }
    // Sends nothing; the peer's address and port and all the sequence numbers are set when its SYN
    // arrives.
    void listen(uint16_t localPort)
    {
        localPort_ = localPort;
        phase_ = Listen;
    }
    // Queues bytes to send (sent on `flush`).
    void write(const uint8_t* data, size_t length) { queue_.insert(queue_.end(), data, data + length); }
    // FIN after the queued bytes.
    void close() { closeRequested_ = true; }
    // Unread received bytes; `consume` reads them, opening the window.
    const std::vector<uint8_t>& received() const { return received_; }
    void consume(size_t count)
    {
        // This local hides the helper `before` inside this method.
        const uint32_t before = windowRoom();
        received_.erase(received_.begin(), received_.begin() + static_cast<long>(std::min(count, received_.size())));
        // A window update is owed only when reading lifts the room across half the buffer. With
        // 20000 bytes of buffer, going from 5000 free to 12000 sends one; going from 12000 to
        // 15000 does not, which avoids an update for each small read.
        if (before < s_.receiveBuffer / 2 && windowRoom() >= s_.receiveBuffer / 2)
            ackPending_ = true;
    }

    // ---- state ----
    bool established() const { return phase_ == Open; }
    bool wasReset() const { return reset_; }
    bool peerClosed() const { return peerFin_; }
    bool finAcknowledged() const { return finAcked_; }
    // Both FINs sent and acknowledged, or reset.
    bool closed() const { return reset_ || (peerFin_ && finAcked_); }
    // Queued bytes not yet acknowledged.
    size_t unacknowledged() const { return queue_.size() - head_; }
    uint64_t receivedTotal() const { return receivedTotal_; }
    uint32_t remoteAddress() const { return remoteAddress_; }
    uint16_t remotePort() const { return remotePort_; }
    uint16_t localPort() const { return localPort_; }
    uint32_t peerMss() const { return peerMss_; }
    // In bytes, with the peer's scale already applied.
    uint32_t peerWindow() const { return sndWnd_; }
    const Counters& counters() const { return n_; }

    // ---- frames and time ----
    void input(const uint8_t* frame, size_t length)
    {
        // Frames too short for an ethernet header or meant for another station are ignored without
        // counting as bad.
        if (length < 14 || !(std::memcmp(frame, s_.mac, 6) == 0 || std::memcmp(frame, broadcast, 6) == 0))
            return;
        const uint16_t type = get16(frame + 12);
        if (type == 0x0806) {
            arpInput(frame + 14, length - 14);
            return;
        }
        if (type != 0x0800 || length < 34) {
            ++n_.badFrames;
            return;
        }
        const uint8_t* ip = frame + 14;
        const size_t header = static_cast<size_t>(ip[0] & 15) * 4;
        const size_t total = get16(ip + 2);
        // The IP length may be smaller than the frame, because short ethernet frames are padded: a
        // 40-byte datagram in a 60-byte frame passes. The mask covers the more-fragments bit and
        // the fragment offset, so every fragment is refused while the don't-fragment bit is
        // allowed. A header summed together with its own intact checksum gives 0.
        if ((ip[0] >> 4) != 4 || header < 20 || total < header || total > length - 14 ||
            checksum(ip, header, 0) != 0 || (get16(ip + 6) & 0x3FFF) != 0 || get32(ip + 16) != s_.address ||
            ip[9] != 6) {
            ++n_.badFrames;
            return;
        }
        const uint8_t* t = ip + header;
        const size_t tcpLength = total - header;
        const uint32_t source = get32(ip + 12);
        if (tcpLength < 20 || checksum(t, tcpLength, pseudo(source, s_.address, tcpLength)) != 0) {
            ++n_.badFrames;
            return;
        }
        const size_t offset = static_cast<size_t>(t[12] >> 4) * 4;
        if (offset < 20 || offset > tcpLength) {
            ++n_.badFrames;
            return;
        }
        const uint16_t sourcePort = get16(t), destinationPort = get16(t + 2);
        // A segment to another port gets no reset; it is dropped without being counted.
        if (destinationPort != localPort_ || phase_ == Closed)
            return;
        // A listener takes any sender; from the first SYN on, only the recorded peer is heard.
        if (phase_ != Listen && (source != remoteAddress_ || sourcePort != remotePort_))
            return;
        ++n_.segmentsIn;
        segment(source, sourcePort, get32(t + 4), get32(t + 8), t[13], get16(t + 14), t + 20, offset - 20,
                t + offset, static_cast<uint32_t>(tcpLength - offset));
    }

    // Sends the data the windows allow, a FIN when due, and the
    // acknowledgement owed when nothing else carried it.
    void flush()
    {
        // Data waits for the handshake to finish. An acknowledgement owed in SynReceived is
        // dropped here, since `tick` repeats the whole SYN-ACK.
        if (phase_ != Open) {
            if (ackPending_ && phase_ == SynReceived)
                ackPending_ = false;
            return;
        }
        // Both ends are sequence numbers and may wrap past zero, so they are compared only through
        // `before` and `after`.
        const uint32_t dataEnd = sndUna_ + static_cast<uint32_t>(unacknowledged());
        const uint32_t windowEnd = sndUna_ + sndWnd_;
        bool carried = false;
        while (!finAcked_ && before(sndNxt_, dataEnd) && before(sndNxt_, windowEnd)) {
            // With 3000 bytes queued, a window of 2000 and an MSS of 1460, the loop sends 1460 and
            // then 540 bytes, and the remaining 1000 wait for the window to move.
            const uint32_t n = std::min({dataEnd - sndNxt_, windowEnd - sndNxt_, peerMss_});
            const bool last = sndNxt_ + n == dataEnd;
            uint8_t flags = ACK;
            // As Linux does: a push at the end of the queue, and at least
            // every half of the largest window the peer offered.
            largestWindow_ = std::max(largestWindow_, sndWnd_);
            // With a largest window of 20000 the limit is 10000 bytes since the last push: six
            // segments of 1460 make 8760, so the seventh, reaching 10220, carries PSH.
            if (last || sndNxt_ + n - pushed_ >= std::max<uint32_t>(largestWindow_ / 2, 1)) {
                flags |= PSH;
                pushed_ = sndNxt_ + n;
            }
            if (last && closeRequested_)
                flags |= FIN;
            send(flags, sndNxt_, queue_.data() + head_ + (sndNxt_ - sndUna_), n);
            // A FIN takes a sequence number of its own, which leaves `sndNxt_` one past `dataEnd`
            // and keeps the test after the loop from sending a second one.
            sndNxt_ += n + ((flags & FIN) ? 1 : 0);
            carried = true;
        }
        // Covers a FIN with no data left to ride on. Without the `finAcked_` test each later flush
        // would send another FIN, because the queue is then empty and `sndNxt_` equals `dataEnd`
        // again.
        if (!finAcked_ && closeRequested_ && sndNxt_ == dataEnd) {
            send(ACK | FIN, sndNxt_, nullptr, 0);
            sndNxt_ += 1;
            carried = true;
        }
        // After a go-back `sndNxt_` can still be below the highest number sent, and `sndMax_` must
        // not shrink with it.
        if (after(sndNxt_, sndMax_))
            sndMax_ = sndNxt_;
        if (!carried && ackPending_)
            send(ACK, sndNxt_, nullptr, 0);
        ackPending_ = false;
    }

    // Moves the clock: retransmits from the oldest unacknowledged byte
    // after `retransmitAfter` without progress, probes a zero window.
    void tick(uint64_t now)
    {
        // The caller's clock must not run backwards: the difference below is unsigned, so an
        // earlier time would look like a very long wait.
        now_ = now;
        if (now_ - lastSend_ < s_.retransmitAfter)
            return;
        // The interval stays the same for every repeat, and there is no limit on how many are
        // made.
        if (phase_ == SynSent) {
            ++n_.retransmissions;
            control(SYN, sndUna_, 0);
            lastSend_ = now_;
        } else if (phase_ == SynReceived) {
            ++n_.retransmissions;
            control(SYN | ACK, sndUna_, rcvNxt_);
            // Applies only while queued bytes remain unsent; otherwise the next branch handles
            // what is outstanding.
            lastSend_ = now_;
        } else if (phase_ == Open && sndWnd_ == 0 && unacknowledged() > sndNxt_ - sndUna_) {
            // One byte past the window makes the peer answer with its window.
            ++n_.probes;
            send(ACK, sndNxt_, queue_.data() + head_ + (sndNxt_ - sndUna_), 1);
            // `sndNxt_` stays where it is, so the byte is sent again with the data later.
            // `sndMax_` must cover it, or an acknowledgement from a peer that took the byte would
            // be treated as one for data never sent.
            if (after(sndNxt_ + 1, sndMax_))
                sndMax_ = sndNxt_ + 1;
            lastSend_ = now_;
        } else if (phase_ == Open && sndMax_ != sndUna_) {
            ++n_.retransmissions;
            // Everything from the oldest unacknowledged byte counts as unsent again, and `flush`
            // resends as much of it as the window allows.
            sndNxt_ = sndUna_;
            lastSend_ = now_;
            flush();
        }
    }

private:
    // There is no phase for closing: Open lasts through both FINs, and `closed` is worked out from
    // the flags. Closed is both the starting phase and the one after a reset.
    enum Phase { Closed, Listen, SynSent, SynReceived, Open };
    static constexpr uint8_t broadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

    // Compares modulo 2^32, valid while the two lie less than 2^31 apart: `before(0xFFFFFFF0,
    // 0x10)` holds, as the difference is -32.
    static bool before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
    static bool after(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
    static uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
    static uint32_t get32(const uint8_t* p) { return static_cast<uint32_t>(get16(p)) << 16 | get16(p + 2); }
    static void put16(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    }
    static void put32(uint8_t* p, uint32_t v)
    {
        put16(p, v >> 16);
        put16(p + 2, v);
    }
    // The pseudo-header as a plain sum of 16-bit words; `checksum` folds the carries later.
    static uint32_t pseudo(uint32_t source, uint32_t destination, size_t length)
    {
        return (source >> 16) + (source & 0xFFFF) + (destination >> 16) + (destination & 0xFFFF) + 6 +
               static_cast<uint32_t>(length);
    }
    // The internet checksum of `n` bytes with `sum` already added.
    static uint16_t checksum(const uint8_t* p, size_t n, uint64_t sum)
    {
        size_t i = 0;
        for (; i + 1 < n; i += 2)
            sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
        // An odd last byte counts as the high half of a word padded with zero.
        if (i < n)
            sum += static_cast<uint32_t>(p[i] << 8);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return static_cast<uint16_t>(~sum);
    }

    uint32_t windowRoom() const
    {
        return received_.size() >= s_.receiveBuffer ? 0 : s_.receiveBuffer - static_cast<uint32_t>(received_.size());
    }
    // Begins a frame in the shared buffer and returns its start. Bytes of the previous frame
    // remain there, so callers must write every header field.
    uint8_t* start(uint16_t type, bool toBroadcast)
    {
        // The size is the same each time, so only the first call allocates.
        frame_.resize(14 + 60 + 65536);
        uint8_t* f = frame_.data();
        std::memcpy(f, toBroadcast ? broadcast : s_.gatewayMac, 6);
        std::memcpy(f + 6, s_.mac, 6);
        put16(f + 12, type);
        return f;
    }
    // The sink sees memory that the next frame overwrites; it must copy what it wants to keep.
    void emit(size_t length) { sink_(frame_.data(), length); }

    void arpBody(uint8_t* a, uint16_t op, uint32_t senderIp, const uint8_t* targetMac, uint32_t targetIp)
    {
        put16(a, 1);
        put16(a + 2, 0x0800);
        a[4] = 6;
        a[5] = 4;
        put16(a + 6, op);
        std::memcpy(a + 8, s_.mac, 6);
        put32(a + 14, senderIp);
        std::memcpy(a + 18, targetMac, 6);
        put32(a + 24, targetIp);
    }
    // Answers only requests for our own address, and directly to the asker's MAC rather than the
    // configured gateway's.
    void arpInput(const uint8_t* a, size_t length)
    {
        if (!s_.answerArp || length < 28 || get16(a) != 1 || get16(a + 2) != 0x0800 || a[4] != 6 || a[5] != 4 ||
            get16(a + 6) != 1 || get32(a + 24) != s_.address)
            return;
        uint8_t asker[6];
        std::memcpy(asker, a + 8, 6);
        const uint32_t askerIp = get32(a + 14);
        uint8_t* f = start(0x0806, false);
        std::memcpy(f, asker, 6);
        arpBody(f + 14, 2, s_.address, asker, askerIp);
        emit(42);
    }

    // One segment to the peer; a SYN carries MSS and window scale.
    void build(uint8_t flags, uint32_t sequence, uint32_t acknowledgement, const uint8_t* data, uint32_t length)
    {
        const bool syn = (flags & SYN) != 0;
        // 20 bytes of fixed header, plus 8 of options on a SYN.
        const size_t header = syn ? 28 : 20;
        uint8_t* f = start(0x0800, false);
        uint8_t* ip = f + 14;
        const size_t total = 20 + header + length;
        ip[0] = 0x45;
        ip[1] = 0;
        put16(ip + 2, static_cast<uint32_t>(total));
        put16(ip + 4, ++identification_);
        put16(ip + 6, 0x4000);
        ip[8] = 64;
        ip[9] = 6;
        // The field must be zero while the sum is taken; the TCP checksum below follows the same
        // rule.
        put16(ip + 10, 0);
        put32(ip + 12, s_.address);
        put32(ip + 16, remoteAddress_);
        put16(ip + 10, checksum(ip, 20, 0));
        uint8_t* t = ip + 20;
        put16(t, localPort_);
        put16(t + 2, remotePort_);
        put32(t + 4, sequence);
        put32(t + 8, acknowledgement);
        // The header length in 32-bit words, in the high four bits: 28 bytes make 7, stored as
        // 0x70.
        t[12] = static_cast<uint8_t>((header / 4) << 4);
        t[13] = flags;
        const uint32_t room = windowRoom();
        // The shift rounds down, so the offer never exceeds the room: 20000 free bytes at scale 7
        // go out as 156, which the peer reads as 19968.
        put16(t + 14, syn ? std::min<uint32_t>(room, 0xFFFF) : std::min<uint32_t>(room >> ownScale_, 0xFFFF));
        put16(t + 16, 0);
        put16(t + 18, 0);
        if (syn) {
            const uint8_t options[8] = {2, 4, static_cast<uint8_t>(s_.mss >> 8), static_cast<uint8_t>(s_.mss),
                                        1, 3, 3, s_.windowScale};
            std::memcpy(t + 20, options, 8);
        }
        if (length > 0)
            std::memcpy(t + header, data, length);
        put16(t + 16, checksum(t, header + length, pseudo(s_.address, remoteAddress_, header + length)));
        ++n_.segmentsOut;
        if (length > 0)
            ++n_.dataSegmentsOut;
        emit(14 + total);
    }
    // Segments sent here always acknowledge up to `rcvNxt_`, so any of them settles an owed
    // acknowledgement.
    void send(uint8_t flags, uint32_t sequence, const uint8_t* data, uint32_t length)
    {
        // The retransmission clock starts with the first byte outstanding.
        if ((length > 0 || (flags & FIN)) && sndMax_ == sndUna_)
            lastSend_ = now_;
        build(flags, sequence, rcvNxt_, data, length);
    }
    void control(uint8_t flags, uint32_t sequence, uint32_t acknowledgement)
    {
        build(flags, sequence, acknowledgement, nullptr, 0);
    }
    // `build` addresses the recorded peer, so the sender is swapped in for one frame and the old
    // peer put back. A stray segment thus leaves a listener or a pending connect unchanged.
    void resetPeer(uint32_t source, uint16_t sourcePort, uint32_t sequence)
    {
        const uint32_t keepAddress = remoteAddress_;
        const uint16_t keepPort = remotePort_;
        remoteAddress_ = source;
        remotePort_ = sourcePort;
        build(RST, sequence, 0, nullptr, 0);
        remoteAddress_ = keepAddress;
        remotePort_ = keepPort;
    }
    void options(const uint8_t* o, size_t length)
    {
        // The size assumed when the peer's SYN carries no MSS option.
        peerMss_ = 536;
        bool scale = false;
        uint32_t shift = 0;
        for (size_t i = 0; i < length;) {
            if (o[i] == 0)
                break;
            if (o[i] == 1) {
                ++i;
                continue;
            }
            // A length below 2 would stall the walk or misread it, and one past the end would read
            // outside the options; parsing stops there and keeps what was found so far.
            if (i + 1 >= length || o[i + 1] < 2 || i + o[i + 1] > length)
                break;
            if (o[i] == 2 && o[i + 1] == 4)
                peerMss_ = get16(o + i + 2);
            if (o[i] == 3 && o[i + 1] == 3) {
                scale = true;
                shift = std::min<uint32_t>(o[i + 2], 14);
            }
            i += o[i + 1];
        }
        // An MSS of 0 would make every segment in `flush` empty, and its loop would never advance.
        peerMss_ = std::max<uint32_t>(peerMss_, 1);
        // Scaling holds only when both SYNs carry the option.
        peerScale_ = scale ? shift : 0;
        ownScale_ = scale ? s_.windowScale : 0;
    }
    // Takes the window only from a segment at least as new as the last one used, by sequence
    // number and then by acknowledgement, so a delayed old segment cannot bring back an outdated
    // window. An equal pair is accepted, which lets a pure window update through.
    void takeWindow(uint32_t sequence, uint32_t acknowledgement, uint16_t field)
    {
        if (after(sequence, wl1_) || (sequence == wl1_ && !before(acknowledgement, wl2_))) {
            sndWnd_ = static_cast<uint32_t>(field) << peerScale_;
            wl1_ = sequence;
            wl2_ = acknowledgement;
        }
    }

    void segment(uint32_t source, uint16_t sourcePort, uint32_t sequence, uint32_t acknowledgement, uint8_t flags,
                 uint16_t window, const uint8_t* opts, size_t optionLength, const uint8_t* data, uint32_t length)
    {
        if (phase_ == Listen) {
            if (flags & RST)
                return;
            // Nothing has been sent yet, so no acknowledgement can be right. The reset takes its
            // sequence number from that acknowledgement.
            if (flags & ACK) {
                resetPeer(source, sourcePort, acknowledgement);
                return;
            }
            if (!(flags & SYN))
                return;
            remoteAddress_ = source;
            remotePort_ = sourcePort;
            options(opts, optionLength);
            // Only the SYN itself is acknowledged; data carried on it is not taken, and the peer
            // has to send it again.
            rcvNxt_ = sequence + 1;
            sndUna_ = s_.initialSequence;
            sndNxt_ = sndMax_ = sndUna_ + 1;
            sndWnd_ = window;
            wl1_ = sequence;
            wl2_ = sndUna_;
            phase_ = SynReceived;
            control(SYN | ACK, sndUna_, rcvNxt_);
            lastSend_ = now_;
            return;
        }
        if (phase_ == SynSent) {
            // The only thing sent so far is the SYN, so exactly one acknowledgement number is
            // acceptable.
            const bool ackOk = (flags & ACK) && acknowledgement == sndUna_ + 1;
            if ((flags & ACK) && !ackOk) {
                if (!(flags & RST))
                    resetPeer(source, sourcePort, acknowledgement);
                return;
            }
            if (flags & RST) {
                if (ackOk)
                    fail();
                return;
            }
            // A SYN without an acknowledgement, as in a simultaneous open, is ignored here.
            if (!(flags & SYN) || !ackOk)
                return;
            options(opts, optionLength);
            rcvNxt_ = sequence + 1;
            sndUna_ += 1;
            wl1_ = sequence;
            wl2_ = acknowledgement;
            sndWnd_ = window; // a SYN's window is never scaled
            pushed_ = sndUna_;
            phase_ = Open;
            ackPending_ = true;
            // The handshake's last acknowledgement leaves at once, on the first data segment if
            // bytes are already queued.
            flush();
            return;
        }

        // Synchronized: a segment must touch the receive window.
        const uint32_t room = windowRoom();
        // An empty segment must start inside the window, or exactly at `rcvNxt_` when there is no
        // room. One with data must overlap it: with `rcvNxt_` at 1000 and 500 free, bytes 900 to
        // 1099 pass, while 900 to 999 are wholly old and fail.
        const bool inWindow = length == 0 ? (room == 0 ? sequence == rcvNxt_
                                                       : !before(sequence, rcvNxt_) && before(sequence, rcvNxt_ + room))
                                          : (room != 0 && before(sequence, rcvNxt_ + room) &&
                                             after(sequence + length, rcvNxt_));
        if (flags & RST) {
            // The second test matters for a reset that carries data while the window is closed,
            // which `inWindow` rejects.
            if (inWindow || sequence == rcvNxt_)
                fail();
            return;
        }
        if (flags & SYN) {
            // Our acknowledgement of the SYN was lost: repeat it.
            ackPending_ = true;
            return;
        }
        if (!inWindow) {
            ++n_.outOfOrder;
            ackPending_ = true;
            return;
        }
        if (!(flags & ACK))
            return;
        // The segment that completes the handshake is not finished here: its window, data and FIN
        // are handled below like any other's.
        if (phase_ == SynReceived) {
            if (acknowledgement != sndUna_ + 1) {
                resetPeer(source, sourcePort, acknowledgement);
                return;
            }
            sndUna_ += 1;
            pushed_ = sndUna_;
            phase_ = Open;
        }
        if (after(acknowledgement, sndUna_) && !after(acknowledgement, sndMax_)) {
            uint32_t acked = acknowledgement - sndUna_;
            // Advancing further than the queue holds means our FIN was covered too: with 10 bytes
            // left, an advance of 11 is those bytes plus the FIN.
            if (acked > unacknowledged()) {
                finAcked_ = true;
                acked = static_cast<uint32_t>(unacknowledged());
            }
            head_ += acked;
            // Acknowledged bytes are only skipped over until more than 1 MiB of them makes up over
            // half of the queue, so the rest is not moved on each acknowledgement.
            if (head_ > (1u << 20) && head_ * 2 > queue_.size()) {
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(head_));
                head_ = 0;
            }
            sndUna_ = acknowledgement;
            // An acknowledgement can overtake `sndNxt_` after a go-back or a probe; sending must
            // not resume below `sndUna_`.
            if (before(sndNxt_, sndUna_))
                sndNxt_ = sndUna_;
            lastSend_ = now_;
        } else if (after(acknowledgement, sndMax_)) {
            ackPending_ = true;
            return;
        }
        takeWindow(sequence, acknowledgement, window);

        // Data in order only; an old start is trimmed, a tail past the window cut.
        if (length > 0) {
            ++n_.dataSegmentsIn;
            n_.largestSegmentIn = std::max(n_.largestSegmentIn, length);
            ackPending_ = true;
            if (after(sequence, rcvNxt_)) {
                ++n_.outOfOrder;
                return;
            }
            // With `rcvNxt_` at 1000, 200 bytes starting at 900 lose their first 100, and at most
            // `room` of the rest is stored.
            const uint32_t skip = rcvNxt_ - sequence;
            const uint32_t take = std::min(length - skip, room);
            received_.insert(received_.end(), data + skip, data + skip + take);
            receivedTotal_ += take;
            rcvNxt_ += take;
            if (take < length - skip)
                return; // the FIN, if any, lies past what was taken
            // Moves to the number just past the data, where a FIN on this segment would sit.
            sequence += length;
        }
        if ((flags & FIN) && sequence == rcvNxt_ && !peerFin_) {
            peerFin_ = true;
            rcvNxt_ += 1;
            ackPending_ = true;
        }
    }
    // Closed makes `input`, `flush` and `tick` do nothing from here on; received bytes stay
    // readable.
    void fail()
    {
        reset_ = true;
        phase_ = Closed;
    }

    Settings s_;
    Sink sink_;
    std::vector<uint8_t> frame_;
    Phase phase_ = Closed;
    uint32_t remoteAddress_ = 0;
    uint16_t remotePort_ = 0, localPort_ = 0;
    uint16_t identification_ = 0;
    // `sndUna_` is the oldest unacknowledged number, `sndNxt_` the next to send and `sndMax_` one
    // past the highest ever sent. A go-back lowers only `sndNxt_`. `wl1_` and `wl2_` are the
    // sequence and acknowledgement numbers of the segment that last set `sndWnd_`.
    uint32_t sndUna_ = 0, sndNxt_ = 0, sndMax_ = 0, sndWnd_ = 0, wl1_ = 0, wl2_ = 0;
    uint32_t peerMss_ = 536, peerScale_ = 0, ownScale_ = 0;
    uint32_t rcvNxt_ = 0;
    // `pushed_` is the sequence number just after the last segment sent with PSH.
    uint32_t pushed_ = 0, largestWindow_ = 0;
    std::vector<uint8_t> queue_; // from sndUna_ on at head_
    // `queue_[head_]` always holds the byte numbered `sndUna_`; code that moves one must move the
    // other.
    size_t head_ = 0;
    std::vector<uint8_t> received_;
    uint64_t receivedTotal_ = 0;
    // `ackPending_` is set by incoming segments and by `consume`, and cleared by `flush`, so many
    // segments in one batch share a single answer.
    bool closeRequested_ = false, finAcked_ = false, peerFin_ = false, reset_ = false, ackPending_ = false;
    // `lastSend_` is also moved forward when an acknowledgement brings progress, so it marks the
    // start of the current wait rather than strictly the last send.
    uint64_t now_ = 0, lastSend_ = 0;
    Counters n_;
};

} // namespace tcptest
