#include "components/network/smsc/client_sock.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <string>

bool ClientSock::connectToServer()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    const int resolved = ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0 || found == nullptr) {
        std::fprintf(stderr, "Failed to get address for %s. Error=%d\n", host_.c_str(), resolved);
        return false;
    }
    const uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    zv::SocketHandle s = zv::connectTcp(address, port_);
    if (!s.valid()) {
        std::fprintf(stderr, "Failed to connect to port %u. Error=%d\n", static_cast<unsigned>(port_), errno);
        return false;
    }
    socket_ = std::move(s);
    connected_.store(true, std::memory_order_release);
    return true;
}

void ClientSock::setNoDelay()
{
    const int on = 1;
    if (::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        std::fprintf(stderr, "Failed to turn off NAGLE: Error=%d\n", errno);
}
