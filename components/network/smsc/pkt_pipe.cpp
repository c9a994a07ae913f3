/*
 * Carries frames over a socket between two threads. initialise makes the socket, start connects it
 * and launches the receive thread, and disconnect ends that thread. The setup record lives from
 * start to disconnect; each setter changes its part and sends the whole record. Received frames
 * are copied into a ring in which the receive thread moves write_ and the consumer moves read_, so
 * no lock is needed.
 */
#include "components/network/smsc/pkt_pipe.h"

#include <cstring>

#include "components/network/smsc/client_sock.h"
#include "components/network/smsc/internal_packet.h"
#include "components/network/smsc/internal_packet_stream.h"
#include "components/network/smsc/msg_interface.h"
#include "host/parse_integer.h"
#include "host/thread_helpers.h"

namespace {

// Only the first loss of the process is reported.
std::atomic<bool> lossReported{false};

// Owns the copy of the bytes that queueFrame makes. The base has no virtual destructor, so
// releaseFrame must cast down before deleting.
struct OwnedFrame : ReceivedFrame {
    ~OwnedFrame() { delete[] bytes; }
};

// host returns a reference, so its empty result needs storage that outlasts the call.
const std::string noHost;

} // namespace

PktPipe::PktPipe(Listener& listener, MsgInterface& messages) : PktInterface(listener, messages) {}

PktPipe::~PktPipe()
{
    // The receive thread has to end before the queue is emptied, or it could add a frame that
    // nobody frees.
    disconnect();
    while (hasFrame())
        releaseFrame(takeFrame());
}

const std::string& PktPipe::host() const { return socket_ != nullptr ? socket_->host() : noHost; }

bool PktPipe::initialise(const char* arguments, bool)
{
    const std::string text = arguments != nullptr ? arguments : "";
    const std::string::size_type colon = text.find(':');
    std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
    const int64_t port = portText.empty() ? defaultPort : ke::parseInteger(portText.c_str(), nullptr, 10);
    if (host.empty())
        host = "127.0.0.1";
    if (port < 1024 || port > 65535) {
        messages_.message(0, "Invalid port number " + text + ". Use a number between MIN_PORT and MAX_PORT");
        return false;
    }
    port_ = static_cast<uint32_t>(port);
    socket_.reset(new ClientSock(host, static_cast<uint16_t>(port)));
    const bool started = socket_->startup();
    if (!started)
        messages_.message(0, "Unable to open packet pipe on port " + std::to_string(port_));
    return started;
}

bool PktPipe::start()
{
    // Each start begins with a fresh record. Setters called while there is none change nothing and
    // send nothing.
    setup_.reset(new std::array<uint8_t, 28>());
    ClientSetupPacket::initialRecord(setup_->data());
    if (socket_ == nullptr)
        throw SocketNotOpenError();
    if (!socket_->connectToServer())
        return false;
    thread_ = std::thread([this] { receiveLoop(); });
    pthread_t handle = thread_.native_handle();
    zv::setThreadName(&handle, "ZM 91C11PktPipe");
    socket_->setNoDelay();
    return true;
}

void PktPipe::disconnect()
{
    // The stop request comes before the join: a thread blocked in a read would otherwise keep join
    // waiting.
    if (socket_ != nullptr)
        socket_->requestStop();
    // The listener runs on the receive thread, and a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    setup_.reset();
}

void PktPipe::sendSetup()
{
    if (setup_ != nullptr && socket_ != nullptr)
        socket_->sendMessage(ClientSetupPacket(setup_->data()));
}

void PktPipe::setMacAddress(const uint8_t address[6])
{
    if (setup_ != nullptr)
        std::memcpy(setup_->data() + ClientSetupPacket::MacAddress, address, 6);
    sendSetup();
}

void PktPipe::setFiltering(bool filter)
{
    // The record holds the opposite of the argument: filtering on means promiscuous 0.
    if (setup_ != nullptr)
        (*setup_)[ClientSetupPacket::Promiscuous] = filter ? 0 : 1;
    sendSetup();
}

void PktPipe::setReceiveEnable(bool enable)
{
    if (setup_ != nullptr)
        (*setup_)[ClientSetupPacket::ReceiveEnable] = enable ? 1 : 0;
    sendSetup();
    while (hasFrame())
        releaseFrame(takeFrame());
}

void PktPipe::setAllMulticast(bool all)
{
    if (setup_ != nullptr)
        (*setup_)[ClientSetupPacket::AllMulticast] = all ? 1 : 0;
    sendSetup();
}

void PktPipe::setMulticastTable(const uint8_t table[8])
{
    if (setup_ != nullptr)
        std::memcpy(setup_->data() + ClientSetupPacket::MulticastTable, table, 8);
    sendSetup();
}

void PktPipe::reset() { setReceiveEnable(false); }

bool PktPipe::send(const uint8_t* bytes, uint32_t length)
{
    // A data message's body length holds at most 65535 bytes.
    if (socket_ != nullptr && length <= 65533)
        socket_->sendMessage(DataPacket(bytes, static_cast<uint16_t>(length)));
    // Also true when nothing was sent, for want of a socket or because of the length. The limit of
    // 65533 leaves two bytes of the body for the status word.
    return true;
}

bool PktPipe::hasFrame()
{
    // The acquire pairs with the release in queueFrame, so a frame seen here is completely
    // written. read_ can be relaxed because only the consumer stores it.
    return read_.load(std::memory_order_relaxed) != write_.load(std::memory_order_acquire);
}

uint32_t PktPipe::frameLength()
{
    return hasFrame() ? queue_[read_.load(std::memory_order_relaxed)]->length : 0;
}

ReceivedFrame* PktPipe::takeFrame()
{
    if (!hasFrame())
        return nullptr;
    const uint32_t at = read_.load(std::memory_order_relaxed);
    ReceivedFrame* frame = queue_[at];
    queue_[at] = nullptr;
    // Released after the slot is cleared, since the producer may fill the slot as soon as it sees
    // the new index. Slot 127 is followed by 0.
    read_.store((at + 1) % queueSlots, std::memory_order_release);
    return frame;
}

void PktPipe::releaseFrame(ReceivedFrame* frame) { delete static_cast<OwnedFrame*>(frame); }

void PktPipe::queueFrame(const uint8_t* bytes, uint32_t length, uint16_t status)
{
    const uint32_t at = write_.load(std::memory_order_relaxed);
    const uint32_t next = (at + 1) % queueSlots;
    // Equal indices mean empty, so the write index may not catch up with the read index: with
    // read_ 5 and write_ 4 the ring is full at 127 frames.
    if (next == read_.load(std::memory_order_acquire)) {
        // Counted before the report, so that whoever sees the report sees the count.
        dropped_.fetch_add(1, std::memory_order_release);
        if (!lossReported.exchange(true))
            messages_.message(2, "Receive lost due to full buffer");
        return;
    }
    OwnedFrame* frame = new OwnedFrame();
    uint8_t* copy = new uint8_t[length > 0 ? length : 1];
    std::memcpy(copy, bytes, length);
    frame->bytes = copy;
    frame->length = length;
    frame->status = status;
    queue_[at] = frame;
    write_.store(next, std::memory_order_release);
    // Told after the index is stored, so that the listener finds the frame. This call runs on the
    // receive thread.
    listener_.packetArrived(this);
}

void PktPipe::receiveLoop()
{
    InternalPacketStream stream(*socket_);
    // Data that comes before the server's welcome is ignored.
    bool welcomed = false;
    // Reads until an end message or a failed read: disconnect stops the
    // socket, so a read in progress or the next one fails with "Connection
    // Closed." whenever disconnect comes.
    for (;;) {
        std::unique_ptr<InternalPacket> message = stream.read();
        if (message == nullptr)
            return;
        if (!message->valid()) {
            messages_.message(0, "Invalid message received. Aborting connection.");
            return;
        }
        switch (message->type()) {
        case InternalPacket::ServerWelcome:
            welcomed = true;
            break;
        case InternalPacket::Data:
            // A body too short for its status word carries no frame: it is
            // ignored and the connection kept.
            if (welcomed && message->bodyLength() >= 2)
                queueFrame(DataPacket::frame(*message), DataPacket::frameLength(*message),
                           DataPacket::status(*message));
            break;
        case InternalPacket::End:
            return;
        // Other message types are skipped and the connection goes on.
        default:
            break;
        }
    }
}
