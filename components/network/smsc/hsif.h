#pragma once
// The controller's host side: selects the packet interface by name,
// forwards the register core's receive settings to it and adds the
// controller's loopback mode, whose ring holds the frames the controller
// sent to itself until the next delivery pass.

#include "components/network/smsc/pkt_interface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MsgInterface;
class SMSC;

class HSIF {
public:
    static constexpr uint32_t ringSize = 128;

    explicit HSIF(SMSC& owner);
    ~HSIF();

    // "pipe", "none" or "vep" (exactly); an interface that cannot be
    // initialised or started, or any other name, gives "none".
    void selectInterface(const std::string& name, const std::string& arguments, bool promiscuous);
    void reset();
    void setMacAddress(const uint8_t address[6]);
    void setFiltering(bool filter);
    void setReceiveEnable(bool enable);
    void setAllMulticast(bool all);
    void setMulticastTable(const uint8_t table[8]);
    void setLoopback(bool on);
    bool send(const uint8_t* bytes, uint32_t length);
    bool hasFrame();
    uint32_t frameLength();
    ReceivedFrame* takeFrame();
    void releaseFrame(ReceivedFrame* frame);
    void disconnect();
    bool isVirtualEthernet() const { return virtualEthernet_; }
    bool loopback() const { return loopback_; }
    PktInterface* interface() const { return interface_.get(); }
    // Puts an interface made elsewhere in place of the selected one (tests
    // drive the holder against a recording interface this way).
    void adoptInterface(std::unique_ptr<PktInterface> interface) { interface_ = std::move(interface); }

private:
    struct LoopbackSlot {
        ReceivedFrame record;
        std::vector<uint8_t> bytes;
    };
    void clearRing() { readIndex_ = writeIndex_; }

    SMSC& owner_;
    std::unique_ptr<MsgInterface> messages_;
    std::unique_ptr<PktInterface> interface_;
    bool receiveEnable_ = false;
    bool loopback_ = false;
    bool virtualEthernet_ = false;
    std::vector<LoopbackSlot> ring_;
    uint32_t readIndex_ = 0;
    uint32_t writeIndex_ = 0;
};
