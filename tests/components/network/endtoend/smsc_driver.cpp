/*
 * Drives an ethernet controller through bus reads and writes on a banked register window. Opening
 * comes first: it enables both directions and unmasks the interrupts, after which transmit copies
 * a frame into a packet the controller allocates, and service empties the receive queue into a
 * sink. Both work in bank 2 and share one scratch buffer. Bus errors are only counted, not
 * reported to the caller.
 */
#include "tests/components/network/endtoend/smsc_driver.h"

#include <cstring>

namespace endtoend {

SmscDriver::SmscDriver(pv::pvbusmaster_t& bus) : bus_(bus)
{
    interrupt_.setValue.bind<&SmscDriver::onInterrupt>(this);
    buffer_.reserve(maxFrame + 8);
}

uint32_t SmscDriver::read(uint32_t offset, uint32_t width)
{
    uint32_t value = 0;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = width == 1 ? 0 : width == 2 ? 1 : 2;
    descriptor.data = &value;
    if (bus_.read(attributes_, head_, offset, descriptor).status != 1)
        ++counters_.accessErrors;
    // Width 4 is handled apart because shifting a 32-bit value by 32 is undefined; width 2 masks
    // with 0xFFFF.
    return width == 4 ? value : value & ((1u << (8 * width)) - 1);
}

void SmscDriver::write(uint32_t offset, uint32_t value, uint32_t width)
{
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = width == 1 ? 0 : width == 2 ? 1 : 2;
    descriptor.data = &value;
    if (bus_.write(attributes_, head_, offset, descriptor).status != 1)
        ++counters_.accessErrors;
}

// The last bank written is remembered to save a bus access, so the bank register must be changed
// only through this method.
void SmscDriver::selectBank(uint32_t bank)
{
    if (bank_ == bank)
        return;
    write(BANK, bank, 1);
    bank_ = bank;
}

void SmscDriver::open()
{
    // No real bank matches this value, so the next selectBank writes the register whatever an
    // earlier open left cached.
    bank_ = 0xFF;
    selectBank(1);
    write(CONTROL, 0x0800, 2); // release sent packets at once
    selectBank(0);
    write(RCR, 0x0100, 2); // receive on (promiscuous as the controller starts)
    write(TCR, 0x0001, 2); // transmit on
    selectBank(2);
    write(MMU_COMMAND, 0x40, 1); // the memory from scratch
    write(INTERRUPT_MASK, ReceiveInterrupt | TransmitInterrupt, 1);
}

bool SmscDriver::transmit(const uint8_t* frame, uint32_t length)
{
    if (length == 0 || length > maxFrame)
        return false;
    selectBank(2);
    write(MMU_COMMAND, 0x20, 1);
    const uint32_t packet = read(ALLOCATED, 1);
    if ((packet & 0x80) != 0) {
        ++counters_.allocationFailures;
        return false;
    }
    write(INTERRUPT, AllocationInterrupt, 1);
    // Status, byte count, the frame, then the control byte (odd bit and the
    // last byte when the length is odd), all in 32-bit words.
    const uint32_t count = (length + 6) & ~1u;
    // The count covers status, count, data and control, and is always even. A frame of 60 bytes
    // gives 66, with zeros in bytes 64 and 65; one of 61 bytes also gives 66, with its last byte
    // in 64 and 0x20 in 65.
    buffer_.resize(count + 2);
    buffer_[0] = 0;
    buffer_[1] = 0;
    buffer_[2] = static_cast<uint8_t>(count);
    buffer_[3] = static_cast<uint8_t>(count >> 8);
    std::memcpy(&buffer_[4], frame, length);
    if (length % 2 != 0) {
        buffer_[count - 1] = 0x20;
    } else {
        buffer_[count - 2] = 0;
        buffer_[count - 1] = 0;
    }
    write(PNR, packet, 1);
    write(POINTER, 0x4000, 2);
    uint32_t at = 0;
    for (; at + 4 <= count; at += 4) {
        uint32_t word;
        std::memcpy(&word, &buffer_[at], 4);
        write(DATA, word, 4);
    }
    if (at < count)
        write(DATA, static_cast<uint32_t>(buffer_[at] | buffer_[at + 1] << 8), 2);
    write(MMU_COMMAND, 0xC0, 1);
    ++counters_.transmitted;
    return true;
}

void SmscDriver::releaseFailedTransmissions()
{
    // With automatic release only packets the link refused come back.
    for (;;) {
        const uint32_t front = read(FIFO_PORTS, 1);
        if ((front & 0x80) != 0)
            break;
        write(PNR, front & 0x3F, 1);
        write(MMU_COMMAND, 0xA0, 1);
        write(INTERRUPT, TransmitInterrupt, 1);
        ++counters_.transmitFailures;
    }
    write(INTERRUPT, TransmitInterrupt, 1);
}

uint32_t SmscDriver::service(FrameSink& sink)
{
    selectBank(2);
    const uint32_t status = read(INTERRUPT, 1);
    if ((status & TransmitInterrupt) != 0)
        releaseFailedTransmissions();
    uint32_t frames = 0;
    if ((status & ReceiveInterrupt) == 0)
        return 0;
    while ((read(FIFO_PORTS + 1, 1) & 0x80) == 0) {
        write(POINTER, 0xC000 | 0x4000, 2); // receive area, auto increment, read
        const uint32_t head = read(DATA, 4);
        const uint32_t word = head & 0xFFFF;
        const uint32_t count = (head >> 16) & 0x7FF;
        // A bad packet is counted but still released below; left at the front of the queue, it
        // would be read again on each turn of the loop.
        if ((word & 0xAC00) != 0 || count < 6) {
            ++counters_.badReceiveStatus;
        } else {
            // Of the count, 4 bytes are header and 2 are control, one of which holds data when the
            // length is odd. A count of 66 gives 61 with the odd bit and 60 without.
            const uint32_t length = (word & 0x1000) != 0 ? count - 5 : count - 6;
            const uint32_t rest = count - 4; // data and control
            buffer_.resize(rest + 4);
            uint32_t at = 0;
            for (; at + 4 <= rest; at += 4) {
                const uint32_t value = read(DATA, 4);
                std::memcpy(&buffer_[at], &value, 4);
            }
            if (at < rest) {
                const uint32_t value = read(DATA, 2);
                std::memcpy(&buffer_[at], &value, 2);
            }
            // The sink sees the shared buffer, which the next frame or a transmit overwrites, so
            // it must copy what it keeps and must not transmit from inside the call.
            sink.onFrame(buffer_.data(), length);
            ++counters_.received;
            ++frames;
        }
        write(MMU_COMMAND, 0x80, 1); // remove and release
    }
    return frames;
}

} // namespace endtoend
