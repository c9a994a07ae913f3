#pragma once
// The interface "pipe": frames over one TCP connection to a local packet
// server. Its connection and wire protocol are not built yet: initialise
// answers false, so the selection falls back to "none".

#include "components/network/smsc/pkt_interface.h"

class PktPipe : public PktInterface {
public:
    using PktInterface::PktInterface;

    void setMacAddress(const uint8_t*) override {}
    void setFiltering(bool) override {}
    void setReceiveEnable(bool) override {}
    void setAllMulticast(bool) override {}
    void setMulticastTable(const uint8_t*) override {}
    bool initialise(const char* arguments, bool promiscuous) override;
    void reset() override {}
    bool start() override { return false; }
    void disconnect() override {}
    bool send(const uint8_t*, uint32_t) override { return false; }
    bool hasFrame() override { return false; }
    uint32_t frameLength() override { return 0; }
    ReceivedFrame* takeFrame() override { return nullptr; }
    void releaseFrame(ReceivedFrame*) override {}
};
