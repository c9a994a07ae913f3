#pragma once
// The terminal's core: the "serial" port's four behaviours on the simulation
// thread, and the bytes exchanged with one TCP client by the "ZM Telnet"
// network thread through two rings. The simulation thread never waits: a
// full transmit ring drops its oldest byte (reported once flow control is
// switched on), an empty receive ring answers 0x1000.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "components/network/terminal/serial_data.h"
#include "components/network/terminal/socket_io.h"
#include "components/network/terminal/terminal.h"

class RawTerminal : public Terminal {
public:
    static constexpr uint32_t kRingSize = 16384;
    static constexpr uint16_t kNoCharacter = 0x1000;
    static constexpr uint8_t kCts = 1u << 1;
    static constexpr uint8_t kDsr = 1u << 2;
    static constexpr uint8_t kDcd = 1u << 3;

    // No thread, socket or binding yet: the derived class calls start.
    explicit RawTerminal(const std::string& name);
    ~RawTerminal() override;

    SerialData& serialPort() override { return serial; }
    virtual void dataTransmit(uint16_t value);
    virtual uint16_t dataReceive();
    void signalsSet(uint8_t value);
    uint8_t signalsGet();

    // Any thread; nothing passes false. Switching it on after a loss warns
    // once on standard error unless quiet.
    void setCTSFlowControl(bool enable);
    void setQuiet(bool quiet);
    uint16_t port() const { return socketIO.port(); }
    // Where the port search begins.
    uint32_t startPort() const { return socketIO.startPort(); }
    bool socketConnected() const { return socketIO.isConnected(); }
    bool ctsFlowControlOn() const { return ctsFlowControl_.load(std::memory_order_relaxed); }
    bool dataWasLost() const { return dataLost_.load(std::memory_order_relaxed); }

protected:
    // Opens the listener (a first search of the port range), starts the
    // network thread, publishes "serial", binds "init" and "terminate".
    // Raises std::system_error when no thread can be made, after closing
    // the listener and saying so in an error message naming the terminal.
    void start();
    // Stops the network thread and waits for it; again is harmless.
    void stopNetwork();

private:
    void init();

    std::thread ioThread_;
    uint8_t signals_ = 0;

public:
    SerialData serial;

private:
    std::atomic<bool> ctsFlowControl_{false};
    std::atomic<bool> dataLost_{false};

protected:
    SocketIO socketIO;

private:
    bool quiet_ = false;
};
