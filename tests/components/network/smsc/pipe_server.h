/*
 * Plays the far end of the packet pipe over a loopback TCP connection: a test constructs a Server,
 * points the pipe at its port, calls accept, then trades raw messages built by the free functions
 * here. Server moves bytes without interpreting them, so tests compare whole messages. Its waits
 * for input have time limits, which turn a silent peer into a failed check instead of a hang. The
 * recording classes can be called from the pipe's thread while the test reads them, so one locks
 * and the other counts atomically.
 */
#pragma once
// A packet server for the pipe's tests on 127.0.0.1 (a port the system
// picks), the messages it exchanges spelled as bytes, and a listener and
// message sink that record what the pipe tells them from its thread.

#include "components/network/hostbridge/virtual_ethernet.h"
#include "components/network/smsc/msg_interface.h"
#include "components/network/smsc/pkt_interface.h"
#include "host/socket.h"
#include "tests/host/threads_named.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pipetest {

typedef std::vector<uint8_t> Bytes;

inline Bytes header(uint8_t type, uint16_t bodyLength)
{
    return {0x53, type, static_cast<uint8_t>(bodyLength), static_cast<uint8_t>(bodyLength >> 8)};
}
// The body opens with 1 and its own length, 12, as four-byte little-endian values; setup opens the
// same way with 28.
inline Bytes welcome() { return {0x53, 0x02, 0x0C, 0x00, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}; }
inline Bytes endMessage() { return {0x53, 0x04, 0x00, 0x00}; }
inline Bytes data(const Bytes& frame, uint16_t status)
{
    // The announced length covers the two status bytes but not the four header bytes: a 64-byte
    // frame announces 66.
    Bytes m = header(3, static_cast<uint16_t>(frame.size() + 2));
    m.push_back(static_cast<uint8_t>(status));
    m.push_back(static_cast<uint8_t>(status >> 8));
    m.insert(m.end(), frame.begin(), frame.end());
    return m;
}
inline Bytes frameOf(uint32_t length, uint8_t seed)
{
    Bytes f(length);
    for (uint32_t i = 0; i < length; ++i)
        f[i] = static_cast<uint8_t>(seed + i);
    return f;
}
// The setup message the pipe sends for these settings.
inline Bytes setup(uint8_t promiscuous, uint8_t receiveEnable, uint8_t allMulticast, const Bytes& table,
                   const Bytes& mac)
{
    // The length is fixed, so it matches only an 8-byte table and a 6-byte mac: 8 + 3 flags + 8 +
    // 6 + 3 zeros = 28.
    Bytes m = header(1, 28);
    const Bytes record = {1, 0, 0, 0, 28, 0, 0, 0, promiscuous, receiveEnable, allMulticast};
    m.insert(m.end(), record.begin(), record.end());
    m.insert(m.end(), table.begin(), table.end());
    m.insert(m.end(), mac.begin(), mac.end());
    m.insert(m.end(), {0, 0, 0});
    return m;
}

// Polls `done` for up to 5 seconds.
template <class Done>
bool waitFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

using hosttest::threadsNamed;
using hosttest::threadsNamedAfterJoin;

class Server {
public:
    // The socket already listens when the constructor returns, so a client can connect before
    // accept is called.
    Server()
    {
        listener_ = zv::SocketHandle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_.get(), 4);
        socklen_t length = sizeof address;
        // The bind asked for port 0, so the number the system chose has to be read back.
        getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }

    bool accept()
    {
        pollfd p{listener_.get(), POLLIN, 0};
        if (zv::pollWait(&p, 1, 5000000000) <= 0)
            return false;
        client_ = zv::SocketHandle(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        return client_.valid();
    }
    // Exactly `count` bytes, or fewer when 5 seconds pass first.
    Bytes read(size_t count)
    {
        Bytes out;
        uint8_t buffer[4096];
        while (out.size() < count) {
            pollfd p{client_.get(), POLLIN, 0};
            // The timeout is in nanoseconds and starts anew for each chunk.
            if (zv::pollWait(&p, 1, 5000000000) <= 0)
                break;
            // Asking for no more than is still missing leaves the next message in the socket for
            // the next read.
            const size_t want = count - out.size() < sizeof buffer ? count - out.size() : sizeof buffer;
            const ssize_t n = ::recv(client_.get(), buffer, want, 0);
            if (n <= 0)
                break;
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }
    // Nothing more arrives within `ms`.
    bool quietFor(int ms)
    {
        // A closed connection also makes the socket readable, so end of stream answers false just
        // as data does.
        pollfd p{client_.get(), POLLIN, 0};
        return zv::pollWait(&p, 1, int64_t(ms) * 1000000) == 0;
    }
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE, which would end the test
    // process.
    void send(const Bytes& bytes) { ::send(client_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    uint16_t port = 0;

private:
    zv::SocketHandle listener_;
    zv::SocketHandle client_;
};

// A port nothing listens on (bound, then released).
inline uint16_t unusedPort()
{
    Server probe;
    return probe.port;
}

class RecordingSink : public MsgInterface {
public:
    void message(int level, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(level, text);
    }
    // Returns a copy made under the lock, so the caller can walk it while message goes on
    // appending.
    std::vector<std::pair<int, std::string>> lines()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::string>> lines_;
};

class ArrivalListener : public PktInterface::Listener {
public:
    void packetArrived(PktInterface*) override { arrivals.fetch_add(1); }
    VirtualEthernet& virtualEthernetPort() override { return eth; }
    std::atomic<int> arrivals{0};
    VirtualEthernet eth;
};

} // namespace pipetest
