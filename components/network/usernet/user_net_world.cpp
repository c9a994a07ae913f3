/*
 * Runs the host side of the user-mode network as a poll loop with its own millisecond clock. In
 * one round of poll(), prepare() builds the descriptor set from the two socket lists, the wait
 * follows, the clock moves, record() copies the results into the sockets, dispatchAll() hands them
 * to the receivers, and forwarded connections are accepted. The set is matched to the sockets by
 * position alone (TCP, UDP, listeners, wake descriptor), so the lists must not change between
 * prepare() and record(). Receivers state through wants_read(), wants_write() and next_deadline()
 * what they wait for.
 */
#include "components/network/usernet/user_net_world.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/socket_callback_receiver.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/user_net.h"
#include "components/network/usernet/zolvar_tcp_socket.h"
#include "components/network/usernet/zolvar_udp_socket.h"
#include "host/socket.h"
#include "host/steady_clock.h"

namespace {

// The world's two socket lists are intrusive and doubly linked, newest first.
template <class S>
void linkAtHead(S*& head, S* socket)
{
    socket->previous = nullptr;
    socket->next = head;
    if (head != nullptr)
        head->previous = socket;
    head = socket;
    socket->linked = true;
}

// A null previous is taken to mean that the socket is the head. The socket must therefore be on
// this very list: one already unlinked has null links, and head would be set to null, losing the
// whole list.
template <class S>
void unlinkFrom(S*& head, S* socket)
{
    if (socket->previous != nullptr)
        socket->previous->next = socket->next;
    else
        head = socket->next;
    if (socket->next != nullptr)
        socket->next->previous = socket->previous;
    socket->previous = socket->next = nullptr;
    socket->linked = false;
}

} // namespace

uint64_t UserNetWorld::hostMs() const { return (zv::steadyClockNanoseconds() - epoch_) / 1000000u; }

uint64_t UserNetWorld::host_nanoseconds() { return zv::steadyClockNanoseconds(); }

UserNetWorld::UserNetWorld(UserNet* owner) : owner_(owner), epoch_(zv::steadyClockNanoseconds())
{
    const char* filter = std::getenv("ZOLVAR_USERNET_DUMP");
    if (filter != nullptr)
        dumpFilter_ = filter;
}

UserNetWorld::~UserNetWorld()
{
    // The loops end only if deleting a socket also unlinks it, since each turn takes whatever is
    // then the head.
    while (tcpHead_ != nullptr)
        delete tcpHead_;
    while (udpHead_ != nullptr)
        delete udpHead_;
    for (const UserNetListener& listener : listeners_)
        ::close(listener.handle);
}

UserNetProxy::host_tcp_socket* UserNetWorld::open_tcp_socket(uint32_t address, uint16_t port,
                                                             UserNetProxy::socket_callback_receiver* receiver,
                                                             int32_t bufferSize)
{
    return new zolvar_tcp_socket(this, address, port, receiver, bufferSize);
}

UserNetProxy::host_udp_socket* UserNetWorld::open_udp_socket(UserNetProxy::socket_callback_receiver* receiver)
{
    return new zolvar_udp_socket(this, receiver);
}

bool UserNetWorld::send_to_target(const uint8_t* data, int32_t length)
{
    return owner_ != nullptr && length > 0 && owner_->pushToTarget(data, static_cast<uint32_t>(length));
}

// Prints a hex and character dump if the label is in the filter. Names are compared whole and
// untrimmed, so "a,b" lets label b through but "a, b" does not. 20 octets give a line at 000000
// with 16 and one at 000010 with 4, padded to keep the character column in place.
void UserNetWorld::dump_packet(const uint8_t* data, int32_t length, const char* label)
{
    if (dumpFilter_.empty() || label == nullptr)
        return;
    bool listed = false;
    size_t start = 0;
    while (!listed && start <= dumpFilter_.size()) {
        size_t comma = dumpFilter_.find(',', start);
        if (comma == std::string::npos)
            comma = dumpFilter_.size();
        listed = dumpFilter_.compare(start, comma - start, label) == 0;
        start = comma + 1;
    }
    if (!listed)
        return;
    std::fprintf(dumpStream_, "#%llu %s:\n", static_cast<unsigned long long>(clock_), label);
    for (int32_t line = 0; line < length; line += 16) {
        const int32_t count = length - line < 16 ? length - line : 16;
        std::fprintf(dumpStream_, "%06x  ", static_cast<unsigned>(line));
        for (int32_t i = 0; i < 16; ++i) {
            if (i < count)
                std::fprintf(dumpStream_, " %02x", data[line + i]);
            else
                std::fputs("   ", dumpStream_);
        }
        std::fputs(" | ", dumpStream_);
        for (int32_t i = 0; i < count; ++i) {
            const unsigned char c = data[line + i];
            std::fputc(std::isprint(c) ? c : '.', dumpStream_);
        }
        std::fputs(" |\n", dumpStream_);
    }
    std::fflush(dumpStream_);
}

uint16_t UserNetWorld::listen(uint32_t hostAddress, uint16_t hostPort, uint32_t targetAddress, uint16_t targetPort,
                              std::vector<std::string>& warnings)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        warnings.push_back("Unable to create tcp listener socket");
        return 0;
    }
    const int on = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    char text[INET_ADDRSTRLEN] = {};
    std::string addressText = "BAD ADDRESS";
    in_addr address;
    address.s_addr = hostAddress;
    if (inet_ntop(AF_INET, &address, text, sizeof text) != nullptr)
        addressText = text;
    else
        warnings.push_back("couldn't convert ip address to string!");
    const bool any = addressText == "0.0.0.0";
    auto where = [&](uint32_t port) {
        return any ? "port '" + std::to_string(port) + "'" : "'" + addressText + ":" + std::to_string(port) + "'";
    };

    // Wider than 16 bits so that counting past 65535 does not wrap round to port 0: from 65500 the
    // tries up to 65535 are real, and the other 64 only add a warning.
    uint32_t port = hostPort;
    bool bound = false;
    for (int attempt = 0; attempt < 100; ++attempt, ++port) {
        sockaddr_in local;
        std::memset(&local, 0, sizeof local);
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = hostAddress;
        local.sin_port = htons(static_cast<uint16_t>(port));
        if (port <= 65535 && ::bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            bound = true;
            break;
        }
        warnings.push_back("Unable to bind to " + where(port));
    }
    if (!bound) {
        ::close(handle);
        return 0;
    }
    if (::listen(handle, 5) != 0) {
        warnings.push_back("Failed to launch tcp listener on " + where(port));
        ::close(handle);
        return 0;
    }
    listeners_.push_back({handle, targetAddress, targetPort});
    return static_cast<uint16_t>(port);
}

void UserNetWorld::linkTcp(zolvar_tcp_socket* socket) { linkAtHead(tcpHead_, socket); }
void UserNetWorld::unlinkTcp(zolvar_tcp_socket* socket) { unlinkFrom(tcpHead_, socket); }
void UserNetWorld::linkUdp(zolvar_udp_socket* socket) { linkAtHead(udpHead_, socket); }
void UserNetWorld::unlinkUdp(zolvar_udp_socket* socket) { unlinkFrom(udpHead_, socket); }

// Lowers waitLimit_ to the time left until this receiver's deadline, -1 standing for no limit yet.
// With clock_ at 1000, deadlines of 301000 and 1200 leave a limit of 200.
void UserNetWorld::foldDeadline(UserNetProxy::socket_callback_receiver* receiver)
{
    uint64_t deadline = 0;
    if (receiver == nullptr || !receiver->next_deadline(deadline) || deadline <= clock_)
        return;
    const uint64_t wait = deadline - clock_;
    const int64_t limited = wait > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(wait);
    if (waitLimit_ < 0 || limited < waitLimit_)
        waitLimit_ = limited;
}

// Fills the set with one entry per socket, in list order, and returns the longest wait in
// milliseconds, or -1 for no limit. A socket with nothing to watch gets descriptor -1, which poll
// ignores, so that the entry keeps its place for record().
int64_t UserNetWorld::prepare(std::vector<pollfd>& fds, int wakeDescriptor)
{
    fds.clear();
    waitLimit_ = -1;
    bool now = false;
    for (zolvar_tcp_socket* s = tcpHead_; s != nullptr; s = s->next) {
        short watched = 0;
        if (s->state == tcp_connecting)
            watched |= POLLOUT;
        if (s->receiver != nullptr) {
            if (s->receiver->wants_read())
                watched |= POLLIN | POLLPRI | POLLRDHUP;
            if (s->receiver->wants_write()) {
                // POLLOUT is worth waiting for only after a write has blocked; otherwise the
                // receiver can be called at once and the round must not sleep.
                if (s->writeBlocked)
                    watched |= POLLOUT;
                else
                    now = true;
            }
        }
        fds.push_back({watched != 0 ? s->handle : -1, watched, 0});
        s->events = 0;
        s->eventsRead = false;
        foldDeadline(s->receiver);
    }
    for (zolvar_udp_socket* s = udpHead_; s != nullptr; s = s->next) {
        short watched = 0;
        if (s->receiver != nullptr) {
            if (s->receiver->wants_read())
                watched |= POLLIN;
            if (s->receiver->wants_write())
                watched |= POLLOUT;
        }
        fds.push_back({watched != 0 ? s->handle : -1, watched, 0});
        s->events = 0;
        s->eventsRead = false;
        foldDeadline(s->receiver);
    }
    for (const UserNetListener& listener : listeners_)
        fds.push_back({listener.handle, POLLIN, 0});
    fds.push_back({wakeDescriptor, POLLIN, 0});
    if (now)
        waitLimit_ = 0;
    return waitLimit_;
}

void UserNetWorld::record(const std::vector<pollfd>& fds)
{
    size_t i = 0;
    for (zolvar_tcp_socket* s = tcpHead_; s != nullptr && i < fds.size(); s = s->next, ++i) {
        const short r = fds[i].revents;
        uint32_t events = 0;
        if (s->state == tcp_connecting && (r & (POLLOUT | POLLERR | POLLHUP))) {
            // A connect in progress shows up here when it has ended, whether it worked or not;
            // SO_ERROR tells which, with 0 for success.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(s->handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
            s->connectError = error;
            events |= zolvar_tcp_socket::ConnectDone;
        } else {
            if (r & POLLPRI)
                events |= zolvar_tcp_socket::Urgent;
            if (r & POLLIN)
                events |= zolvar_tcp_socket::Read;
            // Poll reports hang-up and error without being asked. They become Close, which
            // dispatch_tcp() hands out as readable, so the receiver learns of the end by reading.
            if (r & (POLLRDHUP | POLLHUP | POLLERR))
                events |= zolvar_tcp_socket::Close;
            if (r & POLLOUT)
                events |= zolvar_tcp_socket::Write;
        }
        s->events = events;
        s->eventsRead = true;
    }
    for (zolvar_udp_socket* s = udpHead_; s != nullptr && i < fds.size(); s = s->next, ++i) {
        const short r = fds[i].revents;
        s->events = ((r & (POLLIN | POLLERR)) ? zolvar_udp_socket::Read : 0u) |
                    ((r & POLLOUT) ? zolvar_udp_socket::Write : 0u);
        s->eventsRead = true;
    }
}

// Hands the receiver at most one callback and tells whether it did, in the order connect result,
// urgent data, data or close, writing, timer. Event bits are cleared before the callback, since
// the socket may be gone after it.
bool UserNetWorld::dispatch_tcp(zolvar_tcp_socket* s)
{
    UserNetProxy::socket_callback_receiver* receiver = s->receiver;
    if (receiver == nullptr)
        return false;
    const bool wantsRead = receiver->wants_read();
    const bool wantsWrite = receiver->wants_write();
    uint64_t deadline = 0;
    const bool hasDeadline = receiver->next_deadline(deadline);
    if (!s->eventsRead) {
        s->events = 0;
        s->eventsRead = true;
    }
    if (s->state == tcp_connecting && (s->events & zolvar_tcp_socket::ConnectDone)) {
        s->state = zolvar_tcp_socket::stateForError(s->connectError);
        if (s->state == tcp_connecting)
            s->state = tcp_failed;
        s->events &= ~static_cast<uint32_t>(zolvar_tcp_socket::ConnectDone);
        receiver->on_connected();
        return true;
    }
    if (wantsRead) {
        if (s->events & zolvar_tcp_socket::Urgent) {
            s->events &= ~static_cast<uint32_t>(zolvar_tcp_socket::Urgent);
            receiver->on_readable(true);
            return true;
        }
        if (s->events & (zolvar_tcp_socket::Read | zolvar_tcp_socket::Close)) {
            s->events &= ~static_cast<uint32_t>(zolvar_tcp_socket::Read | zolvar_tcp_socket::Close);
            receiver->on_readable(false);
            return true;
        }
    }
    if (s->writeBlocked && (s->events & zolvar_tcp_socket::Write))
        s->writeBlocked = false;
    // dispatchAll() comes back here until the receiver stops wanting to write or writeBlocked is
    // set; a receiver that brings about neither would keep that loop from ending.
    if (wantsWrite && !s->writeBlocked) {
        s->events &= ~static_cast<uint32_t>(zolvar_tcp_socket::Write);
        receiver->on_writable();
        return true;
    }
    // on_timer() has to move the deadline past clock_, or drop it or the socket, since clock_
    // stands still during dispatch and the timer would be due again at once.
    if (hasDeadline && clock_ >= deadline) {
        receiver->on_timer();
        return true;
    }
    return false;
}

// Works like dispatch_tcp() without connect, urgent or blocked states. Writing depends on the
// Write bit, which the callback uses up, so a socket gets on_writable() at most once per round.
bool UserNetWorld::dispatch_udp(zolvar_udp_socket* s)
{
    UserNetProxy::socket_callback_receiver* receiver = s->receiver;
    if (receiver == nullptr)
        return false;
    const bool wantsRead = receiver->wants_read();
    const bool wantsWrite = receiver->wants_write();
    uint64_t deadline = 0;
    const bool hasDeadline = receiver->next_deadline(deadline);
    if (!s->eventsRead) {
        s->events = 0;
        s->eventsRead = true;
    }
    if (wantsRead && (s->events & zolvar_udp_socket::Read)) {
        s->events &= ~static_cast<uint32_t>(zolvar_udp_socket::Read);
        receiver->on_readable(false);
        return true;
    }
    if (wantsWrite && (s->events & zolvar_udp_socket::Write)) {
        s->events &= ~static_cast<uint32_t>(zolvar_udp_socket::Write);
        receiver->on_writable();
        return true;
    }
    if (hasDeadline && clock_ >= deadline) {
        receiver->on_timer();
        return true;
    }
    return false;
}

void UserNetWorld::dispatchAll()
{
    // A receiver may delete sockets, its own included: every handed event
    // starts again at the head, and the handed socket is not touched again.
    for (;;) {
        bool handed = false;
        for (zolvar_tcp_socket* s = tcpHead_; s != nullptr; s = s->next) {
            if (dispatch_tcp(s)) {
                handed = true;
                break;
            }
        }
        if (!handed)
            break;
    }
    for (;;) {
        bool handed = false;
        for (zolvar_udp_socket* s = udpHead_; s != nullptr; s = s->next) {
            if (dispatch_udp(s)) {
                handed = true;
                break;
            }
        }
        if (!handed)
            break;
    }
}

// Moves the clock to the host's time, but after a timed-out wait by no more than the wait asked
// for, so a late wake-up does not overshoot the deadline. From 1000 with a wait of 200 and the
// host at 1215 it goes to 1200; with the host at 1199 it goes to 1199, and the deadline is still 1
// ms off. It never runs backwards.
void UserNetWorld::advanceClock(int64_t waited)
{
    const uint64_t host = hostMs();
    const uint64_t next = waited > 0 ? std::min(clock_ + static_cast<uint64_t>(waited), host) : host;
    if (next > clock_)
        clock_ = next;
}

void UserNetWorld::poll(int wakeDescriptor, UserNetProxy::layer_stack* stack, uint32_t hostAlias, bool mayWait)
{
    // Kept between rounds: a round allocates nothing once the set has grown.
    std::vector<pollfd>& fds = pollSet_;
    const int64_t limit = prepare(fds, wakeDescriptor);
    const int64_t waitMs = !mayWait ? 0 : limit < 0 || limit > INT_MAX ? INT_MAX : limit;
    const int ready = zv::pollWait(fds.data(), static_cast<unsigned>(fds.size()), waitMs * 1000000);
    advanceClock(ready == 0 ? waitMs : 0);
    const pollfd& wake = fds.back();
    if (wakeDescriptor >= 0 && (wake.revents & POLLIN)) {
        // One read sets the event counter back to zero, however many wakes were added, so the next
        // poll can block again.
        uint64_t count = 0;
        ssize_t ignored = ::read(wakeDescriptor, &count, sizeof count);
        (void)ignored;
    }
    if (ready < 0)
        return;
    record(fds);
    dispatchAll();

    // Listeners sit after the sockets of the round; those sockets may be gone.
    const size_t firstListener = fds.size() - 1 - listeners_.size();
    // For 2 TCP sockets, 1 UDP socket and 2 listeners the set has 6 entries and the listeners
    // start at 6 - 1 - 2 = 3, whatever sockets the callbacks have deleted since.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (!(fds[firstListener + i].revents & POLLIN))
            continue;
        sockaddr_in peer;
        socklen_t size = sizeof peer;
        // Takes one connection per listener and round; others still queued keep the listener
        // readable for the next poll. If the client has already gone this may fail, and the
        // listener is passed over.
        const int accepted = ::accept4(listeners_[i].handle, reinterpret_cast<sockaddr*>(&peer), &size,
                                       SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0)
            continue;
        const uint32_t peerAddress = ntohl(peer.sin_addr.s_addr);
        const uint32_t remote = peerAddress == INADDR_LOOPBACK ? hostAlias : peerAddress;
        zolvar_tcp_socket* socket = new zolvar_tcp_socket(this, accepted);
        if (stack == nullptr) {
            delete socket;
            continue;
        }
        // The connection sends its SYN at once; beyond the proxy's bound the
        // socket is closed.
        UserNetProxy::socket_callback_receiver* receiver = stack->tcp().connect_forwarded(
            ntohl(listeners_[i].targetAddress), listeners_[i].targetPort, remote, ntohs(peer.sin_port), socket);
        if (receiver != nullptr)
            socket->receiver = receiver;
    }
}
