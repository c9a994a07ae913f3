/*
 * Joins a UART's serial port to a TCP client through two byte rings. start opens the listener,
 * launches the network thread and publishes the port; init later binds the four behaviours. From
 * then on dataTransmit fills one ring and dataReceive empties the other, while the network thread
 * works their far ends. Stopping sets a flag in socketIO and joins the thread.
 */
#include "components/network/terminal/raw_terminal.h"

#include <cstdio>
#include <exception>

#include "framework/ke_control_protocol.h"
#include "host/thread_helpers.h"

RawTerminal::RawTerminal(const std::string& name) : Terminal(name), socketIO(name, kRingSize) {}

RawTerminal::~RawTerminal() { stopNetwork(); }

void RawTerminal::stopNetwork()
{
    socketIO.stop();
    // A thread that joined itself would raise an error, so a call from the network thread only
    // asks for the stop.
    if (ioThread_.joinable() && ioThread_.get_id() != std::this_thread::get_id())
        ioThread_.join();
}

void RawTerminal::start()
{
    // Before the thread: otherwise terminals built in a row race for the
    // lowest free port and swap ports from run to run.
    socketIO.listenFirst();
    try {
        ioThread_ = std::thread([this] { socketIO.run(); });
    } catch (const std::exception& failure) {
        // Nothing would ever accept on the announced listener.
        if (const uint16_t port = socketIO.closeListener())
            messagef(Error, "%s: the network thread \"ZM Telnet\" could not start (%s); no longer listening on port %u",
                     getName().c_str(), failure.what(), static_cast<unsigned>(port));
        else
            messagef(Error, "%s: the network thread \"ZM Telnet\" could not start (%s)", getName().c_str(),
                     failure.what());
        throw;
    }
    pthread_t handle = ioThread_.native_handle();
    zv::setThreadName(&handle, "ZM Telnet");
    signals_ = kCts | kDsr | kDcd;
    publishPeerPort("serial", &serial);
    getControlPort().init.bind<&RawTerminal::init>(this);
    getControlPort().terminate.bind<&SocketIO::stop>(&socketIO);
}

void RawTerminal::init()
{
    serial.dataTransmit.bind<&RawTerminal::dataTransmit>(this);
    serial.dataReceive.bind<&RawTerminal::dataReceive>(this);
    serial.signalsSet.bind<&RawTerminal::signalsSet>(this);
    serial.signalsGet.bind<&RawTerminal::signalsGet>(this);
}

void RawTerminal::dataTransmit(uint16_t value)
{
    RingBuffer& ring = socketIO.transmitRing();
    if (ring.put(static_cast<uint8_t>(value)) > 0)
        return;
    // The network thread may have taken bytes since the failed put; then nothing is dropped and no
    // loss is recorded, yet the second put finds room.
    if (ring.dropOldest())
        dataLost_.store(true, std::memory_order_relaxed);
    ring.put(static_cast<uint8_t>(value));
}

uint16_t RawTerminal::dataReceive()
{
    int byte = socketIO.receiveRing().get();
    return byte < 0 ? kNoCharacter : static_cast<uint16_t>(byte);
}

// The low half stays the terminal's: 0x2F written over 0x0E gives 0x2E.
void RawTerminal::signalsSet(uint8_t value) { signals_ = static_cast<uint8_t>((value & 0xF0u) | (signals_ & 0x0Fu)); }

uint8_t RawTerminal::signalsGet()
{
    signals_ = static_cast<uint8_t>(signals_ & ~kCts);
    // With flow control off CTS stays up even when the ring is full, so the UART may go on sending
    // and old bytes are dropped.
    if (!socketIO.transmitRing().isFull() || !ctsFlowControl_.load(std::memory_order_relaxed))
        signals_ |= kCts;
    return signals_;
}

void RawTerminal::setCTSFlowControl(bool enable)
{
    bool was = ctsFlowControl_.exchange(enable, std::memory_order_acq_rel);
    // The exchange lets just the call that turns it on warn.
    if (enable && !was && dataLost_.load(std::memory_order_relaxed) && !quiet_)
        std::fprintf(stderr,
                     "%s: warning: lost data because CTS flow control was disabled (now enabling CTS flow control)",
                     getName().c_str());
}

void RawTerminal::setQuiet(bool quiet)
{
    quiet_ = quiet;
    socketIO.setQuiet(quiet);
}
