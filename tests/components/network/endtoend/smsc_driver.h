#pragma once
// A network driver's use of the ethernet controller, through its "pvbus"
// port only: open (transmit and receive on, automatic release of sent
// packets, receive and transmit-error interrupts unmasked), transmit
// (allocate a packet in the controller's memory, write status, byte count,
// frame and control word through DATA, enqueue) and the interrupt service
// (each received packet's status, count and bytes read through DATA, then
// removed and released; failed transmissions acknowledged and released).
// 32-bit DATA accesses, as a driver on a 32-bit bus makes them.

#include <cstdint>
#include <vector>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/signal.h"

namespace endtoend {

// Where received frames go; called inside SmscDriver::service.
class FrameSink {
public:
    virtual void onFrame(const uint8_t* data, uint32_t length) = 0;

protected:
    ~FrameSink() = default;
};

class SmscDriver {
public:
    // The controller's register window is at address 0 of `bus`.
    explicit SmscDriver(pv::pvbusmaster_t& bus);

    // Brings the interface up as a driver's open does.
    void open();
    // False, with nothing sent, when the controller has no packet free or
    // the frame does not fit a packet.
    bool transmit(const uint8_t* frame, uint32_t length);
    bool transmit(const std::vector<uint8_t>& frame)
    {
        return transmit(frame.data(), static_cast<uint32_t>(frame.size()));
    }
    // One pass of the interrupt service: every received frame to `sink`.
    // Answers the number of frames received.
    uint32_t service(FrameSink& sink);

    // The interrupt line as last driven by the controller.
    bool interruptPending() const { return line_; }
    ke::Signal& interruptInput() { return interrupt_; }

    struct Counters {
        uint64_t transmitted = 0;
        uint64_t received = 0;
        uint64_t allocationFailures = 0;
        uint64_t transmitFailures = 0;
        uint64_t badReceiveStatus = 0;
        uint64_t accessErrors = 0;
    };
    const Counters& counters() const { return counters_; }

    // Register offsets within a bank, and the bits this driver uses.
    enum : uint32_t {
        TCR = 0, RCR = 4, CONTROL = 12, BANK = 14,
        MMU_COMMAND = 0, PNR = 2, ALLOCATED = 3, FIFO_PORTS = 4, POINTER = 6, DATA = 8, INTERRUPT = 12,
        INTERRUPT_MASK = 13,
    };
    enum : uint8_t { ReceiveInterrupt = 0x01, TransmitInterrupt = 0x02, AllocationInterrupt = 0x08 };
    // Packet layout: status word, byte count, data, control byte.
    static constexpr uint32_t maxFrame = 2048 - 6;

private:
    uint32_t read(uint32_t offset, uint32_t width);
    void write(uint32_t offset, uint32_t value, uint32_t width);
    void selectBank(uint32_t bank);
    void onInterrupt(ke::Signal::State state) { line_ = state == ke::Signal::Set; }
    void releaseFailedTransmissions();

    pv::pvbusmaster_t& bus_;
    pv::TransactionAttributes attributes_;
    pv::RequestHead head_;
    pv::AccessDescriptor descriptor_;
    ke::Signal interrupt_;
    bool line_ = false;
    uint32_t bank_ = 0xFF;
    Counters counters_;
    std::vector<uint8_t> buffer_;
};

} // namespace endtoend
