#include "host/host_mac_addresses.h"

#include <algorithm>
#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace {

std::vector<HostAdapter> listAdapters()
{
    std::vector<HostAdapter> adapters;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return adapters;
    for (struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
        const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
        HostAdapter adapter;
        adapter.index = static_cast<uint32_t>(link->sll_ifindex);
        adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        adapter.address.assign(link->sll_addr, link->sll_addr + length);
        adapters.push_back(adapter);
    }
    freeifaddrs(list);
    return adapters;
}

HostAdapterLister currentLister = &listAdapters;

} // namespace

HostAdapterLister setHostAdapterLister(HostAdapterLister lister)
{
    const HostAdapterLister previous = currentLister;
    currentLister = lister != nullptr ? lister : &listAdapters;
    return previous;
}

bool getHostMACAddresses(uint8_t (*addresses)[6], uint32_t count)
{
    if (addresses == nullptr || count == 0)
        return false;
    std::vector<HostAdapter> adapters = currentLister();
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const HostAdapter& a, const HostAdapter& b) { return a.index < b.index; });
    uint32_t filled = 0;
    for (const HostAdapter& adapter : adapters) {
        if (filled == count)
            break;
        if (adapter.loopback || adapter.address.size() != 6)
            continue;
        std::memcpy(addresses[filled], adapter.address.data(), 6);
        ++filled;
    }
    return filled != 0;
}
