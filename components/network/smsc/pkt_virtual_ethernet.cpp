/*
 * Passes frames through the bridge's port without a queue or copy. send hands a frame over at
 * once, and receive lends an arriving one to the listener for the length of its call.
 */
#include "components/network/smsc/pkt_virtual_ethernet.h"

#include "components/network/hostbridge/virtual_ethernet.h"

#include <cstring>

PktVirtualEthernet::PktVirtualEthernet(Listener& listener, MsgInterface& messages)
    : PktInterface(listener, messages), port_(listener.virtualEthernetPort())
{
    port_.sendToMaster.bind<&PktVirtualEthernet::receive>(this);
}

void PktVirtualEthernet::setMacAddress(const uint8_t address[6]) { std::memcpy(mac_, address, 6); }

bool PktVirtualEthernet::send(const uint8_t* bytes, uint32_t length)
{
    // With nothing bound to the port the frame is dropped and still counts as sent.
    if (port_.sendToSlave.isUnbound())
        return true;
    EthernetFrame frame(const_cast<uint8_t*>(bytes), static_cast<int32_t>(length));
    port_.sendToSlave(&frame);
    return true;
}

uint32_t PktVirtualEthernet::frameLength()
{
    // The bridge's length is signed; a negative one reads as 0.
    return current_ != nullptr && current_->length > 0 ? static_cast<uint32_t>(current_->length) : 0;
}

ReceivedFrame* PktVirtualEthernet::takeFrame()
{
    if (current_ == nullptr)
        return nullptr;
    record_.length = frameLength();
    record_.bytes = current_->data;
    record_.status = 0;
    // The one record is reused and points into the bridge's frame, so it must not be kept.
    return &record_;
}

void PktVirtualEthernet::receive(EthernetFrame* frame)
{
    current_ = frame;
    listener_.packetArrived(this);
    current_ = nullptr;
}
