#include "components/network/usernet/zolvar_tcp_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/network/usernet/user_net_world.h"

tcp_socket_state zolvar_tcp_socket::stateForError(int error)
{
    switch (error) {
    case 0:
        return tcp_connected;
    case EINPROGRESS:
    case EWOULDBLOCK:
        return tcp_connecting;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return tcp_unreachable;
    case ECONNREFUSED:
        return tcp_refused;
    case ETIMEDOUT:
        return tcp_timed_out;
    default:
        return tcp_failed;
    }
}

zolvar_tcp_socket::zolvar_tcp_socket(UserNetWorld* world, uint32_t address, uint16_t port,
                                     UserNetProxy::socket_callback_receiver* receiver, int32_t bufferSize)
    : world(world), receiver(receiver)
{
    handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        state = tcp_failed;
        return;
    }
    ::setsockopt(handle, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    ::setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    state = ::connect(handle, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0 ? tcp_connected
                                                                                    : stateForError(errno);
    world->linkTcp(this);
}

zolvar_tcp_socket::zolvar_tcp_socket(UserNetWorld* world, int acceptedDescriptor)
    : world(world), state(tcp_connected), handle(acceptedDescriptor)
{
    world->linkTcp(this);
}

zolvar_tcp_socket::~zolvar_tcp_socket()
{
    if (linked)
        world->unlinkTcp(this);
    if (handle >= 0)
        ::close(handle);
}

int32_t zolvar_tcp_socket::receive(uint8_t* buffer, int32_t capacity, bool* urgent, int32_t& stateOut)
{
    int32_t count = 0;
    stateOut = 1;
    if (urgent == nullptr || capacity >= 2) {
        const size_t room = static_cast<size_t>(urgent != nullptr ? capacity - 1 : capacity);
        const ssize_t n = ::recv(handle, buffer, room, 0);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                stateOut = -1;
                state = tcp_failed;
                return 0;
            }
        } else if (n == 0) {
            stateOut = 0;
            return 0;
        } else {
            count = static_cast<int32_t>(n);
        }
        if (urgent == nullptr)
            return count;
    }
    *urgent = false;
    const ssize_t n = ::recv(handle, buffer + count, 1, MSG_OOB);
    if (n < 0) {
        // No urgent byte waiting reads as EINVAL (or would block).
        if (errno != EINVAL && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            stateOut = -1;
            state = tcp_failed;
        }
        return count;
    }
    if (n == 0) {
        stateOut = 0;
        return count;
    }
    *urgent = true;
    return count + 1;
}

int32_t zolvar_tcp_socket::send(const uint8_t* data, int32_t length, bool urgent, int32_t& stateOut)
{
    const ssize_t n = ::send(handle, data, static_cast<size_t>(length), MSG_NOSIGNAL | (urgent ? MSG_OOB : 0));
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            stateOut = 1;
            writeBlocked = true;
            return 0;
        }
        stateOut = -1;
        state = tcp_failed;
        return 0;
    }
    stateOut = 1;
    return static_cast<int32_t>(n);
}

void zolvar_tcp_socket::shutdown_send()
{
    if (::shutdown(handle, SHUT_WR) != 0)
        state = tcp_failed;
}

void zolvar_tcp_socket::close_with_reset()
{
    if (handle < 0)
        return;
    // A zero linger time makes the close abortive: the kernel drops the
    // queues and sends a reset instead of a FIN.
    const linger abortive{1, 0};
    ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(handle);
    handle = -1;
    state = tcp_failed;
}
