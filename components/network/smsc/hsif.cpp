#include "components/network/smsc/hsif.h"

#include "components/network/smsc/msg_interface.h"
#include "components/network/smsc/pkt_none.h"
#include "components/network/smsc/pkt_pipe.h"
#include "components/network/smsc/pkt_virtual_ethernet.h"
#include "components/network/smsc/smsc.h"

HSIF::HSIF(SMSC& owner) : owner_(owner) {}

HSIF::~HSIF()
{
    interface_.reset();
    messages_.reset();
}

void HSIF::selectInterface(const std::string& name, const std::string& arguments, bool promiscuous)
{
    messages_.reset(new MsgInterface());
    interface_.reset();
    if (name == "pipe") {
        interface_.reset(new PktPipe(owner_, *messages_));
    } else if (name == "none") {
        interface_.reset(new PktNone(owner_, *messages_));
    } else if (name == "vep") {
        interface_.reset(new PktVirtualEthernet(owner_, *messages_));
        virtualEthernet_ = true;
    }
    if (interface_ != nullptr) {
        if (!interface_->initialise(arguments.c_str(), promiscuous)) {
            owner_.debugLog("Unable to initialise packet interface");
        } else if (interface_->start()) {
            return;
        } else {
            owner_.debugLog("Unable to start packet interface");
        }
    }
    interface_.reset(new PktNone(owner_, *messages_));
    virtualEthernet_ = false;
    interface_->initialise(arguments.c_str(), promiscuous);
    interface_->start();
}

void HSIF::reset()
{
    receiveEnable_ = false;
    loopback_ = false;
    if (interface_ != nullptr)
        interface_->reset();
}

void HSIF::setMacAddress(const uint8_t address[6])
{
    if (interface_ != nullptr)
        interface_->setMacAddress(address);
}

void HSIF::setFiltering(bool filter)
{
    if (interface_ != nullptr)
        interface_->setFiltering(filter);
}

void HSIF::setReceiveEnable(bool enable)
{
    receiveEnable_ = enable;
    if (interface_ != nullptr)
        interface_->setReceiveEnable(enable);
}

void HSIF::setAllMulticast(bool all)
{
    if (interface_ != nullptr)
        interface_->setAllMulticast(all);
}

void HSIF::setMulticastTable(const uint8_t table[8])
{
    if (interface_ != nullptr)
        interface_->setMulticastTable(table);
}

void HSIF::setLoopback(bool on)
{
    if (on == loopback_)
        return;
    loopback_ = on;
    if (on && interface_ != nullptr)
        interface_->setReceiveEnable(false);
    clearRing();
    while (interface_ != nullptr && interface_->hasFrame())
        interface_->releaseFrame(interface_->takeFrame());
    if (!on && interface_ != nullptr)
        interface_->setReceiveEnable(receiveEnable_);
}

bool HSIF::send(const uint8_t* bytes, uint32_t length)
{
    if (!loopback_)
        return interface_ != nullptr && interface_->send(bytes, length);
    // The ring holds 127 frames; a 128th would make the full ring read as
    // empty and lose them all, so it is refused instead.
    const uint32_t next = (writeIndex_ + 1) % ringSize;
    if (next == readIndex_)
        return false;
    if (ring_.empty())
        ring_.resize(ringSize);
    LoopbackSlot& slot = ring_[writeIndex_];
    slot.bytes.assign(bytes, bytes + length);
    slot.record.length = length;
    slot.record.bytes = slot.bytes.data();
    slot.record.status = 0;
    writeIndex_ = next;
    return true;
}

bool HSIF::hasFrame()
{
    if (loopback_)
        return readIndex_ != writeIndex_;
    return interface_ != nullptr && interface_->hasFrame();
}

uint32_t HSIF::frameLength()
{
    if (loopback_)
        return readIndex_ != writeIndex_ ? ring_[readIndex_].record.length : 0;
    return interface_ != nullptr ? interface_->frameLength() : 0;
}

ReceivedFrame* HSIF::takeFrame()
{
    if (loopback_) {
        if (readIndex_ == writeIndex_)
            return nullptr;
        ReceivedFrame* record = &ring_[readIndex_].record;
        readIndex_ = (readIndex_ + 1) % ringSize;
        return record;
    }
    return interface_ != nullptr ? interface_->takeFrame() : nullptr;
}

void HSIF::releaseFrame(ReceivedFrame* frame)
{
    // A ring record's copy stays with its slot for reuse.
    if (loopback_ || frame == nullptr)
        return;
    if (interface_ != nullptr)
        interface_->releaseFrame(frame);
}

void HSIF::disconnect()
{
    if (interface_ != nullptr)
        interface_->disconnect();
}
