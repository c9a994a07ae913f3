// How a page moves the data of a memory-mode access itself: beat by beat
// between the record's buffer and the blocks' storage, with the latency of
// the storage region, the tracked-memory bitmap, the cutting of an access
// at block boundaries and the narrowing of beats wider than the slave.

#include "bus/access_buffer.h"
#include "bus/response_status.h"
#include "bus/slave/memory_page.h"
#include "bus/slave/page_access_owner.h"
#include "bus/transaction_attributes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pv {

namespace {

typedef ResponseStatus S;

constexpr uint64_t trackedBytes = MemoryPage::size / 8;

// A temporary status buffer: on the stack for every access that fits in a
// page, on the heap beyond.
class ScratchStatus {
public:
    explicit ScratchStatus(uint64_t entries)
    {
        if (entries > sizeof local_) {
            heap_.reset(new uint8_t[entries]());
            data_ = heap_.get();
        } else {
            std::memset(local_, 0, static_cast<size_t>(entries));
        }
    }
    uint8_t* data() { return data_; }

private:
    uint8_t local_[MemoryPage::size];
    std::unique_ptr<uint8_t[]> heap_;
    uint8_t* data_ = local_;
};

// The page offset of the naturally aligned unit of `bytes` holding `address`.
uint64_t unitOffset(uint64_t address, uint64_t bytes)
{
    return address & (MemoryPage::size - 1) & ~(bytes - 1);
}

bool isBeatSize(uint64_t bytes)
{
    return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8 || bytes == 16;
}

} // namespace

uint8_t MemoryPage::foldStatus(uint8_t a, uint8_t b)
{
    const uint8_t high = std::max(a, b);
    const uint8_t low = std::min(a, b);
    if (high == S::EXCLUSIVEABORT)
        return low < S::ABORT ? high : low;
    return high;
}

bool MemoryPage::tracking() const
{
    return config_ != nullptr && config_->track_uninitialised;
}

uint64_t MemoryPage::readLatencyAt(uint64_t address) const
{
    if (owner_ == nullptr)
        return 0;
    const StorageRegion* sole = owner_->soleRegion();
    return (sole ? *sole : owner_->storageRegionAt(address)).readLatency;
}

uint64_t MemoryPage::writeLatencyAt(uint64_t address) const
{
    if (owner_ == nullptr)
        return 0;
    const StorageRegion* sole = owner_->soleRegion();
    return (sole ? *sole : owner_->storageRegionAt(address)).writeLatency;
}

void MemoryPage::traceDmi(uint32_t operation, uint64_t address, uint64_t bytes, const void* storage)
{
    if (owner_ != nullptr && owner_->dmiTraced())
        owner_->traceDmi(operation, address, static_cast<uint32_t>(bytes), storage);
}

bool MemoryPage::leavesPage(const AccessBuffer& record, uint64_t address) const
{
    return (address & (size - 1)) + record.accessBytes() > size;
}

uint8_t* MemoryPage::trackedBits()
{
    if (!tracked_) {
        tracked_.reset(new uint8_t[trackedBytes]);
        std::memset(tracked_.get(), 0xFF, trackedBytes);
    }
    return tracked_.get();
}

void MemoryPage::markWritten(uint64_t address, uint32_t bytes)
{
    uint8_t* bits = trackedBits();
    const uint64_t o = address & (size - 1);
    switch (bytes) {
    case 1: bits[o >> 3] &= static_cast<uint8_t>(~(1u << (o & 7))); break;
    case 2: bits[o >> 3] &= static_cast<uint8_t>(~(3u << (o & 6))); break;
    case 4: bits[o >> 3] &= static_cast<uint8_t>(~(0xFu << (o & 4))); break;
    case 8: bits[(o & 0xFF8) >> 3] = 0; break;
    case 16:
        bits[(o & 0xFF0) >> 3] = 0;
        bits[((o & 0xFF0) >> 3) + 1] = 0;
        break;
    default: break;
    }
}

uint16_t MemoryPage::checkUnwritten(uint64_t address, uint32_t bytes)
{
    const uint8_t* bits = trackedBits();
    const uint64_t o = address & (size - 1);
    uint16_t mask = 0;
    switch (bytes) {
    case 1: mask = (bits[o >> 3] >> (o & 7)) & 1u; break;
    case 2: mask = (bits[o >> 3] >> (o & 6)) & 3u; break;
    case 4: mask = (bits[o >> 3] >> (o & 4)) & 0xFu; break;
    case 8: mask = bits[(o & 0xFF8) >> 3]; break;
    case 16: mask = static_cast<uint16_t>(bits[(o & 0xFF0) >> 3] | (bits[((o & 0xFF0) >> 3) + 1] << 8)); break;
    default: return 0;
    }
    if (mask != 0 && owner_ != nullptr)
        owner_->traceUninitialisedRead(address, static_cast<uint8_t>(bytes * 8), mask);
    return mask;
}

Tx_Result MemoryPage::readMemorySingle(AccessBuffer& record, uint64_t address)
{
    record.readResponse = 1;
    // A request without beats that got this far moves nothing.
    const uint32_t bytes = record.beatCount == 0 ? 0 : record.beatBytes();
    record.carriedValue += bytes * readLatencyAt(address);
    if (isBeatSize(bytes)) {
        if (tracking())
            checkUnwritten(address, bytes);
        if (record.data != nullptr)
            readBytes(unitOffset(address, bytes), record.data, bytes);
    }
    record.completedBeats = record.beatCount;
    return Tx_Result(S::OK);
}

Tx_Result MemoryPage::readMemoryMulti(const TransactionAttributes& attributes, AccessBuffer& record,
                                      uint64_t address)
{
    if (leavesPage(record, address)) {
        record.finishWithStatus(S::ABORT);
        return Tx_Result(S::ABORT);
    }
    if (!attributes.exclusive())
        record.readResponse = 1;
    // A request without beats that got this far moves nothing.
    const uint32_t bytes = record.beatCount == 0 ? 0 : record.beatBytes();
    const bool track = tracking();
    if (isBeatSize(bytes)) {
        for (uint32_t beat = record.completedBeats; beat < record.beatCount; ++beat) {
            const uint64_t at = address + static_cast<uint64_t>(beat) * bytes;
            if (track)
                checkUnwritten(at, bytes);
            if (record.data != nullptr)
                readBytes(unitOffset(at, bytes), record.data, bytes);
            ++record.completedBeats;
            record.data += bytes;
        }
        record.data -= static_cast<uint64_t>(bytes) * record.beatCount;
    }
    record.finishWithStatus(S::OK);
    record.carriedValue += record.accessBytes() * readLatencyAt(address);
    return Tx_Result(S::OK);
}

Tx_Result MemoryPage::writeMemorySingle(AccessBuffer& record, uint64_t address)
{
    const uint64_t offset = address & (size - 1);
    ensureOwnStorage(offset);
    const uint32_t bytes = record.beatCount == 0 ? 0 : record.beatBytes();
    if (isBeatSize(bytes)) {
        if (tracking())
            markWritten(address, bytes);
        if (record.data != nullptr)
            writeBytes(unitOffset(address, bytes), record.data, bytes);
    }
    record.writeResponse = 1;
    record.carriedValue += bytes * writeLatencyAt(address);
    record.completedBeats = record.beatCount;
    return Tx_Result(S::OK);
}

Tx_Result MemoryPage::writeMemoryMulti(const TransactionAttributes& attributes, AccessBuffer& record,
                                       uint64_t address)
{
    if (leavesPage(record, address)) {
        record.finishWithStatus(S::ABORT);
        return Tx_Result(S::ABORT);
    }
    ensureOwnStorage(address & (size - 1));
    const uint32_t bytes = record.beatBytes();
    const bool track = tracking();
    if (!isBeatSize(bytes)) {
        // Beats of no size move nothing; only their statuses are written.
        for (uint32_t beat = record.completedBeats; beat < record.beatCount; ++beat)
            if (record.beatStatus != nullptr)
                record.beatStatus[beat] = S::OK;
        record.completedBeats = record.beatCount;
    } else if (record.completedBeats < record.beatCount) {
        do {
            // Each beat at its own address (where a debugger aimed), split
            // over the blocks its bytes fall in; the check above keeps every
            // byte inside the page.
            const uint64_t at = address + static_cast<uint64_t>(record.completedBeats) * bytes;
            if (track)
                markWritten(at, bytes);
            if (record.data != nullptr)
                writeBytes(at & (size - 1), record.data, bytes);
        } while (record.appendByte(S::OK));
    }
    if (!attributes.exclusive())
        record.writeResponse = 1;
    record.carriedValue += record.accessBytes() * writeLatencyAt(address);
    return Tx_Result(S::OK);
}

Tx_Result MemoryPage::narrow(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                             uint64_t address)
{
    const int32_t maxShift = std::max(owner_->maxAccessShift(), 0);
    const uint32_t k = 1u << (record.accessSize - maxShift);
    const uint64_t beats = static_cast<uint64_t>(record.beatCount) * k;
    if (beats > UINT32_MAX) {
        record.finishWithStatus(S::ABORT);
        return Tx_Result(S::ABORT);
    }
    const int32_t savedShift = record.accessSize;
    const uint32_t savedCount = record.beatCount;
    const uint32_t savedCompleted = record.completedBeats;
    uint8_t* const savedStatus = record.beatStatus;
    ScratchStatus scratch(beats);
    record.accessSize = maxShift;
    record.beatCount = static_cast<uint32_t>(beats);
    // Beats already done stay done (the data pointer is at the next one).
    record.completedBeats = savedCompleted * k;
    record.beatStatus = scratch.data();
    const Tx_Result result = isRead ? handleRead(attributes, record, address) : handleWrite(attributes, record, address);
    const uint32_t narrowedDone = record.completedBeats;
    for (uint32_t beat = savedCompleted; beat < savedCount; ++beat) {
        uint8_t status = S::OK;
        for (uint32_t part = 0; part < k; ++part)
            status = std::max(status, scratch.data()[static_cast<uint64_t>(beat) * k + part]);
        savedStatus[beat] = status;
    }
    record.accessSize = savedShift;
    record.beatCount = savedCount;
    record.beatStatus = savedStatus;
    // An incoming beat is done when all of its parts are.
    record.completedBeats = std::min(narrowedDone / k, savedCount);
    return result;
}

Tx_Result MemoryPage::splitAtBlocks(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                                    uint64_t address)
{
    // A cut access never gets a channel.
    record.hostRangeFlag = 0;
    record.watchWrites = 0;
    record.hostRead = nullptr;
    record.hostWrite = nullptr;
    record.setHostRange(Range());

    const int32_t oldShift = record.accessSize;
    const uint64_t oldBytes = record.beatBytes();
    const uint64_t end = address + oldBytes * record.beatCount;
    int32_t newShift = 0;
    if (address % oldBytes == 0)
        newShift = blockSize() < oldBytes ? static_cast<int32_t>(blockShift_) : oldShift;
    const bool changes = newShift != oldShift;
    const uint64_t ratio = oldBytes >> newShift;

    uint8_t* const savedData = record.data;
    void* const savedAux = record.metadata;
    uint8_t* const savedStatus = record.beatStatus;
    const uint32_t savedCount = record.beatCount;
    const uint32_t savedCompleted = record.completedBeats;
    ScratchStatus scratch(changes && savedStatus ? (end - address) >> newShift : 0);

    // Beats already done are skipped; the data pointer is at the next one.
    const uint64_t skipped = static_cast<uint64_t>(savedCompleted) * oldBytes;
    uint64_t start = address + skipped;
    uint8_t* data = savedData;
    uint8_t* aux = static_cast<uint8_t*>(savedAux);
    uint8_t* status = nullptr;
    if (savedStatus != nullptr)
        status = changes ? scratch.data() + (skipped >> newShift) : savedStatus + savedCompleted;
    record.accessSize = newShift;
    Tx_Result result(S::OK);
    uint64_t served = skipped;
    while (start < end) {
        const uint64_t boundary = (start | (blockSize() - 1)) + 1;
        const uint64_t pieceEnd = boundary == 0 ? end : std::min(boundary, end);
        const uint64_t pieceBytes = pieceEnd - start;
        const uint32_t beats = static_cast<uint32_t>(pieceBytes >> newShift);
        record.beatCount = beats;
        record.completedBeats = 0;
        record.data = data;
        record.metadata = aux;
        record.beatStatus = status;
        result = isRead ? handleRead(attributes, record, start) : handleWrite(attributes, record, start);
        if (result.status != S::OK)
            break;
        served += pieceBytes;
        if (data != nullptr)
            data += pieceBytes;
        if (aux != nullptr)
            aux += pieceBytes;
        if (status != nullptr)
            status += beats;
        start = pieceEnd;
    }

    record.data = savedData;
    record.metadata = savedAux;
    record.beatStatus = savedStatus;
    record.beatCount = savedCount;
    record.accessSize = oldShift;
    // The incoming beats whose bytes were all served are done.
    record.completedBeats = static_cast<uint32_t>(served / oldBytes);
    if (changes && savedStatus != nullptr) {
        for (uint32_t beat = savedCompleted; beat < savedCount; ++beat) {
            uint8_t folded = S::OK;
            for (uint64_t part = 0; part < ratio; ++part)
                folded = foldStatus(folded, scratch.data()[beat * ratio + part]);
            savedStatus[beat] = folded;
        }
    }
    return result;
}

} // namespace pv
