/*
 * Builds a terminal through its factory and gives tests both of its ends: a serial port object on
 * the UART side and real TCP sockets on the network side. Rig connects the ports, starts the
 * component and terminates it on destruction. The terminal binds its port and takes clients in its
 * own time, so tests poll its state with waitFor instead of assuming a result right after an
 * action. The byte helpers read and write the client's socket under a deadline.
 */
#pragma once
// Terminals made through their factory, a UART-side port, real TCP clients.

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/network/terminal/serial_data.h"
#include "components/network/terminal/telnet_terminal.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "host/socket.h"
#include "tests/components/network/terminal/held_ports.h"

namespace termtest {

// The condition is tested before the clock, so it is checked at least once and one that already
// holds succeeds even with a zero timeout.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline zv::SocketHandle connectLocal(uint16_t port) { return zv::connectTcp(htonl(INADDR_LOOPBACK), port); }

// Everything that arrives within `ms` or until `count` bytes came.
inline std::vector<uint8_t> receive(int fd, size_t count, int ms = 3000)
{
    // The result may be longer than count, since one recv takes up to 4096 bytes. A close or error
    // ends the loop early with what has come so far.
    std::vector<uint8_t> got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (zv::pollWait(&p, 1, 10000000) <= 0)
            continue;
        uint8_t buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// `count` bytes, no more, or fewer when `ms` passed first.
inline std::vector<uint8_t> receiveExactly(int fd, size_t count, int ms)
{
    // Each recv asks only for what is still lacking, so later bytes stay in the socket for the
    // next call.
    std::vector<uint8_t> got(count);
    size_t have = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (have < count && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (zv::pollWait(&p, 1, 10000000) <= 0)
            continue;
        const ssize_t n = ::recv(fd, got.data() + have, count - have, 0);
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
    }
    got.resize(have);
    return got;
}

// The model's bytes as telnet in binary: each 255 doubled.
inline std::vector<uint8_t> iacDoubled(const std::vector<uint8_t>& bytes)
{
    // For example {1, 0xFF, 2} becomes {1, 0xFF, 0xFF, 2}, as a single 0xFF would start a telnet
    // command.
    std::vector<uint8_t> wire;
    for (uint8_t byte : bytes) {
        wire.push_back(byte);
        if (byte == 0xFF)
            wire.push_back(0xFF);
    }
    return wire;
}

inline void sendBytes(int fd, const std::vector<uint8_t>& bytes)
{
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

struct Rig {
    explicit Rig(ke::Params params = ke::Params(), bool initialise = true,
                 const std::string& name = "host_terminal_0")
    {
        const char* defaults[][2] = {{"start_telnet", "false"}, {"start_port", "0"}, {"quiet", "true"},
                                     {"mode", "raw"}};
        // The caller's values win; a parameter that is absent or empty gets the default.
        for (auto& d : defaults)
            if (params.find(d[0]).empty())
                params[d[0]] = d[1];
        ke::ComponentFactory* factory = TelnetTerminal_Factory::create();
        component.reset(factory->instantiate(name, nullptr, params));
        factory->release();
        uart.connect(*component->findPort("serial"));
        control.connect(*component->findPort("$control"));
        if (initialise)
            control.init();
    }
    ~Rig() { control.terminate(); }

    TelnetTerminal& terminal() { return static_cast<TelnetTerminal&>(*component); }
    uint16_t boundPort()
    {
        // The port is 0 until the terminal has bound one, and 0 is also returned if the wait times
        // out.
        waitFor([this] { return terminal().port() != 0; });
        return terminal().port();
    }
    // A connected client, once the terminal holds it.
    zv::SocketHandle client()
    {
        zv::SocketHandle c = connectLocal(boundPort());
        waitFor([this] { return terminal().socketConnected(); });
        return c;
    }

    // Declared first so that it is destroyed last, after the uart and control objects connected to
    // its ports.
    std::unique_ptr<ke::ComponentBase> component;
    SerialData uart;
    ke::KEControlProtocol control;
};

} // namespace termtest
