/*
 * Serves one TCP client at a time from a single network thread. run picks a step by state: no
 * listener leads to a port search, a listener without a client to an accept, a client to
 * serviceConnection, which polls and moves bytes between socket and rings. The handler sees
 * connects, disconnects and both directions of the stream. The waits are bounded and cut short by
 * stop, which raises a flag, signals the condition variable used by pause and writes the eventfd
 * the polls watch.
 */
#include "components/network/terminal/socket_io.h"

#include "host/own_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

SocketIO::SocketIO(const std::string& name, uint32_t ringSize)
    : name_(name), listenAddress_(htonl(INADDR_LOOPBACK)), receiveRing_(ringSize), transmitRing_(ringSize),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

SocketIO::~SocketIO() = default;

void SocketIO::stop()
{
    {
        // Taken so that the flag cannot change between pause's check of it and its sleep, which
        // would lose the notification.
        std::lock_guard<std::mutex> lock(stopLock_);
        stopRequested_.store(true, std::memory_order_release);
    }
    stopSignal_.notify_all();
    // The counter is not read back, so later polls return at once too.
    if (wake_.valid()) {
        const uint64_t one = 1;
        ssize_t written = ::write(wake_.get(), &one, sizeof one);
        (void)written; // a full counter is readable already
    }
}

void SocketIO::pause(int64_t ns)
{
    std::unique_lock<std::mutex> lock(stopLock_);
    stopSignal_.wait_for(lock, std::chrono::nanoseconds(ns), [this] { return stopRequested(); });
}

uint32_t SocketIO::EventHandler::onTransmit(int socket, const uint8_t* bytes, uint32_t length)
{
    const ssize_t sent = length ? ::send(socket, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT) : 0;
    // A failed send counts as nothing sent: the bytes stay in the ring for another try.
    return sent > 0 ? static_cast<uint32_t>(sent) : 0;
}

int SocketIO::waitForClient(int socket, int64_t ns)
{
    if (stopRequested())
        return 0;
    // poll skips a negative descriptor, so a socket of -1 leaves just the listener, the wake-up
    // and the time.
    pollfd fds[3] = {{socket, POLLIN, 0}, {listenSocket_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    const int ready = zv::pollWait(fds, wake_.valid() ? 3 : 2, ns);
    if (ready <= 0)
        return ready;
    int found = 0;
    if (socket >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
        found |= kClientReadable;
    if (fds[1].revents & POLLIN)
        found |= kNewcomerWaits;
    return found;
}

uint32_t SocketIO::readRoom() const
{
    return handler_->heldOutput() >= kChunk ? 0 : receiveRing_.free();
}

void SocketIO::run()
{
    while (!stopRequested()) {
        if (connection_.valid())
            serviceConnection();
        else if (listenSocket_.valid())
            tryAccept();
        else
            openListener();
    }
    // tryAccept does not wait once a stop was asked for: a client already queued is taken, and
    // disconnect then closes it.
    if (listenSocket_.valid()) {
        tryAccept();
        listenSocket_.close();
    }
    disconnect();
}

bool SocketIO::listenFirst() { return listenSocket_.valid() || searchPorts(); }

uint16_t SocketIO::closeListener()
{
    if (!listenSocket_.valid())
        return 0;
    listenSocket_.close();
    return static_cast<uint16_t>(boundPort_.exchange(0, std::memory_order_acq_rel));
}

void SocketIO::openListener()
{
    // A whole range taken: wait before the next pass instead of spinning.
    if (!searchPorts())
        pause(1000000000);
}

bool SocketIO::searchPorts()
{
    // Ports past 65535 wrap: from 65000 the search passes 65535 and goes on at 0. Binding port 0
    // lets the system choose, so the real port is read back with getsockname.
    for (uint32_t p = startPort_; p < startPort_ + kPortRange && !stopRequested(); ++p) {
        zv::SocketHandle s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!s.valid()) {
            // No port is to blame (no descriptor left, no memory): the
            // next pass tries again, and the user hears of it once.
            const int reason = errno;
            if (!quiet_ && !saidNotListening_) {
                zv::putOwnText(std::cout,
                               name_ + ": Not listening for serial connection: " + std::strerror(reason) + "\n");
            }
            saidNotListening_ = true;
            return false;
        }
        linger off{};
        setsockopt(s.get(), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        // On Linux this only allows rebinding over connections in TIME_WAIT.
        int one = 1;
        setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(p % 65536));
        address.sin_addr.s_addr = listenAddress_;
        if (::bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s.get(), 2) != 0)
            continue;
        socklen_t length = sizeof address;
        getsockname(s.get(), reinterpret_cast<sockaddr*>(&address), &length);
        boundPort_.store(ntohs(address.sin_port), std::memory_order_release);
        if (!quiet_) {
            zv::putOwnText(std::cout, name_ + ": Listening for serial connection on port " +
                                          std::to_string(ntohs(address.sin_port)) + "\n");
        }
        listenSocket_ = std::move(s);
        return true;
    }
    return false;
}

void SocketIO::tryAccept()
{
    if (!listenSocket_.valid())
        return;
    pollfd fds[2] = {{listenSocket_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    int ready = zv::pollWait(fds, wake_.valid() ? 2 : 1, stopRequested() ? 0 : 1000000000);
    if (ready <= 0 || !(fds[0].revents & POLLIN))
        return;
    int fd = ::accept4(listenSocket_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        // The client stays queued, so the listener stays readable: wait
        // before the next try instead of spinning until a descriptor frees.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            pause(1000000000);
        return;
    }
    connection_ = zv::SocketHandle(fd);
    // Set before onConnect, which may spend seconds negotiating; isConnected already answers true
    // meanwhile.
    connected_.store(true, std::memory_order_release);
    handler_->onConnect(fd);
}

void SocketIO::disconnect()
{
    if (!connection_.valid())
        return;
    handler_->onDisconnect();
    connected_.store(false, std::memory_order_release);
    connection_.close();
}

void SocketIO::serviceConnection()
{
    uint8_t buffer[kChunk];
    pollfd fds[3] = {};
    fds[0].fd = connection_.get();
    // This thread alone fills the receive ring, so its free space can only grow between here and
    // the write below.
    uint32_t room = readRoom();
    // With no room the client is not read, and TCP holds it back.
    if (room > 0)
        fds[0].events |= POLLIN;
    // An idle socket is nearly always writable, so asking without anything to send would make the
    // loop spin.
    if (!transmitRing_.isEmpty() || handler_->heldOutput() > 0)
        fds[0].events |= POLLOUT;
    unsigned count = 1;
    if (listenSocket_.valid()) {
        fds[1] = {listenSocket_.get(), POLLIN, 0};
        count = 2;
    }
    // Without a listener this takes slot 1, so the check of fds[1] at the end asks for a valid
    // listener first.
    if (wake_.valid())
        fds[count++] = {wake_.get(), POLLIN, 0};
    // A put into the transmit ring wakes nothing; the half-millisecond limit bounds how long a new
    // byte goes unnoticed.
    if (zv::pollWait(fds, count, 500000) <= 0)
        return;

    const short conn = fds[0].revents;
    // A hang-up with data still readable goes on to recv, so bytes sent before it are read first.
    if ((conn & (POLLERR | POLLNVAL)) || ((conn & POLLHUP) && !(conn & POLLIN))) {
        disconnect();
        tryAccept();
        return;
    }
    if (conn & POLLIN) {
        uint32_t want = room < kChunk ? room : kChunk;
        ssize_t n = ::recv(connection_.get(), buffer, want, MSG_DONTWAIT);
        if (n > 0) {
            uint32_t keep = handler_->onReceive(buffer, static_cast<uint32_t>(n));
            receiveRing_.write(buffer, keep < room ? keep : room);
        } else if (n == 0) {
            disconnect();
            tryAccept();
            return;
        }
    }
    if (conn & POLLOUT) {
        uint64_t start = 0;
        // The lock is held for the copy but not for the send, so the simulation thread's
        // dropOldest never waits on the socket.
        const uint32_t copied = transmitRing_.peekAt(buffer, kChunk, start);
        const uint32_t done = handler_->onTransmit(connection_.get(), buffer, copied);
        if (done > 0)
            transmitRing_.takeUntil(start + (done < copied ? done : copied));
    }
    if (listenSocket_.valid() && (fds[1].revents & POLLIN)) {
        disconnect();
        tryAccept();
    }
}
