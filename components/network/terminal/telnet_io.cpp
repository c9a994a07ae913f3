#include "components/network/terminal/telnet_io.h"

#include <sys/socket.h>
#include <cerrno>
#include <time.h>

#include "components/network/terminal/raw_terminal.h"
#include "host/socket.h"

namespace {

constexpr int64_t kReplyLimitNs = 2000000000;

int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

TelnetIO::~TelnetIO() { attach(nullptr); }

void TelnetIO::attach(SocketIO* socketIO)
{
    if (socketIO_ && socketIO_->handler() == this)
        socketIO_->setHandler(nullptr);
    socketIO_ = socketIO;
    if (socketIO_)
        socketIO_->setHandler(this);
}

int TelnetIO::negotiateOption(int socket, uint8_t command, uint8_t option)
{
    const uint8_t request[3] = {IAC, command, option};
    if (::send(socket, request, 3, MSG_NOSIGNAL) != 3)
        return -1;
    // A reply may come split over segments: gather its 3 bytes until the limit.
    uint8_t reply[3] = {};
    size_t got = 0;
    const int64_t deadline = nowNs() + kReplyLimitNs;
    while (got < 3) {
        pollfd fd{socket, POLLIN, 0};
        if (zv::pollWait(&fd, 1, deadline - nowNs()) <= 0)
            return -2;
        ssize_t n = ::recv(socket, reply + got, 3 - got, MSG_DONTWAIT);
        if (n == 0)
            return -3;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return -3;
        }
        got += static_cast<size_t>(n);
    }
    if (reply[0] != IAC)
        return -4;
    uint8_t expected = command == WILL ? DO : command == WONT ? DONT : command == DO ? WILL : WONT;
    if (reply[1] != expected)
        return command == WILL ? -7 : command == WONT ? -6 : -5;
    return reply[2] == option ? 0 : -8;
}

void TelnetIO::onConnect(int socket)
{
    if (telnetMode_) {
        static const uint8_t steps[][2] = {{DO, SUPPRESS_GO_AHEAD},
                                           {WILL, SUPPRESS_GO_AHEAD},
                                           {DO, TRANSMIT_BINARY},
                                           {WILL, TRANSMIT_BINARY},
                                           {WILL, ECHO}};
        // Refused or unanswered options change nothing.
        for (const auto& step : steps)
            negotiateOption(socket, step[0], step[1]);
        // What the client sent during the negotiation (its own option
        // requests included) is not the user's typing.
        uint8_t discard[256];
        while (::recv(socket, discard, sizeof discard, MSG_DONTWAIT) > 0) {
        }
    }
    if (owner_)
        owner_->setCTSFlowControl(true);
}
