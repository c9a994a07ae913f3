/*
 * Moves packets over one TCP socket: a receive thread loops between a stop check and a one-second
 * poll, and another thread's requestStop sets the flag and then wakes that poll through an
 * eventfd.
 */
#include "components/network/smsc/sock.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "components/network/smsc/internal_packet.h"

Sock::Sock(const std::string& host, uint16_t port)
    : host_(host), port_(port), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Sock::~Sock() = default;

int Sock::receiveBytes(uint8_t* buffer, uint32_t size)
{
    for (;;) {
        if (stop_.load(std::memory_order_acquire)) {
            if (socket_.valid())
                ::shutdown(socket_.get(), SHUT_RDWR);
            connected_.store(false, std::memory_order_release);
            return -1;
        }
        pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        const int ready = zv::pollWait(fds, wake_.valid() ? 2 : 1, 1000000000);
        if (ready < 0)
            return ready;
        // Any event counts, a hang-up or error included, so that recv can report it as 0 or -1. A
        // wake-up alone goes round to the stop check.
        if (fds[0].revents != 0 && !stop_.load(std::memory_order_acquire))
            return static_cast<int>(::recv(socket_.get(), buffer, size, 0));
    }
}

void Sock::sendMessage(const InternalPacket& message)
{
    if (!socket_.valid())
        return;
    ssize_t sent = ::send(socket_.get(), message.bytes(), message.totalLength(), MSG_NOSIGNAL);
    (void)sent; // a frame the server cannot take is lost, as on a wire
}

void Sock::requestStop()
{
    stop_.store(true, std::memory_order_release);
    // The flag is set first, so the thread this write wakes finds it.
    if (wake_.valid()) {
        const uint64_t one = 1;
        ssize_t written = ::write(wake_.get(), &one, sizeof one);
        (void)written; // a full counter is readable already
    }
}
