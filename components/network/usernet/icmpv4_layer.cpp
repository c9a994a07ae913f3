#include "components/network/usernet/icmpv4_layer.h"

#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"

using usernet_checksum::internet_checksum;

void UserNetProxy::icmpv4_layer::icmpv4in(packet_reader& reader, uint32_t source, uint32_t destination,
                                          const icmp_quote& quote)
{
    world_->dump_packet(reader.position, reader.remaining, "icmpv4in");
    const uint8_t* message = reader.position;
    const int32_t length = reader.remaining;
    if (internet_checksum(message, length, length) != 0)
        return;
    const uint8_t type = reader.read8();
    reader.read8();
    reader.read16();
    if (type != 8)
        // Destination-unreachable from the target aborts nothing; the rest is not ours.
        return;
    ipv4_layer& ip = stack_->ipv4();
    switch (ip.classify(destination)) {
    case Service: {
        packet_buffer reply;
        reply.append32(0);
        reply.append(reader.position, reader.remaining);
        icmpv4out(reply, destination, source);
        break;
    }
    case Outside:
        icmpv4out(ProtocolUnreachable, quote, ip.gateway());
        break;
    default:
        break;
    }
}

void UserNetProxy::icmpv4_layer::icmpv4out(int kind, const icmp_quote& quote, uint32_t source)
{
    const uint8_t* q = quote.bytes;
    const int32_t n = quote.count;
    const int32_t h = n > 0 ? (q[0] & 0x0F) * 4 : 0;
    // Never an error about an ICMP message other than an echo request.
    if (n >= 10 && q[9] == 1 && !(n > h && q[h] == 8))
        return;
    if (n < 16)
        return;
    static const uint8_t types[3][2] = {{11, 0}, {3, 1}, {3, 2}};
    if (kind < 0 || kind > 2)
        return;
    packet_buffer message;
    message.append8(types[kind][0]);
    message.append8(types[kind][1]);
    message.append16(0);
    message.append32(0);
    message.append(q, n);
    message.put16(2, internet_checksum(message.data(), message.length(), message.length()));
    world_->dump_packet(message.data(), message.length(), "icmpv4out");
    const uint32_t quotedSource = static_cast<uint32_t>(q[12]) << 24 | static_cast<uint32_t>(q[13]) << 16 |
                                  static_cast<uint32_t>(q[14]) << 8 | q[15];
    stack_->ipv4().ipv4out(source, quotedSource, 1, message, true);
}

void UserNetProxy::icmpv4_layer::icmpv4out(packet_buffer& message, uint32_t source, uint32_t destination)
{
    message.put16(2, 0);
    message.put16(2, internet_checksum(message.data(), message.length(), message.length()));
    world_->dump_packet(message.data(), message.length(), "icmpv4out");
    stack_->ipv4().ipv4out(source, destination, 1, message, true);
}
