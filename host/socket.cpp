#include "host/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>


namespace zv {

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int SocketHandle::release()
{
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void SocketHandle::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

namespace {

int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int pollWait(pollfd* fds, unsigned count, int64_t timeoutNs)
{
    if (timeoutNs < 0)
        timeoutNs = 0;
    const int64_t deadline = monotonicNs() + timeoutNs;
    for (;;) {
        timespec wait{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
        int ready = ppoll(fds, count, &wait, nullptr);
        if (ready >= 0 || errno != EINTR)
            return ready;
        timeoutNs = deadline - monotonicNs();
        if (timeoutNs < 0)
            timeoutNs = 0;
    }
}

bool parseIPv4(const std::string& text, uint32_t& networkOrder)
{
    uint32_t value = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        size_t digits = 0;
        uint32_t octet = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            octet = octet * 10 + static_cast<uint32_t>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || octet > 255)
            return false;
        value = (value << 8) | octet;
    }
    if (pos != text.size())
        return false;
    networkOrder = htonl(value);
    return true;
}

std::string ipv4Text(uint32_t networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = networkOrder;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

SocketHandle connectTcp(uint32_t networkOrderAddress, uint16_t port)
{
    SocketHandle s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid())
        return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = networkOrderAddress;
    int result;
    do
        result = ::connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        int error = errno;
        s.close();
        errno = error;
    }
    return s;
}

} // namespace zv
