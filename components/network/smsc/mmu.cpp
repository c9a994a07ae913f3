#include "components/network/smsc/mmu.h"

#include "components/network/smsc/hsif.h"
#include "components/network/smsc/packet_dump.h"
#include "components/network/smsc/smsc.h"
#include "components/network/smsc/smsc_core.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t assemblySize = 2048;

} // namespace

MMU::MMU(SMSC& owner, SMSCcore& core, uint32_t cacheSize)
    : owner_(owner), core_(core), memorySize_((cacheSize + 2047) / 2048 * 2048), pageCount_(memorySize_ / pageSize),
      nextPage_(pageCount_), memory_(memorySize_), assembly_(packetCount * assemblySize)
{
    PacketDump::open();
    reset();
}

void MMU::reset()
{
    std::fill(memory_.begin(), memory_.end(), 0xCC);
    freePages_ = pageCount_;
    freePageHead_ = pageCount_ == 0 ? emptySlot : 0;
    for (uint32_t n = 0; n < pageCount_; ++n)
        nextPage_[n] = n + 1 < pageCount_ ? n + 1 : emptySlot;
    freePacketHead_ = 0;
    for (uint32_t n = 0; n < packetCount; ++n) {
        nextFreePacket_[n] = n + 1 < packetCount ? n + 1 : emptySlot;
        for (uint32_t& slot : pages_[n])
            slot = emptySlot;
    }
    receive_.reset();
    transmitDone_.reset();
    pendingTransmit_.reset();
    busy_ = 0;
    for (int bit = 0; bit <= 4; ++bit)
        core_.clearStatus(static_cast<uint8_t>(1u << bit));
}

uint32_t MMU::takePage()
{
    const uint32_t page = freePageHead_;
    freePageHead_ = nextPage_[page];
    --freePages_;
    return page;
}

void MMU::allocate()
{
    core_.clearStatus(SMSCcore::allocationDone);
    if (freePages_ >= slotsPerPacket && freePacketHead_ < packetCount) {
        const uint32_t packet = freePacketHead_;
        freePacketHead_ = nextFreePacket_[packet];
        for (uint32_t& slot : pages_[packet])
            slot = takePage();
        core_.storeByte(SMSCcore::allocatedIndex, static_cast<uint8_t>(packet));
    } else {
        core_.storeByte(SMSCcore::allocatedIndex, 0x80);
    }
    core_.setStatus(SMSCcore::allocationDone);
}

void MMU::release(uint32_t packet)
{
    if (!allocated(packet))
        return;
    for (uint32_t& slot : pages_[packet]) {
        if (slot >= pageCount_)
            break;
        nextPage_[slot] = freePageHead_;
        freePageHead_ = slot;
        ++freePages_;
        slot = emptySlot;
    }
    nextFreePacket_[packet] = freePacketHead_;
    freePacketHead_ = packet;
}

void MMU::runCommand()
{
    const int32_t command = core_.storedByte(SMSCcore::mmuCommandIndex) >> 5;
    if (command == 0)
        return;
    busy_ = 1;
    command_ = command;
    const uint32_t pnr = core_.storedByte(SMSCcore::pnrIndex) & 0x3F;
    switch (command) {
    case 1:
        allocate();
        break;
    case 2:
        reset();
        break;
    case 3:
    case 4:
        if (!receive_.empty()) {
            const uint32_t packet = receive_.front();
            receive_.pop();
            if (command == 4)
                release(packet);
            busy_ = 0;
            owner_.deliverReceivedFrames();
        }
        break;
    case 5:
        release(pnr);
        break;
    case 6:
        if ((core_.storedByte(SMSCcore::tcrLowIndex) & 0x01) != 0) {
            transmit(pnr);
        } else if (pendingTransmit_.full()) {
            owner_.debugLog("MMU: FIFO for pending Tx is full");
        } else {
            pendingTransmit_.push(pnr);
        }
        break;
    case 7:
        pendingTransmit_.reset();
        transmitDone_.reset();
        refreshStatus();
        break;
    default:
        break;
    }
    busy_ = 0;
}

void MMU::transmitQueued()
{
    while (!pendingTransmit_.empty()) {
        const uint32_t packet = pendingTransmit_.front();
        pendingTransmit_.pop();
        transmit(packet);
    }
}

void MMU::transmit(uint32_t packet)
{
    if (!allocated(packet)) {
        owner_.debugLog("MMU: Invalid Tx Packet #x%X", packet);
        complete(packet);
        return;
    }
    uint8_t* buffer = &assembly_[packet * assemblySize];
    std::memset(buffer, 0xAA, assemblySize);
    const uint8_t* first = &memory_[pages_[packet][0] * pageSize];
    const uint32_t byteCount = ((first[3] << 8) | first[2]) & 0x7FF;
    const uint32_t wholePages = (byteCount + pageSize - 1) / pageSize;
    for (uint32_t i = 0; i < wholePages; ++i) {
        const uint32_t page = pages_[packet][i];
        if (page >= pageCount_) {
            owner_.debugLog("MMU: Invalid Tx Packet #x%X len x%X", packet, byteCount);
            complete(packet);
            return;
        }
        std::memcpy(buffer + i * pageSize, &memory_[page * pageSize], pageSize);
    }
    int64_t length = -1;
    if (byteCount >= 1)
        length = (buffer[byteCount - 1] & 0x20) != 0 ? int64_t(byteCount) - 5 : int64_t(byteCount) - 6;
    if (length < 0) {
        owner_.debugLog("MMU: Invalid Tx Packet #x%X len x%X", packet, byteCount);
        complete(packet);
        return;
    }
    const bool taken = owner_.hostInterface().send(buffer + 4, static_cast<uint32_t>(length));
    PacketDump::frame("Send Packet", buffer + 4, static_cast<uint32_t>(length));
    if ((core_.storedByte(SMSCcore::controlHighIndex) & 0x08) != 0 && taken) {
        release(packet);
        return;
    }
    complete(packet);
}

void MMU::complete(uint32_t packet)
{
    if (transmitDone_.full())
        owner_.debugLog("MMU: TxFIFO is full");
    else
        transmitDone_.push(packet);
    core_.setStatus(SMSCcore::transmitDone);
    core_.clearStatus(SMSCcore::transmitFifoEmpty);
}

void MMU::acknowledgeTransmit()
{
    if (transmitDone_.empty())
        return;
    transmitDone_.pop();
    if (transmitDone_.empty())
        core_.setStatus(SMSCcore::transmitFifoEmpty);
}

void MMU::refreshStatus()
{
    if (receive_.empty())
        core_.clearStatus(SMSCcore::frameReceived);
    else
        core_.setStatus(SMSCcore::frameReceived);
    if (transmitDone_.empty()) {
        core_.setStatus(SMSCcore::transmitFifoEmpty);
        core_.clearStatus(SMSCcore::transmitDone);
    } else {
        core_.clearStatus(SMSCcore::transmitFifoEmpty);
    }
}

bool MMU::canReceive(uint32_t length) const
{
    if (length > maxFrameLength)
        return false;
    return (length + 261) / pageSize + slotsPerPacket <= freePages_ && freePacketHead_ < packetCount;
}

void MMU::receive(uint32_t length, uint16_t status, const uint8_t* bytes)
{
    // The delivery pass asks canReceive first; refuse what would not fit
    // rather than write past the packet.
    if (!canReceive(length))
        return;
    const uint32_t byteCount = (length + 6) & ~1u;
    const uint32_t packet = freePacketHead_;
    freePacketHead_ = nextFreePacket_[packet];
    const uint32_t needed = (byteCount + pageSize - 1) / pageSize;
    for (uint32_t i = 0; i < needed; ++i)
        pages_[packet][i] = takePage();

    // The packet is contiguous in its own slots only; write it byte-run by
    // page-run through the slot table.
    auto put = [&](uint32_t offset, const uint8_t* from, uint32_t count) {
        while (count > 0) {
            const uint32_t inPage = offset % pageSize;
            const uint32_t run = std::min(count, pageSize - inPage);
            std::memcpy(&memory_[pages_[packet][offset / pageSize] * pageSize + inPage], from, run);
            offset += run;
            from += run;
            count -= run;
        }
    };
    const uint16_t word = static_cast<uint16_t>((length & 1) != 0 ? status | 0x1000 : status);
    const uint8_t header[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                               static_cast<uint8_t>(byteCount), static_cast<uint8_t>(byteCount >> 8)};
    put(0, header, 4);
    put(4, bytes, length);
    if ((length & 1) != 0) {
        const uint8_t control = 0x60;
        put(4 + length, &control, 1);
    } else {
        const uint8_t tail[2] = {0x00, 0x40};
        put(4 + length, tail, 2);
    }
    PacketDump::frame("Recv Packet", bytes, length);
    if (receive_.full()) {
        owner_.debugLog("MMU: RxFIFO full. Packet lost");
        release(packet);
        return;
    }
    receive_.push(packet);
    core_.setStatus(SMSCcore::frameReceived);
}

uint16_t MMU::pointer() const
{
    return static_cast<uint16_t>(core_.storedByte(SMSCcore::pointerLowIndex) |
                                 (core_.storedByte(SMSCcore::pointerHighIndex) << 8));
}

void MMU::advancePointer()
{
    const uint16_t p = pointer();
    if ((p & 0x4000) == 0)
        return;
    const uint16_t next = static_cast<uint16_t>((p & 0xF800) | ((p + 1) & 0x07FF));
    core_.storeByte(SMSCcore::pointerLowIndex, static_cast<uint8_t>(next));
    core_.storeByte(SMSCcore::pointerHighIndex, static_cast<uint8_t>(next >> 8));
}

bool MMU::dataAddress(bool read, uint32_t& address)
{
    const uint16_t p = pointer();
    const uint32_t offset = p & 0x7FF;
    uint32_t packet;
    if (read && (p & 0x8000) != 0) {
        if (receive_.empty())
            return false;
        packet = receive_.front();
    } else {
        packet = core_.storedByte(SMSCcore::pnrIndex) & 0x3F;
    }
    if (!allocated(packet)) {
        owner_.debugLog(read ? "MMU: DataRead on unalloc packet x%X" : "MMU: DataWrite on unalloc packet x%X",
                        packet);
        return false;
    }
    const uint32_t page = pages_[packet][offset >> 8];
    if (page >= pageCount_) {
        owner_.debugLog(read ? "MMU: DataRead beyond end of packet x%X (point x%X)"
                             : "MMU: DataWrite beyond end of packet x%X (pointer x%X)",
                        packet, p);
        return false;
    }
    address = page * pageSize + (offset & 0xFF);
    return true;
}

uint8_t MMU::readData()
{
    uint32_t address;
    if (!dataAddress(true, address)) {
        lastDataByte_ = 0;
        return 0;
    }
    lastDataByte_ = memory_[address];
    advancePointer();
    return lastDataByte_;
}

void MMU::writeData(uint8_t value)
{
    uint32_t address;
    if (!dataAddress(false, address))
        return;
    memory_[address] = value;
    advancePointer();
}

std::string MMU::selfCheck() const
{
    uint32_t listed = 0;
    for (uint32_t p = freePacketHead_; p < packetCount && listed < packetCount + 1; p = nextFreePacket_[p]) {
        if (allocated(p))
            return "MMU: SelfCheck FAILED: Find used page in free packet list";
        ++listed;
    }
    uint32_t allocatedPackets = 0;
    uint32_t pagesInPackets = 0;
    for (uint32_t p = 0; p < packetCount; ++p) {
        if (!allocated(p))
            continue;
        ++allocatedPackets;
        for (uint32_t slot : pages_[p]) {
            if (slot >= pageCount_)
                break;
            ++pagesInPackets;
        }
    }
    if (listed + allocatedPackets != packetCount)
        return "MMU: SelfCheck FAILED: Packet Count inconsistent";
    uint32_t freeListed = 0;
    for (uint32_t page = freePageHead_; page < pageCount_ && freeListed <= pageCount_; page = nextPage_[page])
        ++freeListed;
    if (freeListed != freePages_ || freePages_ + pagesInPackets != pageCount_)
        return "MMU: SelfCheck FAILED: Page Count inconsistent";
    return std::string();
}
