#pragma once
// The MAC addresses of the host's network adapters, in the host's order
// (interface index), loopback adapters and addresses of another length than
// six octets left out.

#include <cstdint>
#include <vector>

// One adapter as the host lists it.
struct HostAdapter {
    uint32_t index;
    bool loopback;
    std::vector<uint8_t> address;
};

// Lists the host's adapters; the default reads getifaddrs (AF_PACKET).
typedef std::vector<HostAdapter> (*HostAdapterLister)();

// Fills up to `count` entries of `addresses` with the six octets of each
// usable adapter, in interface-index order; true when at least one was
// filled.
bool getHostMACAddresses(uint8_t (*addresses)[6], uint32_t count);

// Replaces the adapter lister (null restores the default) and answers the
// previous one: for hosts whose adapters are not read through getifaddrs,
// and for tests.
HostAdapterLister setHostAdapterLister(HostAdapterLister lister);
