#pragma once
// The controller's packet memory: 256-byte pages grouped into at most 64
// packets of up to 8 pages, the three packet-number FIFOs, the DATA window
// into a packet, the MMU commands, transmission to the host side and the
// storing of received frames. Memory and assembly buffers are allocated
// once; no frame allocates.

#include "components/network/smsc/packet_fifo.h"

#include <cstdint>
#include <string>
#include <vector>

class SMSC;
class SMSCcore;

class MMU {
public:
    static constexpr uint32_t packetCount = 64;
    static constexpr uint32_t slotsPerPacket = 8;
    static constexpr uint32_t pageSize = 256;
    static constexpr uint32_t emptySlot = 0xFFFFFFFF;
    // The longest frame whose byte count fits the packet's 11 bits.
    static constexpr uint32_t maxFrameLength = 2041;

    MMU(SMSC& owner, SMSCcore& core, uint32_t cacheSize);

    uint8_t memorySizeUnits() const { return static_cast<uint8_t>(memorySize_ / 2048); }
    uint8_t freeMemoryUnits() const { return static_cast<uint8_t>(freePages_ * pageSize / 2048); }
    bool busy() const { return busy_ != 0; }
    uint8_t transmitDoneFront() const { return frontOf(transmitDone_); }
    uint8_t receiveFront() const { return frontOf(receive_); }
    uint8_t lastDataByte() const { return lastDataByte_; }

    uint8_t readData();
    void writeData(uint8_t value);
    void runCommand();
    void transmitQueued();
    void acknowledgeTransmit();
    void refreshStatus();
    bool canReceive(uint32_t length) const;
    void receive(uint32_t length, uint16_t status, const uint8_t* bytes);
    void reset();
    // Empty when the invariants hold; else the first failure.
    std::string selfCheck() const;

    uint32_t memorySize() const { return memorySize_; }
    uint32_t freePages() const { return freePages_; }

private:
    static uint8_t frontOf(const PacketFIFO& fifo) { return fifo.empty() ? 0x80 : static_cast<uint8_t>(fifo.front()); }
    bool allocated(uint32_t packet) const { return packet < packetCount && pages_[packet][0] < pageCount_; }
    uint32_t takePage();
    void allocate();
    void release(uint32_t packet);
    void transmit(uint32_t packet);
    void complete(uint32_t packet);
    // The page and byte of the DATA access, or false after the diagnostic.
    bool dataAddress(bool read, uint32_t& address);
    uint16_t pointer() const;
    void advancePointer();

    SMSC& owner_;
    SMSCcore& core_;
    uint32_t memorySize_;
    uint32_t pageCount_;
    std::vector<uint32_t> nextPage_;
    std::vector<uint8_t> memory_;
    uint32_t nextFreePacket_[packetCount];
    uint32_t pages_[packetCount][slotsPerPacket];
    PacketFIFO pendingTransmit_;
    PacketFIFO transmitDone_;
    PacketFIFO receive_;
    int32_t busy_ = 0;
    int32_t command_ = 0;
    uint32_t freePages_ = 0;
    uint32_t freePageHead_ = emptySlot;
    uint32_t freePacketHead_ = packetCount;
    uint8_t lastDataByte_ = 0;
    std::vector<uint8_t> assembly_;
};
