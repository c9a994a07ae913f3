#include "components/network/usernet/dhcpv4_server.h"

#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/real_world_interface.h"
#include "components/network/usernet/udp_layer.h"

namespace {

constexpr uint8_t cookie[4] = {99, 130, 83, 99};

void put32(std::vector<uint8_t>& data, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

std::vector<uint8_t> encode_search_list(const std::vector<std::string>& domains, size_t limit)
{
    std::vector<uint8_t> out;
    std::map<std::vector<std::string>, size_t> suffixes;
    for (const std::string& domain : domains) {
        std::vector<std::string> labels;
        bool tooLong = false;
        size_t start = 0;
        while (start <= domain.size()) {
            size_t dot = domain.find('.', start);
            if (dot == std::string::npos)
                dot = domain.size();
            if (dot > start)
                labels.push_back(domain.substr(start, dot - start));
            if (dot - start > 63)
                tooLong = true;
            start = dot + 1;
        }
        if (tooLong)
            continue;
        std::vector<uint8_t> encoded;
        std::map<std::vector<std::string>, size_t> added;
        std::vector<std::string> rest = labels;
        bool pointed = false;
        while (!rest.empty()) {
            auto found = suffixes.find(rest);
            if (found != suffixes.end()) {
                encoded.push_back(static_cast<uint8_t>(0xC0 | (found->second >> 8)));
                encoded.push_back(static_cast<uint8_t>(found->second & 0xFF));
                pointed = true;
                break;
            }
            added[rest] = out.size() + encoded.size();
            encoded.push_back(static_cast<uint8_t>(rest.front().size()));
            encoded.insert(encoded.end(), rest.front().begin(), rest.front().end());
            rest.erase(rest.begin());
        }
        if (!pointed)
            encoded.push_back(0);
        // A domain that does not fit is left out whole, so no pointer
        // ever names a byte that is not sent.
        if (out.size() + encoded.size() > limit)
            continue;
        suffixes.insert(added.begin(), added.end());
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    return out;
}

void UserNetProxy::dhcpv4_server::writeSubnetMask(std::vector<uint8_t>& data) const
{
    put32(data, stack_->ipv4().netmask());
}

void UserNetProxy::dhcpv4_server::writeRouter(std::vector<uint8_t>& data) const
{
    put32(data, stack_->ipv4().gateway());
}

void UserNetProxy::dhcpv4_server::writeDomainNameServers(std::vector<uint8_t>& data) const
{
    uint32_t alias = 0;
    // 63 addresses fill the one-byte length.
    for (size_t i = 0; i < 63 && stack_->ipv4().dns_alias_at(i, alias); ++i)
        put32(data, alias);
}

void UserNetProxy::dhcpv4_server::writeBroadcastAddress(std::vector<uint8_t>& data) const
{
    put32(data, stack_->ipv4().broadcast());
}

void UserNetProxy::dhcpv4_server::writeDomainSearch(std::vector<uint8_t>& data) const
{
    const std::vector<uint8_t> list = encode_search_list(stack_->search_domains);
    data.insert(data.end(), list.begin(), list.end());
}

void UserNetProxy::dhcpv4_server::dhcpv4in(packet_reader& reader, uint32_t, uint32_t)
{
    world_->dump_packet(reader.position, reader.remaining, "dhcpv4in");
    reader.read8();
    const uint8_t htype = reader.read8();
    const uint8_t hlen = reader.read8();
    reader.read8();
    const uint32_t xid = reader.read32();
    reader.read16();
    reader.read16();
    const uint32_t ciaddr = reader.read32();
    reader.read32();
    reader.read32();
    const uint32_t giaddr = reader.read32();
    const mac_address chaddr = reader.read_mac();
    reader.read(10 + 64 + 128);
    const uint8_t* magic = reader.read(4);
    if (htype != 1 || hlen != 6 || std::memcmp(magic, cookie, 4) != 0)
        return;

    ipv4_layer& ip = stack_->ipv4();
    uint32_t requested = ciaddr;
    int type = -1;
    uint32_t wanted = 0;
    while (reader.remaining > 0) {
        const uint8_t code = reader.read8();
        if (code == 255)
            break;
        if (code == 0)
            continue;
        int32_t length = reader.read8();
        if (length > reader.remaining)
            length = reader.remaining;
        const uint8_t* option = reader.position - 2;
        const uint8_t* data = reader.read(length);
        if ((code == 50 || code == 54) && length < 4)
            throw DecodingFailure();
        if (code == 53 && length == 0)
            throw DecodingFailure();
        const uint32_t value = length >= 4 ? static_cast<uint32_t>(data[0]) << 24 |
                                                 static_cast<uint32_t>(data[1]) << 16 |
                                                 static_cast<uint32_t>(data[2]) << 8 | data[3]
                                           : 0;
        if (code == 50)
            requested = value;
        else if (code == 53)
            type = data[0];
        else if (code == 54 && value != ip.gateway())
            return;
        else if (code == 55)
            wanted |= requestedOptionMask(option, static_cast<size_t>(length) + 2);
    }

    const uint64_t now = world_->current_time();
    for (auto it = leases_.begin(); it != leases_.end();) {
        if (it->second.expiry < now)
            it = leases_.erase(it);
        else
            ++it;
    }

    switch (type) {
    case 1: {
        uint32_t offset = poolSize_;
        for (const auto& lease : leases_) {
            if (lease.second.client == chaddr) {
                offset = lease.first;
                break;
            }
        }
        if (offset == poolSize_) {
            uint32_t free = 0;
            for (auto it = leases_.begin(); it != leases_.end() && it->first == free; ++it)
                ++free;
            offset = free;
        }
        // A full pool offers nothing.
        if (offset >= poolSize_)
            return;
        dhcpv4out(2, xid, chaddr, wanted, 0xFFFFFFFFu, giaddr, poolStart_ + offset);
        break;
    }
    case 3: {
        const uint32_t offset = requested - poolStart_;
        auto found = leases_.find(offset);
        if (offset >= poolSize_ || (found != leases_.end() && found->second.client != chaddr) ||
            (found == leases_.end() && leases_.size() >= maxLeases)) {
            dhcpv4out(6, xid, chaddr, wanted, 0xFFFFFFFFu, giaddr, requested);
            return;
        }
        dhcp_lease& lease = leases_[offset];
        lease.address = requested;
        lease.client = chaddr;
        lease.expiry = now + leaseTime;
        dhcpv4out(5, xid, chaddr, wanted, 0xFFFFFFFFu, giaddr, requested);
        break;
    }
    case 4: {
        const uint32_t offset = requested - poolStart_;
        if (offset >= poolSize_ || (leases_.find(offset) == leases_.end() && leases_.size() >= maxLeases))
            return;
        dhcp_lease& lease = leases_[offset];
        lease.address = requested;
        std::memcpy(lease.client.bytes, broadcast_mac, 6);
        lease.declined = true;
        break;
    }
    case 7: {
        const uint32_t offset = ciaddr - poolStart_;
        auto found = leases_.find(offset);
        if (offset < poolSize_ && found != leases_.end() && found->second.client == chaddr)
            leases_.erase(found);
        break;
    }
    case 8:
        dhcpv4out(5, xid, chaddr, wanted, ciaddr, giaddr, 0);
        break;
    default:
        break;
    }
}

void UserNetProxy::dhcpv4_server::dhcpv4out(uint8_t type, uint32_t xid, const mac_address& client,
                                            uint32_t requested, uint32_t destination, uint32_t relay,
                                            uint32_t yourAddress)
{
    ipv4_layer& ip = stack_->ipv4();
    packet_buffer message;
    message.append8(2);
    message.append8(1);
    message.append8(6);
    message.append8(0);
    message.append32(xid);
    message.append32(0);
    message.append32(destination == 0xFFFFFFFFu ? 0 : destination);
    message.append32(yourAddress);
    message.append32(ip.gateway());
    message.append32(relay);
    message.append(client.bytes, 6);
    message.append_zeros(202);
    message.append(cookie, 4);
    message.append8(53);
    message.append8(1);
    message.append8(type);
    message.append8(54);
    message.append8(4);
    message.append32(ip.gateway());
    if (type != 6) {
        if (yourAddress != 0) {
            message.append8(51);
            message.append8(4);
            message.append32(86400);
        }
        std::vector<uint8_t> options;
        appendRequestedOptions(requested, *this, options);
        message.append(options.data(), static_cast<int32_t>(options.size()));
    }
    message.append8(255);
    message.append8(1);
    world_->dump_packet(message.data(), message.length(), "dhcpv4out");
    stack_->udp().udpout(ip.gateway(), destination, 67, 68, message.data(), message.length());
}
