#include "components/network/terminal/telnet_io.h"

#include <sys/socket.h>
#include <cerrno>
#include <cstring>
#include <time.h>

#include "components/network/terminal/raw_terminal.h"
#include "host/socket.h"

namespace {

constexpr int64_t kReplyLimitNs = 2000000000;
// While the receive ring is full the wait looks again for room this often.
constexpr int64_t kRoomPollNs = 1000000;

// What the terminal asks for when a client connects, in this order.
constexpr uint8_t kRequests[][2] = {{TelnetIO::DO, TelnetIO::SUPPRESS_GO_AHEAD},
                                    {TelnetIO::WILL, TelnetIO::SUPPRESS_GO_AHEAD},
                                    {TelnetIO::DO, TelnetIO::TRANSMIT_BINARY},
                                    {TelnetIO::WILL, TelnetIO::TRANSMIT_BINARY},
                                    {TelnetIO::WILL, TelnetIO::ECHO}};

// Whether the terminal asks for `request` (DO or WILL) of `option` itself:
// the client's offer of it is then agreed to, not refused.
bool asksFor(uint8_t request, uint8_t option)
{
    for (const auto& step : kRequests)
        if (step[0] == request && step[1] == option)
            return true;
    return false;
}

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

void TelnetIO::startConnection(int socket)
{
    socket_ = socket;
    reading_ = Reading::Data;
    command_ = 0;
    std::memset(clientDoes_, No, sizeof clientDoes_);
    std::memset(terminalDoes_, No, sizeof terminalDoes_);
}

void TelnetIO::onConnect(int socket)
{
    startConnection(socket);
    if (telnetMode_) {
        // Refused or unanswered options change nothing.
        for (const auto& step : kRequests) {
            if (stopping() || negotiateOption(socket, step[0], step[1]) == -3)
                break;
        }
    }
    if (owner_)
        owner_->setCTSFlowControl(true);
}

void TelnetIO::onDisconnect() { startConnection(-1); }

uint32_t TelnetIO::onReceive(uint8_t* bytes, uint32_t length)
{
    return telnetMode_ ? takeData(bytes, length) : length;
}

int TelnetIO::negotiateOption(int socket, uint8_t command, uint8_t option)
{
    const bool enable = command == WILL || command == DO;
    uint8_t& agreement = (command == DO || command == DONT ? clientDoes_ : terminalDoes_)[option];
    const uint8_t wanted = enable ? Yes : No;
    if (agreement == wanted)
        return 0;
    const uint8_t request[3] = {IAC, command, option};
    if (::send(socket, request, 3, MSG_NOSIGNAL) != 3)
        return -1;
    agreement = enable ? WantYes : WantNo;
    const int64_t deadline = nowNs() + kReplyLimitNs;
    while (agreement == WantYes || agreement == WantNo) {
        const int64_t left = deadline - nowNs();
        if (left <= 0 || stopping())
            return -2; // an answer that comes later is still taken as one
        if (readWhileWaiting(socket, left) < 0)
            return -3;
    }
    if (agreement == wanted)
        return 0;
    return command == WILL ? -7 : command == WONT ? -6 : -5;
}

int TelnetIO::readWhileWaiting(int socket, int64_t ns)
{
    // No more is read than the ring has room for, so no data byte is lost.
    const uint32_t room = socketIO_ ? socketIO_->receiveRing().free() : SocketIO::kChunk;
    int readable = 0;
    if (socketIO_) {
        readable = socketIO_->waitForClient(room ? socket : -1, room || ns < kRoomPollNs ? ns : kRoomPollNs);
    } else {
        pollfd fd{socket, POLLIN, 0};
        readable = zv::pollWait(&fd, 1, ns);
    }
    if (readable < 0)
        return -1;
    if (readable == 0 || room == 0)
        return 1;
    uint8_t buffer[SocketIO::kChunk];
    const ssize_t n = ::recv(socket, buffer, room < SocketIO::kChunk ? room : SocketIO::kChunk, MSG_DONTWAIT);
    if (n == 0)
        return -1;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 1 : -1;
    const uint32_t kept = takeData(buffer, static_cast<uint32_t>(n));
    if (socketIO_)
        socketIO_->receiveRing().write(buffer, kept);
    return 1;
}

uint32_t TelnetIO::takeData(uint8_t* bytes, uint32_t length)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        switch (reading_) {
        case Reading::Data:
            if (byte == IAC)
                reading_ = Reading::Command;
            else
                bytes[kept++] = byte;
            break;
        case Reading::Command:
            takeCommand(byte, bytes, kept);
            break;
        case Reading::Option:
            reading_ = Reading::Data;
            takeOption(command_, byte);
            break;
        case Reading::Sub:
            if (byte == IAC)
                reading_ = Reading::SubCommand;
            break;
        case Reading::SubCommand:
            if (byte == SE)
                reading_ = Reading::Data;
            else if (byte == IAC)
                reading_ = Reading::Sub; // a 255 within the subnegotiation
            else
                takeCommand(byte, bytes, kept); // one left without its IAC SE
            break;
        }
    }
    return kept;
}

void TelnetIO::takeCommand(uint8_t byte, uint8_t* bytes, uint32_t& kept)
{
    reading_ = Reading::Data;
    if (byte == IAC) {
        bytes[kept++] = IAC;
    } else if (byte >= WILL) {
        command_ = byte;
        reading_ = Reading::Option;
    } else if (byte == SB) {
        reading_ = Reading::Sub;
    }
    // Any other is a command of two bytes (NOP, GA, AYT, ...), dropped.
}

void TelnetIO::takeOption(uint8_t command, uint8_t option)
{
    // The client's WILL and WONT are about clientDoes_, its DO and DONT about
    // terminalDoes_. Neither an answer nor a refusal is ever answered, so no
    // exchange loops.
    const bool clientSide = command == WILL || command == WONT;
    uint8_t& agreement = (clientSide ? clientDoes_ : terminalDoes_)[option];
    if (command == WONT || command == DONT) {
        agreement = No;
        return;
    }
    if (agreement == WantYes || agreement == WantNo) {
        agreement = Yes; // the answer to a request (for WantNo, its refusal)
    } else if (agreement == No) {
        const uint8_t request = clientSide ? DO : WILL;
        if (asksFor(request, option)) {
            agreement = Yes;
            reply(request, option);
        } else {
            reply(clientSide ? DONT : WONT, option);
        }
    }
}

void TelnetIO::reply(uint8_t command, uint8_t option)
{
    if (socket_ < 0)
        return;
    // Never waits: a client that reads nothing must not hold the loop up.
    const uint8_t answer[3] = {IAC, command, option};
    ssize_t sent = ::send(socket_, answer, 3, MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent;
}
