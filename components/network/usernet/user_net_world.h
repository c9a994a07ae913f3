#pragma once
// The host side of the user-mode network, owned by its worker thread: the
// world clock, the host sockets, the listeners of the port forwards, one
// poll per round over all of them and the wake descriptor, and the packet
// dumps named by ZOLVAR_USERNET_DUMP.

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "components/network/usernet/real_world_interface.h"

class UserNet;
class zolvar_tcp_socket;
class zolvar_udp_socket;

struct UserNetListener {
    int handle;
    uint32_t targetAddress; // network byte order
    uint16_t targetPort;
};

class UserNetWorld : public UserNetProxy::real_world_interface {
public:
    // `owner` may be null (frames to the target are then dropped).
    explicit UserNetWorld(UserNet* owner);
    ~UserNetWorld() override;
    UserNetWorld(const UserNetWorld&) = delete;
    UserNetWorld& operator=(const UserNetWorld&) = delete;

    UserNetProxy::host_tcp_socket* open_tcp_socket(uint32_t address, uint16_t port,
                                                   UserNetProxy::socket_callback_receiver* receiver,
                                                   int32_t bufferSize) override;
    UserNetProxy::host_udp_socket* open_udp_socket(UserNetProxy::socket_callback_receiver* receiver) override;
    uint64_t current_time() override { return clock_; }
    uint64_t host_nanoseconds() override;
    bool send_to_target(const uint8_t* data, int32_t length) override;
    void dump_packet(const uint8_t* data, int32_t length, const char* label) override;

    // Binds a listener at address:port (network byte order, host order),
    // moving up to 99 ports higher; answers the bound port, 0 for none.
    // Each warning is appended to `warnings` for the caller to write.
    uint16_t listen(uint32_t hostAddress, uint16_t hostPort, uint32_t targetAddress, uint16_t targetPort,
                    std::vector<std::string>& warnings);

    // One round: waits (at most until the nearest receiver deadline; not
    // at all unless `mayWait`) on every socket, listener and
    // `wakeDescriptor`, moves the clock (advanceClock), then dispatches
    // every event and accepts one connection per ready listener. The
    // stack receives accepted connections; addresses from 127.0.0.1
    // appear as `hostAlias` (host byte order).
    void poll(int wakeDescriptor, UserNetProxy::layer_stack* stack, uint32_t hostAlias, bool mayWait = true);

    // Where dumps go (standard output unless a test replaces it).
    void setDumpStream(std::FILE* stream) { dumpStream_ = stream; }
    void setDumpFilter(const std::string& filter) { dumpFilter_ = filter; }
    const std::vector<UserNetListener>& listeners() const { return listeners_; }

    // ---- used by the sockets ----
    void linkTcp(zolvar_tcp_socket* socket);
    void unlinkTcp(zolvar_tcp_socket* socket);
    void linkUdp(zolvar_udp_socket* socket);
    void unlinkUdp(zolvar_udp_socket* socket);
    zolvar_tcp_socket* tcpHead() const { return tcpHead_; }
    zolvar_udp_socket* udpHead() const { return udpHead_; }

    // ---- one round's parts, in order (public for tests) ----
    // Event selection of every socket; answers the wait in milliseconds.
    int64_t prepare(std::vector<pollfd>& fds, int wakeDescriptor);
    void record(const std::vector<pollfd>& fds);
    bool dispatch_tcp(zolvar_tcp_socket* socket);
    bool dispatch_udp(zolvar_udp_socket* socket);
    void dispatchAll();

private:
    void foldDeadline(UserNetProxy::socket_callback_receiver* receiver);
    // The clock after a round that waited `waited` ms and then timed out
    // (0: it did not wait, or something ended the wait early). Every
    // timer reads the clock, so it never runs ahead of the host's: a
    // round that waited its whole limit advances it by that limit, so a
    // timer fires at its very deadline; any other takes the host's time.
    void advanceClock(int64_t waited);
    // Host milliseconds since the epoch.
    uint64_t hostMs() const;

    UserNet* owner_;
    std::string dumpFilter_;
    std::FILE* dumpStream_ = stdout;
    std::vector<UserNetListener> listeners_;
    zolvar_tcp_socket* tcpHead_ = nullptr;
    zolvar_udp_socket* udpHead_ = nullptr;
    // The host's steady clock at the world's creation, in nanoseconds:
    // counted in milliseconds from it, whole ones only, so that the clock
    // never reads a millisecond the host has not finished.
    uint64_t epoch_;
    uint64_t clock_ = 0;
    // Milliseconds to the nearest deadline, -1 for none.
    int64_t waitLimit_ = -1;
    std::vector<pollfd> pollSet_;
};
