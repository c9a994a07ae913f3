#pragma once
// A small BSD socket layer: one owner per descriptor, waits on poll (never
// select, so descriptors above 1023 work) retried when a signal interrupts
// them, and dotted IPv4 text.

#include <poll.h>

#include <cstdint>
#include <string>

namespace zv {

// Owns one descriptor and closes it at destruction; movable, not copyable.
class SocketHandle {
public:
    SocketHandle() = default;
    explicit SocketHandle(int fd) : fd_(fd) {}
    ~SocketHandle() { close(); }
    SocketHandle(SocketHandle&& other) noexcept : fd_(other.release()) {}
    SocketHandle& operator=(SocketHandle&& other) noexcept;
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor over without closing it.
    int release();
    void close();

private:
    int fd_ = -1;
};

// poll for at most `timeoutNs` nanoseconds (0: no wait), an interrupted wait
// resumed with the time left. Answers poll's result: the ready count, 0 on
// timeout, -1 on failure (errno set).
int pollWait(pollfd* fds, unsigned count, int64_t timeoutNs);

// Dotted IPv4 text ("a.b.c.d", each 0 to 255) into a network-order address.
bool parseIPv4(const std::string& text, uint32_t& networkOrder);
std::string ipv4Text(uint32_t networkOrder);

// A TCP client socket (close-on-exec) connected to address:port, or an
// invalid handle with errno set.
SocketHandle connectTcp(uint32_t networkOrderAddress, uint16_t port);

} // namespace zv
