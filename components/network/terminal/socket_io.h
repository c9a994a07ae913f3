#pragma once
// One terminal's serial line on a TCP port of the host. The network thread
// runs `run`: it opens a listener on the first free port from the start port
// on, accepts one client at a time (a newer one replaces it) and moves bytes
// between the client and the two rings the simulation thread uses. What
// happens at connection time and to the stream is up to the event handler.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "components/network/terminal/ring_buffer.h"
#include "host/socket.h"

class SocketIO {
public:
    // Called on the network thread only.
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onConnect(int /*socket*/) {}
        virtual void onDisconnect() {}
        // How many bytes from the start of `bytes` go into the receive ring.
        virtual uint32_t onReceive(uint8_t* /*bytes*/, uint32_t length) { return length; }
        // The socket has room: sends on it, without waiting, the bytes the
        // handler holds of its own, then the model's `bytes` as the handler
        // makes them (`length` may be 0); answers how many of the model's
        // bytes are done with, to be taken from the transmit ring. The
        // default sends them as they are.
        virtual uint32_t onTransmit(int socket, const uint8_t* bytes, uint32_t length);
        // Bytes of the handler's own that wait to go out ahead of the
        // model's: the socket is watched for room while there are any.
        virtual uint32_t heldOutput() const { return 0; }
    };

    static constexpr uint32_t kPortRange = 1000;
    static constexpr uint32_t kChunk = 4096;

    SocketIO(const std::string& name, uint32_t ringSize);
    ~SocketIO();
    SocketIO(const SocketIO&) = delete;
    SocketIO& operator=(const SocketIO&) = delete;

    // Set before the network thread starts.
    void setStartPort(uint16_t port) { startPort_ = port; }
    uint32_t startPort() const { return startPort_; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Network-order IPv4 address the listener binds (loopback by default).
    void setListenAddress(uint32_t networkOrder) { listenAddress_ = networkOrder; }
    uint32_t listenAddress() const { return listenAddress_; }
    // Null restores the default handler.
    void setHandler(EventHandler* handler) { handler_ = handler ? handler : &defaultHandler_; }
    EventHandler* handler() const { return handler_; }

    // Any thread: makes `run` return within one pass; a wait in poll ends
    // at once.
    void stop();
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }
    // The bound port, 0 until the listener is bound.
    uint16_t port() const { return static_cast<uint16_t>(boundPort_.load(std::memory_order_acquire)); }
    bool isConnected() const { return connected_.load(std::memory_order_acquire); }
    // Network thread, for a handler that waits on its client (`socket`, or
    // -1 to wait on nothing but the time and the listener): -1 when the wait
    // failed, else `kClientReadable` and `kNewcomerWaits` as they hold (0
    // when `ns` passed or a stop was asked for). A client that waits on the
    // listener replaces this one as soon as the handler returns.
    static constexpr int kClientReadable = 1, kNewcomerWaits = 2;
    int waitForClient(int socket, int64_t ns);
    // Network thread: how much of the client may be read now. The receive
    // ring's free space, but nothing while the handler holds a chunk of its
    // own bytes for a client that does not read them.
    uint32_t readRoom() const;

    // One search of the port range, on the thread that builds the terminal
    // before the network thread starts: terminals built one after another
    // then take their ports in that order, the same in every run. Answers
    // whether a listener is open; if not, `run` goes on searching.
    bool listenFirst();
    // Before the network thread starts, or once it has ended: closes the
    // listener; answers the port it was bound to (0 when none was open).
    uint16_t closeListener();

    // The network thread's body.
    void run();

    RingBuffer& receiveRing() { return receiveRing_; }
    RingBuffer& transmitRing() { return transmitRing_; }

private:
    void openListener();
    bool searchPorts();
    void tryAccept();
    void disconnect();
    void serviceConnection();
    // Until `ns` passed or stop was asked for.
    void pause(int64_t ns);

    const std::string name_;
    EventHandler defaultHandler_;
    EventHandler* handler_ = &defaultHandler_;
    zv::SocketHandle listenSocket_;
    std::atomic<uint32_t> boundPort_{0};
    uint32_t startPort_ = 0;
    uint32_t listenAddress_;
    std::atomic<bool> stopRequested_{false};
    zv::SocketHandle connection_;
    std::atomic<bool> connected_{false};
    bool quiet_ = false;
    // A failed search for want of a socket is told once, with its reason.
    bool saidNotListening_ = false;
    RingBuffer receiveRing_;
    RingBuffer transmitRing_;
    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    // Readable from stop on: every poll of the network thread includes it.
    zv::SocketHandle wake_;
};
