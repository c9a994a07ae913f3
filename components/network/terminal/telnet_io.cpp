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
    subLength_ = 0;
    awaitsAnswers_ = true;
    heldStart_ = heldEnd_ = 0;
    crOpen_ = false;
    std::memset(clientDoes_, No, sizeof clientDoes_);
    std::memset(terminalDoes_, No, sizeof terminalDoes_);
}

void TelnetIO::onConnect(int socket)
{
    startConnection(socket);
    if (telnetMode_) {
        // Refused or unanswered options change nothing. A newcomer ends it
        // here: the loop replaces this client at once.
        for (const auto& step : kRequests) {
            if (stopping())
                break;
            const int result = negotiateOption(socket, step[0], step[1]);
            if (result == -3 || result == -9)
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
    hold(request, 3);
    bool failed = false;
    sendHeld(socket, &failed);
    if (failed)
        return -1;
    agreement = enable ? WantYes : WantNo;
    const int64_t deadline = nowNs() + kReplyLimitNs;
    while (agreement == WantYes || agreement == WantNo) {
        const int64_t left = deadline - nowNs();
        // An answer that comes later is still taken as one.
        if (left <= 0 || stopping() || !awaitsAnswers_)
            return -2;
        const int read = readWhileWaiting(socket, left);
        if (read < 0)
            return -3;
        if ((read & kTyped) && (agreement == WantYes || agreement == WantNo))
            awaitsAnswers_ = false; // it types instead of answering
        if (read & SocketIO::kNewcomerWaits)
            return -9;
    }
    if (agreement == wanted)
        return 0;
    return command == WILL ? -7 : command == WONT ? -6 : -5;
}

int TelnetIO::readWhileWaiting(int socket, int64_t ns)
{
    sendHeld(socket);
    // No more is read than the ring has room for, so no data byte is lost.
    const uint32_t room = socketIO_ ? socketIO_->readRoom() : SocketIO::kChunk;
    int ready = 0;
    if (socketIO_) {
        ready = socketIO_->waitForClient(room ? socket : -1, room || ns < kRoomPollNs ? ns : kRoomPollNs);
    } else {
        pollfd fd{socket, POLLIN, 0};
        ready = zv::pollWait(&fd, 1, ns) > 0 ? SocketIO::kClientReadable : 0;
    }
    if (ready < 0)
        return -1;
    const int newcomer = ready & SocketIO::kNewcomerWaits;
    if (!(ready & SocketIO::kClientReadable) || room == 0)
        return newcomer;
    uint8_t buffer[SocketIO::kChunk];
    const ssize_t n = ::recv(socket, buffer, room < SocketIO::kChunk ? room : SocketIO::kChunk, MSG_DONTWAIT);
    if (n == 0)
        return -1;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? newcomer : -1;
    const uint32_t kept = takeData(buffer, static_cast<uint32_t>(n));
    if (socketIO_)
        socketIO_->receiveRing().write(buffer, kept);
    return newcomer | (kept ? kTyped : 0);
}

uint32_t TelnetIO::onTransmit(int socket, const uint8_t* bytes, uint32_t length)
{
    if (crOpen_ && length > 0)
        closeCr(bytes[0] == '\n');
    if (!sendHeld(socket))
        return 0; // the model's bytes wait behind the terminal's own
    if (!telnetMode_)
        return SocketIO::EventHandler::onTransmit(socket, bytes, length);
    // A client that does not read binary reads CR NUL as CR (RFC 854): a CR
    // not followed by LF goes out as CR NUL, so the model's CR NUL arrives
    // whole. A CR last in this batch goes out at once, alone: the model's
    // next byte, whenever it comes, tells whether a NUL goes after it.
    const bool nvt = terminalDoes_[TRANSMIT_BINARY] != Yes;
    auto width = [&](uint32_t i) {
        return bytes[i] == IAC || (nvt && bytes[i] == '\r' && i + 1 < length && bytes[i + 1] != '\n') ? 2u : 1u;
    };
    uint32_t encodedLength = 0;
    for (uint32_t i = 0; i < length; ++i) {
        encoded_[encodedLength++] = bytes[i];
        if (width(i) == 2)
            encoded_[encodedLength++] = bytes[i] == IAC ? IAC : 0;
    }
    const ssize_t sent = encodedLength ? ::send(socket, encoded_, encodedLength, MSG_NOSIGNAL | MSG_DONTWAIT) : 0;
    if (sent <= 0)
        return 0;
    // The model's bytes whose telnet went out, the first of a pair counting:
    // its second goes out next, ahead of everything else.
    uint32_t done = 0;
    for (uint32_t at = 0; done < length && at < static_cast<uint32_t>(sent); ++done) {
        at += width(done);
        if (at > static_cast<uint32_t>(sent))
            hold(&encoded_[sent], 1);
    }
    // A CR that went out alone waits for what completes it.
    if (nvt && bytes[done - 1] == '\r' && width(done - 1) == 1)
        crOpen_ = true;
    return done;
}

void TelnetIO::closeCr(bool lfFollows)
{
    crOpen_ = false;
    if (!lfFollows && terminalDoes_[TRANSMIT_BINARY] != Yes) {
        const uint8_t nul = 0;
        hold(&nul, 1);
    }
}

uint32_t TelnetIO::takeData(uint8_t* bytes, uint32_t length)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        // A subnegotiation that runs past its bound was none: from there on
        // its bytes are read as the stream again.
        if ((reading_ == Reading::Sub || reading_ == Reading::SubCommand) && subLength_++ == kSubnegotiationLimit)
            reading_ = reading_ == Reading::Sub ? Reading::Data : Reading::Command;
        switch (reading_) {
        case Reading::Cr:
            reading_ = Reading::Data;
            if (byte == 0)
                break; // CR NUL from a client that does not send binary: CR
            [[fallthrough]];
        case Reading::Data:
            if (byte == IAC) {
                reading_ = Reading::Command;
            } else {
                bytes[kept++] = byte;
                if (byte == '\r' && clientDoes_[TRANSMIT_BINARY] != Yes)
                    reading_ = Reading::Cr;
            }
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
        subLength_ = 0;
    }
    // Any other is a command of two bytes (NOP, GA, AYT, ...), dropped.
}

void TelnetIO::takeOption(uint8_t command, uint8_t option)
{
    // The client's WILL and WONT are about clientDoes_, its DO and DONT about
    // terminalDoes_. Neither an answer nor a refusal is ever answered, and a
    // turn-off only once, from yes (RFC 1143), so no exchange loops.
    const bool clientSide = command == WILL || command == WONT;
    uint8_t& agreement = (clientSide ? clientDoes_ : terminalDoes_)[option];
    if (command == WONT || command == DONT) {
        if (agreement == Yes)
            reply(clientSide ? DONT : WONT, option);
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
    // Never waits: a client that reads nothing must not hold the loop up;
    // what finds no room goes out before the model's next bytes.
    const uint8_t answer[3] = {IAC, command, option};
    hold(answer, 3);
    sendHeld(socket_);
}

void TelnetIO::hold(const uint8_t* bytes, uint32_t length)
{
    // Nothing of the terminal's own comes between a CR and its NUL.
    if (crOpen_)
        closeCr(false);
    if (heldStart_ > 0) {
        std::memmove(held_, held_ + heldStart_, heldEnd_ - heldStart_);
        heldEnd_ -= heldStart_;
        heldStart_ = 0;
    }
    // Reading stops while a chunk is held, so this never cuts a command.
    if (length > sizeof held_ - heldEnd_)
        return;
    std::memcpy(held_ + heldEnd_, bytes, length);
    heldEnd_ += length;
}

bool TelnetIO::sendHeld(int socket, bool* failed)
{
    if (heldStart_ == heldEnd_)
        return true;
    const ssize_t sent = ::send(socket, held_ + heldStart_, heldEnd_ - heldStart_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (failed && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            *failed = true;
        return false;
    }
    heldStart_ += static_cast<uint32_t>(sent);
    if (heldStart_ == heldEnd_)
        heldStart_ = heldEnd_ = 0;
    return heldStart_ == heldEnd_;
}
