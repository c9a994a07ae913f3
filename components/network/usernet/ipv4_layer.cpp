#include "components/network/usernet/ipv4_layer.h"

#include "components/network/usernet/arp_layer.h"
#include "components/network/usernet/dhcpv4_server.h"
#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/icmpv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/udp_layer.h"

namespace usernet_checksum {

namespace {

uint32_t sum_words(const uint8_t* data, int32_t available, int32_t count, uint32_t sum)
{
    int32_t i = 0;
    for (; i + 1 < count && i + 1 < available; i += 2)
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (i < count) {
        if (i >= available)
            throw UserNetProxy::DecodingFailure();
        sum += static_cast<uint32_t>(data[i] << 8);
        // A lone byte stands for a whole word.
        if (i + 2 < count)
            throw UserNetProxy::DecodingFailure();
    }
    return sum;
}

uint16_t fold(uint32_t sum)
{
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

} // namespace

uint16_t internet_checksum(const uint8_t* data, int32_t available, int32_t count)
{
    return fold(sum_words(data, available, count, 0));
}

uint16_t transport_checksum(uint32_t source, uint32_t destination, uint8_t protocol, const uint8_t* segment,
                            int32_t length)
{
    uint32_t sum = (source >> 16) + (source & 0xFFFF) + (destination >> 16) + (destination & 0xFFFF) + protocol +
                   static_cast<uint32_t>(length & 0xFFFF);
    return fold(sum_words(segment, length, length, sum));
}

} // namespace usernet_checksum

using usernet_checksum::internet_checksum;

UserNetProxy::ipv4_layer::~ipv4_layer() = default;

void UserNetProxy::ipv4_layer::set_subnet(uint32_t network, int32_t prefix)
{
    const uint32_t hostMask = 0xFFFFFFFFu >> prefix;
    prefix_ = prefix;
    broadcast_ = network | hostMask;
    netmask_ = ~hostMask;
    network_ = network & netmask_;
    size_ = broadcast_ - network_ + 1;
    nextService_ = broadcast_ - 3;
    stack_->dhcp().set_pool(network_ + 1, size_ / 2 - 1);
}

void UserNetProxy::ipv4_layer::add_dns_server(uint32_t address)
{
    dns_servers_.push_back(address);
    if (dns_aliases_.empty()) {
        dns_aliases_.push_back(gateway());
    } else {
        dns_aliases_.push_back(nextService_);
        --nextService_;
    }
}

UserNetProxy::address_class UserNetProxy::ipv4_layer::classify(uint32_t a) const
{
    if (a == 0xFFFFFFFFu)
        return Broadcast;
    if (a - network_ >= size_)
        return Outside;
    if (a == broadcast_)
        return Broadcast;
    return a < nextService_ ? Client : Service;
}

bool UserNetProxy::ipv4_layer::real_dns_for(uint32_t alias, uint32_t& server) const
{
    for (size_t i = 0; i < dns_aliases_.size(); ++i) {
        if (dns_aliases_[i] == alias) {
            server = dns_servers_[i];
            return true;
        }
    }
    return false;
}

bool UserNetProxy::ipv4_layer::dns_alias_for(uint32_t server, uint32_t& alias) const
{
    for (size_t i = 0; i < dns_servers_.size(); ++i) {
        if (dns_servers_[i] == server) {
            alias = dns_aliases_[i];
            return true;
        }
    }
    return false;
}

bool UserNetProxy::ipv4_layer::dns_alias_at(size_t index, uint32_t& alias) const
{
    if (index >= dns_aliases_.size())
        return false;
    alias = dns_aliases_[index];
    return true;
}

void UserNetProxy::ipv4_layer::ipv4in(packet_reader& reader)
{
    const uint8_t* start = reader.position;
    const int32_t available = reader.remaining;
    const uint8_t versionIhl = reader.read8();
    reader.read8();
    const uint16_t totalLength = reader.read16();
    const uint16_t identification = reader.read16();
    const uint16_t fragmentField = reader.read16();
    const uint8_t ttl = reader.read8();
    const uint8_t protocol = reader.read8();
    reader.read16();
    const uint32_t source = reader.read32();
    const uint32_t destination = reader.read32();
    const bool fragment = (fragmentField & 0x3FFF) != 0;
    world_->dump_packet(start, available, fragment ? "ipv4fragin" : "ipv4in");

    const int32_t ihl = versionIhl & 0x0F;
    if ((versionIhl >> 4) != 4 || ihl < 5)
        return;
    if (internet_checksum(start, available, ihl * 4) != 0)
        return;
    // A total length short of the header would end the datagram inside it.
    if (totalLength > available || totalLength < ihl * 4)
        return;
    reader.limit(totalLength - 20);
    reader.read((ihl - 5) * 4);
    const int32_t quoted = ihl * 4 + 64 < available ? ihl * 4 + 64 : available;
    const icmp_quote quote(start, quoted);
    if (ttl == 0) {
        stack_->icmp().icmpv4out(0, quote, gateway());
        return;
    }
    if (!fragment) {
        dispatch(protocol, reader, source, destination, quote);
        return;
    }
    std::vector<uint8_t> whole;
    if (!reassemble({source, destination, identification}, fragmentField, ttl, reader, whole))
        return;

    // The dump shows the datagram as if it had come whole.
    packet_buffer shown;
    shown.append(start, ihl * 4);
    shown.append(whole.data(), static_cast<int32_t>(whole.size()));
    shown.put16(2, static_cast<uint16_t>(shown.length()));
    shown.put16(6, 0);
    shown.put16(10, 0);
    shown.put16(10, internet_checksum(shown.data(), shown.length(), ihl * 4));
    world_->dump_packet(shown.data(), shown.length(), "ipv4in");
    packet_reader payload(whole.data(), static_cast<int32_t>(whole.size()));
    dispatch(protocol, payload, source, destination, quote);
}

bool UserNetProxy::ipv4_layer::reassemble(const fragment_key& key, uint16_t fragmentField, uint8_t ttl,
                                          packet_reader& reader, std::vector<uint8_t>& whole)
{
    const uint64_t now = world_->current_time();
    // Abandoned collections go at every fragment, this key's included.
    for (auto it = reassembly_.begin(); it != reassembly_.end();) {
        if (now >= it->second->deadline)
            it = reassembly_.erase(it);
        else
            ++it;
    }
    auto found = reassembly_.find(key);
    if (found == reassembly_.end()) {
        if (reassembly_.size() >= maxReassemblies) {
            auto oldest = reassembly_.begin();
            for (auto it = reassembly_.begin(); it != reassembly_.end(); ++it) {
                if (it->second->created < oldest->second->created)
                    oldest = it;
            }
            reassembly_.erase(oldest);
        }
        std::unique_ptr<fragment_buffer> fresh(new fragment_buffer);
        std::memset(fresh->present, 0, sizeof fresh->present);
        fresh->created = ++reassemblyCount_;
        found = reassembly_.emplace(key, std::move(fresh)).first;
    }
    fragment_buffer& buffer = *found->second;
    const int32_t offset = (fragmentField & 0x1FFF) * 8;
    const int32_t n = reader.remaining;
    if (offset + n > 65536)
        return false;
    std::memcpy(buffer.data + offset, reader.position, static_cast<size_t>(n));
    std::memset(buffer.present + offset, 1, static_cast<size_t>(n));
    if ((fragmentField & 0x2000) == 0)
        buffer.total = offset + n;
    const uint64_t limit = now + static_cast<uint64_t>(ttl) * 1000u;
    if (limit < buffer.deadline)
        buffer.deadline = limit;
    if (buffer.total == fragment_buffer::incomplete ||
        std::memchr(buffer.present, 0, static_cast<size_t>(buffer.total)) != nullptr)
        return false;
    whole.assign(buffer.data, buffer.data + buffer.total);
    reassembly_.erase(found);
    return true;
}

void UserNetProxy::ipv4_layer::dispatch(uint8_t protocol, packet_reader& reader, uint32_t source,
                                        uint32_t destination, const icmp_quote& quote)
{
    switch (protocol) {
    case 1:
        stack_->icmp().icmpv4in(reader, source, destination, quote);
        break;
    case 6:
        stack_->tcp().tcpin(reader, source, destination, quote);
        break;
    case 17:
        stack_->udp().udpin(reader, source, destination);
        break;
    default:
        stack_->icmp().icmpv4out(2, quote, gateway());
        break;
    }
}

void UserNetProxy::ipv4_layer::ipv4out(uint32_t source, uint32_t destination, uint8_t protocol,
                                       const packet_buffer& payload, bool mayFragment)
{
    packet_buffer datagram;
    datagram.append8(0x45);
    datagram.append8(0x10);
    datagram.append16(static_cast<uint16_t>(20 + payload.length()));
    datagram.append16(static_cast<uint16_t>(identification_));
    identification_ = (identification_ + 1) & 0xFFFF;
    datagram.append16(0);
    datagram.append8(64);
    datagram.append8(protocol);
    datagram.append16(0);
    datagram.append32(source);
    datagram.append32(destination);
    datagram.put16(10, internet_checksum(datagram.data(), 20, 20));
    datagram.append(payload);
    world_->dump_packet(datagram.data(), datagram.length(), "ipv4out");

    const uint32_t sender = source != 0xFFFFFFFFu && source - network_ >= size_ ? gateway() : source;
    const int32_t mtu = stack_->ethernet().mtu();
    if (!mayFragment || datagram.length() <= mtu) {
        stack_->arp().send_datagrams(sender, destination, 0x0800, &datagram, 1);
        return;
    }
    const int32_t chunk = (mtu - 20) & ~7;
    std::vector<packet_buffer> fragments;
    for (int32_t at = 0; at < payload.length(); at += chunk) {
        const int32_t piece = payload.length() - at < chunk ? payload.length() - at : chunk;
        const bool last = at + piece >= payload.length();
        packet_buffer fragment;
        fragment.append(datagram.data(), 20);
        fragment.put16(2, static_cast<uint16_t>(20 + piece));
        fragment.put16(6, static_cast<uint16_t>((at / 8) | (last ? 0 : 0x2000)));
        fragment.put16(10, 0);
        fragment.put16(10, internet_checksum(fragment.data(), 20, 20));
        fragment.append(payload.data() + at, piece);
        world_->dump_packet(fragment.data(), fragment.length(), "ipv4fragout");
        fragments.push_back(std::move(fragment));
    }
    stack_->arp().send_datagrams(sender, destination, 0x0800, fragments.data(), fragments.size());
}
