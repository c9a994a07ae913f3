/*
 * Answers the whole packet interface without any connection: settings are ignored, and calls that
 * report an outcome report success. It keeps no state of its own, so the order of calls does not
 * matter.
 */
#pragma once
// The interface "none": takes and discards every frame, never receives.

#include "components/network/smsc/pkt_interface.h"

class PktNone : public PktInterface {
public:
    using PktInterface::PktInterface;

    void setMacAddress(const uint8_t*) override {}
    void setFiltering(bool) override {}
    void setReceiveEnable(bool) override {}
    void setAllMulticast(bool) override {}
    void setMulticastTable(const uint8_t*) override {}
    bool initialise(const char*, bool) override { return true; }
    void reset() override {}
    bool start() override { return true; }
    void disconnect() override {}
    bool send(const uint8_t*, uint32_t) override { return true; }
    bool hasFrame() override { return false; }
    uint32_t frameLength() override { return 0; }
    // Matches hasFrame, which stays false: a loop that drains frames ends before asking for one.
    ReceivedFrame* takeFrame() override { return nullptr; }
    void releaseFrame(ReceivedFrame*) override {}
};
