// The two register frames of the system counter: the register maps, the
// access rules and the register writes.
#include "components/clocks/memory_mapped_counter_module.h"

#include "bus/access_buffer.h"
#include "bus/response_status.h"

#include <cstring>

namespace {

const pv::Tx_Result ok(pv::ResponseStatus::OK);
const pv::Tx_Result abortResult(pv::ResponseStatus::ABORT);

const uint32_t frameSize = 0x1000;

// Access widths in bytes that the frames answer.
bool supportedWidth(uint32_t bytes)
{
    return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
}

uint32_t frameOffset(uint64_t address)
{
    // Drops the page part of the address, so the frame answers wherever it is mapped: 0x12340020
    // gives 0x020.
    return static_cast<uint32_t>(address % frameSize);
}

uint64_t writtenValue(const pv::WriteTransaction& t, uint32_t bytes)
{
    // Starting from zero leaves the upper half clear for a 4-byte write and makes a transaction
    // without data write 0.
    uint64_t value = 0;
    if (t.record->data != nullptr)
        std::memcpy(&value, t.record->data, bytes); // little-endian host
    return value;
}

// A 64-bit read answers the value whole; narrower reads take their bytes from
// the little-endian 32-bit word at the offset's position within it.
pv::Tx_Result answerRead(pv::ReadTransaction& t, uint64_t value)
{
    if (t.record->beatBytes() == 8)
        return t.setReturnData64(value);
    return t.setReturnData32(static_cast<uint32_t>(value));
}

} // namespace

// ---- register maps ----

uint32_t MemoryMappedCounterModule::idRegister(uint32_t offset, const uint32_t (&groups)[3]) const
{
    // 0xFD0 PIDR4-7, 0xFE0 PIDR0-3, 0xFF0 CIDR0-3: bytes 3 to 0 of the group's word.
    const uint32_t index = (offset - firstIdOffset) / 4;
    // Four registers share one parameter word, highest byte first. Offset 0xFE4 gives index 5,
    // hence group 1 and a shift of 16, which is bits 23 to 16 of the PIDR0-3 word; 0xFFC gives
    // index 11, group 2 and shift 0.
    const uint32_t word = groups[index / 4];
    return (word >> (8 * (3 - index % 4))) & 0xFF;
}

bool MemoryMappedCounterModule::lookupControlRegister(uint32_t offset, uint32_t& value)
{
    switch (offset) {
    case CNTCR:
        value = cntcr_;
        return true;
    case CNTSR:
        value = cntsr_;
        return true;
    case CNTCV_LO:
        value = static_cast<uint32_t>(visibleCount());
        return true;
    case CNTCV_HI:
        value = static_cast<uint32_t>(visibleCount() >> 32);
        return true;
    case CNTSCR:
        value = cntscr_;
        return true;
    case CNTID:
        value = cntid_;
        return true;
    case CNTFID0:
        value = cntfid0_;
        return true;
    default:
        break;
    }
    // The alignment test matters for callers that pass raw offsets, such as the debug view; the
    // bus paths have already rounded down to a word. Without it 0xFD2 would answer like 0xFD0.
    if (offset >= firstIdOffset && offset < frameSize && offset % 4 == 0) {
        value = idRegister(offset, controlIds_);
        return true;
    }
    return false;
}

bool MemoryMappedCounterModule::lookupReadRegister(uint32_t offset, uint32_t& value)
{
    if (offset == READ_CNTCV_LO) {
        value = static_cast<uint32_t>(visibleCount());
        return true;
    }
    if (offset == READ_CNTCV_HI) {
        value = static_cast<uint32_t>(visibleCount() >> 32);
        return true;
    }
    if (offset >= firstIdOffset && offset < frameSize && offset % 4 == 0) {
        value = idRegister(offset, readIds_);
        return true;
    }
    return false;
}

uint64_t MemoryMappedCounterModule::controlValue(uint32_t offset)
{
    // The count register at 0x008 is the whole 64-bit count.
    if (offset == CNTCV_LO)
        return visibleCount();
    uint32_t value = 0;
    // On the bus an offset without a register reads as zero instead of aborting; the debug view
    // uses the lookup directly and reports a failure.
    return lookupControlRegister(offset, value) ? value : 0;
}

uint64_t MemoryMappedCounterModule::readValue(uint32_t offset)
{
    uint32_t value = 0;
    return lookupReadRegister(offset, value) ? value : 0;
}

// ---- register writes ----

bool MemoryMappedCounterModule::writeControlRegister(uint32_t offset, uint32_t value)
{
    // CNTSR, CNTID and the identification registers have no case here, so writes to them change
    // nothing and answer false.
    switch (offset) {
    case CNTCR:
        writeCNTCR(value);
        return true;
    case CNTCV_LO:
        // The refusal comes before any state changes, so a rejected write leaves the count as it
        // was and only shows up in the trace.
        if (counterEnabled_) {
            reportUnknown("a write to CNTCV_LO when counter is enabled");
            return false;
        }
        lowwatermark_ = 0;
        // Replaces one half and keeps the other: with 0x0000000100000005 saved, writing 0x10 gives
        // 0x0000000100000010.
        savedcountvalue_ = (savedcountvalue_ & 0xFFFFFFFF00000000ull) | value;
        return true;
    case CNTCV_HI:
        if (counterEnabled_) {
            reportUnknown("a write to CNTCV_HI when counter is enabled");
            return false;
        }
        // The value is widened before the shift, because shifting a 32-bit operand by 32 is
        // undefined.
        savedcountvalue_ = (savedcountvalue_ & 0xFFFFFFFFull) | (static_cast<uint64_t>(value) << 32);
        return true;
    case CNTSCR:
        if (counterEnabled_) {
            reportUnknown("a write to CNTSCR when counter is enabled");
            return false;
        }
        cntscr_ = value;
        return true;
    case CNTFID0:
        // Unlike the count and the scale, the frequency may change while the counter is enabled,
        // and the new value is passed on at once.
        cntfid0_ = value;
        programRealtimeFrequency(value);
        return true;
    default:
        return false;
    }
}

// ---- frame access ----

pv::Tx_Result MemoryMappedCounterModule::controlRead(pv::ReadTransaction& t)
{
    // Taken before anything else so that the whole access works with one held count; its
    // destructor ends the hold on each return path, aborts included.
    Snapshot snapshot(*this);
    const uint32_t bytes = t.record->beatBytes();
    const uint32_t offset = frameOffset(t.address);
    // The width is tested first, which also keeps a width of 0 out of the modulo. A 2-byte read at
    // 0x00A passes, one at 0x009 aborts.
    if (!supportedWidth(bytes) || offset % bytes != 0)
        return abortResult;
    return answerRead(t, controlValue(offset & ~3u));
}

pv::Tx_Result MemoryMappedCounterModule::controlWrite(pv::WriteTransaction& t)
{
    Snapshot snapshot(*this);
    const uint32_t bytes = t.record->beatBytes();
    const uint32_t offset = frameOffset(t.address);
    // The count at 0x008 is the one register that takes an 8-byte write, replacing both halves in
    // one step; other offsets abort.
    if (bytes == 8) {
        if (offset != CNTCV_LO)
            return abortResult;
        if (counterEnabled_) {
            reportUnknown("a write to CNTCV when counter is enabled");
        } else {
            savedcountvalue_ = writtenValue(t, 8);
            lowwatermark_ = 0;
        }
        return ok;
    }
    if (bytes != 4 || offset % 4 != 0)
        return abortResult;
    // The answer is dropped on purpose of the bus protocol here: a refused or ignored write still
    // completes with OK, and only an unsupported width or alignment aborts.
    writeControlRegister(offset, static_cast<uint32_t>(writtenValue(t, 4)));
    return ok;
}

pv::Tx_Result MemoryMappedCounterModule::readFrameRead(pv::ReadTransaction& t)
{
    Snapshot snapshot(*this);
    const uint32_t bytes = t.record->beatBytes();
    if (!supportedWidth(bytes))
        return abortResult;
    return answerRead(t, readValue(frameOffset(t.address) & ~3u));
}

pv::Tx_Result MemoryMappedCounterModule::readFrameWrite(pv::WriteTransaction&)
{
    // The parameter alone decides between OK and abort, whatever the offset or width; no register
    // changes in either case.
    return readonlyIsWI_ ? ok : abortResult;
}

pv::Tx_Result MemoryMappedCounterModule::ControlInterface::read(int, pv::ReadTransaction t)
{
    return owner_->controlRead(t);
}

pv::Tx_Result MemoryMappedCounterModule::ControlInterface::write(int, pv::WriteTransaction t)
{
    return owner_->controlWrite(t);
}

pv::Tx_Result MemoryMappedCounterModule::ControlInterface::debugRead(int, pv::ReadTransaction t)
{
    return owner_->controlRead(t);
}

pv::Tx_Result MemoryMappedCounterModule::ControlInterface::debugWrite(int, pv::WriteTransaction t)
{
    // A debug write goes through the same rules as a bus write, so it really changes the registers
    // and is refused for the count while the counter is enabled.
    return owner_->controlWrite(t);
}

pv::Tx_Result MemoryMappedCounterModule::ReadInterface::read(int, pv::ReadTransaction t)
{
    return owner_->readFrameRead(t);
}

pv::Tx_Result MemoryMappedCounterModule::ReadInterface::write(int, pv::WriteTransaction t)
{
    return owner_->readFrameWrite(t);
}

pv::Tx_Result MemoryMappedCounterModule::ReadInterface::debugRead(int, pv::ReadTransaction t)
{
    return owner_->readFrameRead(t);
}

pv::Tx_Result MemoryMappedCounterModule::ReadInterface::debugWrite(int, pv::WriteTransaction t)
{
    return owner_->readFrameWrite(t);
}
