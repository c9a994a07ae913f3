#pragma once
// A packet interface: the controller's way to the host network. It takes
// the frames the controller transmits, holds the frames that arrive for it
// and follows the controller's receive settings. The listener is the
// controller's side: told when a frame arrives, and owner of the "eth" port.

#include <cstdint>

class MsgInterface;
class VirtualEthernet;

// A frame waiting for the controller; the status word becomes the frame's
// status in packet memory.
struct ReceivedFrame {
    uint32_t length = 0;
    const uint8_t* bytes = nullptr;
    uint16_t status = 0;
};

class PktInterface {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // May come from another thread (the packet pipe's receiver).
        virtual void packetArrived(PktInterface* interface);
        virtual VirtualEthernet& virtualEthernetPort() = 0;
    };

    PktInterface(Listener& listener, MsgInterface& messages) : listener_(listener), messages_(messages) {}

    virtual void setMacAddress(const uint8_t address[6]) = 0;
    virtual void setFiltering(bool filter) = 0;
    virtual void setReceiveEnable(bool enable) = 0;
    virtual void setAllMulticast(bool all) = 0;
    virtual void setMulticastTable(const uint8_t table[8]) = 0;
    virtual bool initialise(const char* arguments, bool promiscuous) = 0;
    virtual void reset() = 0;
    virtual bool start() = 0;
    virtual void disconnect() = 0;
    virtual bool send(const uint8_t* bytes, uint32_t length) = 0;
    virtual bool hasFrame() = 0;
    virtual uint32_t frameLength() = 0;
    virtual ReceivedFrame* takeFrame() = 0;
    virtual void releaseFrame(ReceivedFrame* frame) = 0;
    virtual void unused() {}
    virtual ~PktInterface() = default;

protected:
    Listener& listener_;
    MsgInterface& messages_;
};
