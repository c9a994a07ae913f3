#pragma once
// The interface "pipe": frames over one TCP connection to a local packet
// server (127.0.0.1 port 4152 by default). The controller's frames go out
// as data messages from the simulation thread; the receive thread
// "ZM 91C11PktPipe" queues the server's frames and tells the listener, which
// delivers them on the simulation thread. The controller's receive settings
// go to the server in a setup message whenever one of them changes.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "components/network/smsc/pkt_interface.h"

class ClientSock;

// start without a socket object (initialise failed or never ran).
class SocketNotOpenError : public std::logic_error {
public:
    SocketNotOpenError() : std::logic_error("packet pipe socket not open") {}
};

class PktPipe : public PktInterface {
public:
    static constexpr uint16_t defaultPort = 4152;
    // Frames the receive queue holds at most (one slot stays free).
    static constexpr uint32_t queueSlots = 128;

    PktPipe(Listener& listener, MsgInterface& messages);
    ~PktPipe() override;

    void setMacAddress(const uint8_t address[6]) override;
    void setFiltering(bool filter) override;
    // Also empties the receive queue, whatever the value.
    void setReceiveEnable(bool enable) override;
    void setAllMulticast(bool all) override;
    void setMulticastTable(const uint8_t table[8]) override;
    // "[host:]port", "host:" or "": 127.0.0.1 and port 4152 where missing;
    // a port outside 1024-65535 is refused.
    bool initialise(const char* arguments, bool promiscuous) override;
    void reset() override;
    bool start() override;
    // Stops and joins the receive thread ("Connection Closed." from it).
    void disconnect() override;
    bool send(const uint8_t* bytes, uint32_t length) override;
    bool hasFrame() override;
    uint32_t frameLength() override;
    ReceivedFrame* takeFrame() override;
    void releaseFrame(ReceivedFrame* frame) override;

    // Frames the receive thread dropped because the queue was full; only the
    // first drop of the process is reported, so this is how a drop shows.
    uint64_t droppedFrames() const { return dropped_.load(std::memory_order_acquire); }

    // What initialise chose.
    uint32_t port() const { return port_; }
    const std::string& host() const;

private:
    // Sends the setup record when it exists.
    void sendSetup();
    void receiveLoop();
    // Receive thread: queues one frame, or drops it when the queue is full.
    void queueFrame(const uint8_t* bytes, uint32_t length, uint16_t status);

    std::unique_ptr<std::array<uint8_t, 28>> setup_;
    // One producer (the receive thread) and one consumer (the simulation
    // thread): a slot is written before the write index is released, and
    // read after it is acquired.
    ReceivedFrame* queue_[queueSlots] = {};
    std::atomic<uint32_t> read_{0};
    std::atomic<uint32_t> write_{0};
    std::atomic<uint64_t> dropped_{0};
    uint32_t port_ = 0;
    std::unique_ptr<ClientSock> socket_;
    std::thread thread_;
};
