#pragma once
// Ports a test holds, and runs of ports nobody holds, for the tests of where
// terminals listen (the terminal tests and the program's).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/socket.h"

namespace termtest {

// A socket listening on address:port (the wildcard by default), or an
// invalid handle when that port is taken there.
inline zv::SocketHandle listenOn(uint16_t port, uint32_t networkOrderAddress = htonl(INADDR_ANY))
{
    zv::SocketHandle s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = networkOrderAddress;
    if (::bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s.get(), 1) != 0)
        s.close();
    return s;
}

inline zv::SocketHandle listenOn(uint16_t port, const std::string& dottedAddress)
{
    uint32_t address = 0;
    if (!zv::parseIPv4(dottedAddress, address))
        return zv::SocketHandle();
    return listenOn(port, address);
}

// The first of `count` consecutive ports that nothing on this host holds on
// any IPv4 address (a wildcard bind fails when any address holds the port),
// searched in [from, to) from a place that depends on the process, so that
// tests running side by side look at different ports first; 0 when there
// is none. The ports are free again when this returns.
inline uint16_t freePortRun(unsigned count, uint16_t from = 10000, uint16_t to = 20000)
{
    // Bases `stride` apart, each with its whole run below `to`.
    const unsigned stride = count + 3;
    if (count == 0 || static_cast<unsigned>(from) + count > to)
        return 0;
    const unsigned slots = (to - from - count) / stride + 1;
    const unsigned first = static_cast<unsigned>(::getpid()) % slots;
    for (unsigned i = 0; i < slots; ++i) {
        const uint16_t base = static_cast<uint16_t>(from + ((first + i) % slots) * stride);
        bool free = true;
        for (unsigned k = 0; k < count && free; ++k)
            free = listenOn(static_cast<uint16_t>(base + k)).valid();
        if (free)
            return base;
    }
    return 0;
}

// `count` consecutive ports held on the wildcard, from the first base in
// [from, to) (in steps of `count`) where all of them could be taken; none
// and base 0 when no such run is free.
struct HeldRun {
    uint16_t base = 0;
    std::vector<zv::SocketHandle> sockets;
};

inline HeldRun holdPortRun(unsigned count, uint16_t from, uint16_t to)
{
    HeldRun run;
    for (unsigned base = from; base + count <= to; base += count) {
        run.sockets.clear();
        for (unsigned p = base; p < base + count; ++p) {
            run.sockets.push_back(listenOn(static_cast<uint16_t>(p)));
            if (!run.sockets.back().valid())
                break;
        }
        if (run.sockets.size() == count && run.sockets.back().valid()) {
            run.base = static_cast<uint16_t>(base);
            return run;
        }
    }
    run.sockets.clear();
    return run;
}

} // namespace termtest
