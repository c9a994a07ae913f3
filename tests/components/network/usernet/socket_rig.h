#pragma once
// Host sockets against real local sockets: a receiver that answers the
// world's questions from fields and logs every call, a local listener, and
// one world round with a bounded wait.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "components/network/usernet/socket_callback_receiver.h"
#include "components/network/usernet/user_net_world.h"
#include "components/network/usernet/zolvar_tcp_socket.h"
#include "components/network/usernet/zolvar_udp_socket.h"
#include "host/socket.h"
#include "tests/host/bounded_wait.h"

namespace sockettest {

struct Receiver : UserNetProxy::socket_callback_receiver {
    explicit Receiver(std::string name = "r", std::vector<std::string>* shared = nullptr)
        : name(std::move(name)), log(shared != nullptr ? shared : &own)
    {
    }
    void on_connected() override { log->push_back(name + ":connected"); }
    void on_readable(bool urgent) override
    {
        log->push_back(name + (urgent ? ":urgent" : ":readable"));
        if (onReadable)
            onReadable(urgent);
    }
    void on_writable() override
    {
        log->push_back(name + ":writable");
        if (onWritable)
            onWritable();
    }
    void on_timer() override
    {
        log->push_back(name + ":timer");
        hasDeadline = false;
        if (onTimer)
            onTimer();
    }
    bool wants_read() override { return wantsRead; }
    bool wants_write() override { return wantsWrite; }
    bool next_deadline(uint64_t& at) override
    {
        at = deadline;
        return hasDeadline;
    }

    std::string name;
    std::vector<std::string> own;
    std::vector<std::string>* log;
    bool wantsRead = false;
    bool wantsWrite = false;
    bool hasDeadline = false;
    uint64_t deadline = 0;
    std::function<void(bool)> onReadable;
    std::function<void()> onWritable;
    std::function<void()> onTimer;
};

inline uint32_t loopback() { return htonl(INADDR_LOOPBACK); }

// A listening socket on 127.0.0.1 at a port the system picks (or `port`).
// Its accept and receives, and those of the connections it accepts, give up
// after hosttest::eventBoundSeconds: what the stack under test never sends
// fails the case instead of hanging it.
struct LocalListener {
    explicit LocalListener(uint16_t wanted = 0, int type = SOCK_STREAM)
    {
        fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        const timeval limit = {hosttest::eventBoundSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = loopback();
        a.sin_port = htons(wanted);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                (type != SOCK_STREAM || ::listen(fd, 8) == 0);
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        port = ntohs(a.sin_port);
    }
    ~LocalListener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int accept() { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
    int fd = -1;
    bool bound = false;
    uint16_t port = 0;
};

// A port nothing listens on just now.
inline uint16_t closedPort()
{
    LocalListener gone;
    return gone.port;
}

// One world round, waiting at most `waitMs`; answers the prepared wait.
inline int64_t round(UserNetWorld& world, int waitMs = 200)
{
    std::vector<pollfd> fds;
    const int64_t limit = world.prepare(fds, -1);
    const int64_t wait = limit >= 0 && limit < waitMs ? limit : waitMs;
    zv::pollWait(fds.data(), static_cast<unsigned>(fds.size()), wait * 1000000);
    world.record(fds);
    world.dispatchAll();
    return limit;
}

// Rounds until `done` holds, at most `rounds` of them.
template <class Done>
bool roundsUntil(UserNetWorld& world, Done done, int rounds = 50)
{
    for (int i = 0; i < rounds && !done(); ++i)
        round(world, 100);
    return done();
}

} // namespace sockettest
