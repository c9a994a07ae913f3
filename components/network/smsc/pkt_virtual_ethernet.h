#pragma once
// The interface "vep": the virtual ethernet link to the host bridge. A
// frame from the bridge is delivered during the call that brings it (the
// listener's delivery pass runs at once), so nothing is kept afterwards.

#include "components/network/smsc/pkt_interface.h"

class EthernetFrame;

class PktVirtualEthernet : public PktInterface {
public:
    PktVirtualEthernet(Listener& listener, MsgInterface& messages);

    void setMacAddress(const uint8_t address[6]) override;
    void setFiltering(bool filter) override { filtering_ = filter; }
    void setReceiveEnable(bool enable) override { receiveEnable_ = enable; }
    void setAllMulticast(bool) override {}
    void setMulticastTable(const uint8_t*) override {}
    bool initialise(const char*, bool) override { return true; }
    void reset() override {}
    bool start() override { return true; }
    void disconnect() override {}
    bool send(const uint8_t* bytes, uint32_t length) override;
    bool hasFrame() override { return current_ != nullptr; }
    uint32_t frameLength() override;
    ReceivedFrame* takeFrame() override;
    void releaseFrame(ReceivedFrame*) override { current_ = nullptr; }

private:
    void receive(EthernetFrame* frame);

    VirtualEthernet& port_;
    uint8_t mac_[6] = {};
    bool filtering_ = false;
    bool receiveEnable_ = false;
    ReceivedFrame record_;
    EthernetFrame* current_ = nullptr;
};
