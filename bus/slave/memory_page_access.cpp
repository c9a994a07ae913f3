// The decisions a page takes for an access that reaches its handlers: wide
// beats, block boundaries, the transaction-type filter, the far atomic
// payload, the channel offer, requests without data, and then the block's
// mode (memory, the owner's peripheral, abort, ignore).

#include "bus/access_buffer.h"
#include "bus/atomic_request.h"
#include "bus/direct_access_request.h"
#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "bus/slave/memory_page.h"
#include "bus/slave/page_access_owner.h"
#include "bus/transaction_attributes.h"
#include "bus/user_payload_base.h"

#include <algorithm>
#include <cstring>

namespace pv {

namespace {

// Shortens the status names used in the answers below.
typedef ResponseStatus S;

// Request kinds of the attribute record.
constexpr uint32_t kindPlain = 0;
constexpr uint32_t kindFarAtomic = 2;
// The payload tag of a far atomic operation record.
constexpr int32_t payloadFarAtomic = 2;
// Read directions of the unmonitored-exclusive warning.
constexpr uint32_t directionRead = 1;
constexpr uint32_t directionWrite = 0;

bool carriesFarAtomic(const AccessBuffer& record)
{
    return record.userPayload != nullptr && record.userPayload->kind == payloadFarAtomic;
}

AtomicRequest* farAtomicOf(const AccessBuffer& record)
{
    if (!carriesFarAtomic(record))
        return nullptr;
    // The payload carries the operation's address as an integer in its second field. The pointer
    // is borrowed: nothing here frees it.
    return reinterpret_cast<AtomicRequest*>(static_cast<uintptr_t>(record.userPayload->second));
}

bool isDebug(const TransactionAttributes& attributes)
{
    return attributes.bit(TransactionAttributes::bitPerAccess);
}

bool nonSecure(const TransactionAttributes& attributes)
{
    return attributes.bit(TransactionAttributes::bitNonSecure);
}

// Cache maintenance, Evict and barriers: a memory block hands them on.
bool isMaintenanceOrBarrier(int32_t type)
{
    switch (type) {
    case 6: case 7: case 8: case 9: case 10: case 17: case 19: case 20:
        return true;
    default:
        return false;
    }
}

Tx_Result answer(uint32_t status)
{
    return Tx_Result(status);
}

// The answer of one beat, also in its status entry.
Tx_Result noteSingle(Tx_Result result, AccessBuffer& record)
{
    if (record.beatStatus != nullptr && record.beatCount != 0)
        record.beatStatus[0] = static_cast<uint8_t>(result.status);
    return result;
}

} // namespace

bool MemoryPage::needsNarrowing(const AccessBuffer& record) const
{
    // The size is a log2, like the shift: with a shift of 3, beats of 8 bytes pass and beats of 16
    // bytes (size 4) are narrowed. A record without status entries is not narrowed.
    return record.beatStatus != nullptr && record.accessSize > owner_->maxAccessShift();
}

bool MemoryPage::crossesBlocks(const AccessBuffer& record, uint64_t address) const
{
    // With no beats the byte count would be zero, and the last byte computed below would lie
    // before the first.
    if (!table_ || record.beatCount == 0 || record.accessSize < 0)
        return false;
    const uint64_t offset = address & (size - 1);
    const uint64_t bytes = record.accessBytes();
    // An access leaving the page is not cut: the memory path refuses it.
    if (offset + bytes > size)
        return false;
    // Compares the blocks of the first and last byte, hence the minus one: with 256-byte blocks,
    // 16 bytes at offset 0xf0 end at 0xff and stay whole, while 16 bytes at 0xf8 end at 0x107 and
    // are cut.
    return blockIndex(offset) != blockIndex(offset + bytes - 1);
}

bool MemoryPage::typeServed(const TransactionAttributes& attributes, const AccessBuffer& record) const
{
    const uint32_t level = TransactionAttributes::accessLevel(record, attributes);
    // The bound comes first because shifting a 32-bit one by 32 or more is undefined. Level 3
    // tests mask bit 0x8; levels from 32 up are not served.
    return level < 32 && (config_->transaction_type_mask & (1u << level)) != 0;
}

bool MemoryPage::refusesPayload(const TransactionAttributes& attributes, const AccessBuffer& record) const
{
    const slave_config_t& options = *config_;
    // A far atomic payload goes on if accept_non_plain is set, or if atomics are enabled and the
    // attributes also say far atomic.
    return carriesFarAtomic(record) && !options.accept_non_plain
        && !(options.enable_atomic_ops && attributes.kind() == kindFarAtomic);
}

void MemoryPage::recordServingPage(AccessBuffer& record)
{
    // The cast to the RevokeTransaction base comes before the conversion to an integer, as the
    // base may sit at another address than the page. Whoever reads spare must turn it back into a
    // RevokeTransaction pointer.
    if (record.hostRangeFlag != 0)
        record.spare = reinterpret_cast<uintptr_t>(static_cast<RevokeTransaction*>(this));
}

// The order of the checks matters. Once width and block edges are settled, an access within a page
// that has a table lies in one block, so the mode of the block at its address holds for all its
// bytes.
Tx_Result MemoryPage::handleRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address)
{
    // Must stay first: the checks below use owner_ without testing it.
    if (owner_ == nullptr)
        return readMemory(record, offsetInPage(address, record));
    if (needsNarrowing(record))
        return narrow(true, attributes, record, address);
    if (crossesBlocks(record, address))
        return splitAtBlocks(true, attributes, record, address);
    // A filtered type is answered OK with the record untouched: no data, no status entry, no
    // grant.
    if (!typeServed(attributes, record))
        return answer(S::OK);
    if (refusesPayload(attributes, record))
        return answer(S::WONTPREFETCH);
    recordServingPage(record);
    const slave_config_t& options = *config_;
    // No grant is offered while uninitialised bytes are tracked, since direct accesses to granted
    // storage would not pass through these handlers.
    const bool offered = block(address).readMode() == ACCESSMODE_MEMORY && !options.track_uninitialised;
    if (offered)
        offerReadGrant(record, address);
    // Without beats, the offer alone is the answer unless a far atomic payload is present. An
    // atomic goes on to the mode handlers, as its operation sits in the payload; other requests
    // need forward_zero_length to get there.
    if (record.beatCount == 0) {
        const bool atomic = carriesFarAtomic(record);
        if (offered && !atomic)
            return answer(S::OK);
        if (!atomic && !options.forward_zero_length)
            return answer(S::WONTPREFETCH);
    }
    // Debug accesses take the multi-beat path even for one beat, because only that path hands the
    // debug flag to the peripheral; readSingle passes false.
    if (record.beatCount > 1 || isDebug(attributes))
        return readMulti(attributes, record, address, isDebug(attributes));
    return readSingle(attributes, record, address);
}

// Follows the order of handleRead, but has no payload refusal and no exception for atomics among
// requests without beats: far atomics are carried out on the read path.
Tx_Result MemoryPage::handleWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address)
{
    if (owner_ == nullptr)
        return writeMemory(record, offsetInPage(address, record));
    if (needsNarrowing(record))
        return narrow(false, attributes, record, address);
    if (crossesBlocks(record, address))
        return splitAtBlocks(false, attributes, record, address);
    if (!typeServed(attributes, record))
        return answer(S::OK);
    recordServingPage(record);
    const slave_config_t& options = *config_;
    const bool offered = block(address).writeMode() == ACCESSMODE_MEMORY && !options.track_uninitialised;
    if (offered)
        offerWriteGrant(record, address);
    if (record.beatCount == 0) {
        if (offered)
            return answer(S::OK);
        if (!options.forward_zero_length)
            return answer(S::WONTPREFETCH);
    }
    if (record.beatCount > 1 || isDebug(attributes))
        return writeMulti(attributes, record, address, isDebug(attributes));
    return writeSingle(attributes, record, address);
}

// Sends a single beat to the peripheral although the block is in memory mode. Both directions need
// this for permitted unmonitored exclusives, reads also for maintenance and barriers.
Tx_Result MemoryPage::deviceSingle(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                                   uint64_t address)
{
    const Tx_Result result = isRead ? owner_->deviceRead(attributes, record, address, false)
                                    : owner_->deviceWrite(attributes, record, address, false);
    noteSingle(result, record);
    recordDeviceGrant(record, isRead);
    return result;
}

// Finishes an atomic without touching memory. The outcome is held by the operation itself; the
// returned WONTPREFETCH is the same as after a performed atomic.
Tx_Result MemoryPage::settleAtomic(AtomicRequest& operation, bool aborted)
{
    if (aborted) {
        operation.setStatus(answer(S::ABORT));
    } else {
        // An ignored location reads as zero.
        static const uint8_t zeros[16] = {};
        operation.completeAsRead(zeros);
    }
    operation.setServiced();
    return answer(S::WONTPREFETCH);
}

Tx_Result MemoryPage::performAtomic(const TransactionAttributes& attributes, uint64_t address,
                                    AtomicRequest& operation)
{
    const uint64_t offset = address & (size - 1);
    // The operand stays inside the block that holds its first byte.
    const uint64_t room = blockSize() - (offset & (blockSize() - 1));
    // With 256-byte blocks, an operand at offset 0xfc has room for 4 bytes: a 4-byte operation is
    // applied, an 8-byte one gets ABORT. The operation is marked serviced either way.
    uint8_t* memory = grantWritePointer(offset);
    if (memory == nullptr || operation.size() > room)
        operation.setStatus(answer(S::ABORT));
    else
        operation.setStatus(operation.apply(memory));
    operation.setServiced();
    if (memory != nullptr && operation.operation() != far_atomic::atomic_metadata_op)
        owner_->traceAtomicAccess(attributes, address, operation, memory);
    return answer(S::WONTPREFETCH);
}

Tx_Result MemoryPage::readSingle(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address)
{
    const slave_config_t& options = *config_;
    const uint32_t kind = attributes.kind();
    AtomicRequest* const atomic = farAtomicOf(record);
    switch (block(address).readMode()) {
    case ACCESSMODE_DEVICE: {
        if (kind != kindPlain && !options.accept_non_plain)
            return answer(S::WONTPREFETCH);
        const Tx_Result result = noteSingle(owner_->deviceRead(attributes, record, address, false), record);
        recordDeviceReadGrant(record);
        // The mode is looked up again because the peripheral call may have changed it and
        // recording the grant may have split the blocks. Do not reuse a block reference taken
        // before the call.
        if (block(address).readMode() == ACCESSMODE_MEMORY && !options.track_uninitialised && !attributes.exclusive())
            record.readResponse = 1;
        return result;
    }
    case ACCESSMODE_MEMORY:
        if (kind != kindPlain) {
            // The operation changes memory, so the write mode must be memory too. If a condition
            // fails the operation stays unserviced, and since the return value is the same, only
            // the operation tells the cases apart.
            if (kind == kindFarAtomic && atomic != nullptr && block(address).writeMode() == ACCESSMODE_MEMORY
                && options.enable_atomic_ops)
                performAtomic(attributes, address, *atomic);
            return answer(S::WONTPREFETCH);
        }
        if (attributes.exclusive()) {
            if (options.allow_unmonitored_exclusive)
                return deviceSingle(true, attributes, record, address);
            owner_->traceUnmonitoredExclusive(address, nonSecure(attributes), directionRead);
            return answer(S::EXCLUSIVEABORT);
        }
        if (isMaintenanceOrBarrier(record.operationCode()))
            return deviceSingle(true, attributes, record, address);
        return readMemorySingle(record, address);
    case ACCESSMODE_ABORT:
        if (kind == kindFarAtomic && atomic != nullptr)
            return settleAtomic(*atomic, true);
        return noteSingle(answer(S::ABORT), record);
    default:
        if (kind == kindFarAtomic && atomic != nullptr)
            return settleAtomic(*atomic, false);
        if (record.data != nullptr)
            std::memset(record.data, 0, record.beatBytes());
        // Clearing one beat is enough above, as the handlers send only records of at most one beat
        // here.
        record.completedBeats = record.beatCount;
        return answer(S::OK);
    }
}

Tx_Result MemoryPage::deviceBeats(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                                  uint64_t address, bool debug)
{
    const auto call = [&](uint64_t at) {
        return isRead ? owner_->deviceRead(attributes, record, at, debug)
                      : owner_->deviceWrite(attributes, record, at, debug);
    };
    // A request without beats still reaches the peripheral once, and no status entry is appended.
    if (record.beatCount == 0)
        return call(address);
    uint32_t overall = S::OK;
    // The loop below calls the peripheral before it tests for the end, so a record that is already
    // complete must leave here.
    if (record.completedBeats >= record.beatCount)
        return answer(overall);
    const uint64_t beatBytes = record.beatBytes();
    uint64_t at = address;
    do {
        const Tx_Result result = call(at);
        // A later failure replaces an earlier one, but a later OK does not clear it: OK, ABORT, OK
        // gives ABORT. The remaining beats still run after a failure.
        if (result.status != S::OK)
            overall = result.status;
        at += beatBytes;
        if (!record.appendByte(static_cast<uint8_t>(result.status)))
            break;
    } while (true);
    return answer(overall);
}

Tx_Result MemoryPage::readMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                bool debug)
{
    const slave_config_t& options = *config_;
    AtomicRequest* const atomic = attributes.kind() == kindFarAtomic ? farAtomicOf(record) : nullptr;
    switch (block(address).readMode()) {
    case ACCESSMODE_DEVICE: {
        const Tx_Result result = deviceBeats(true, attributes, record, address, debug);
        if (result.status == S::OK) {
            recordDeviceReadGrant(record);
        } else {
            // One failed beat drops the host pointer, the response and the range, so storage
            // offered during another beat is not recorded as a grant.
            record.hostRead = nullptr;
            record.readResponse = 0;
            record.setHostRange(Range());
        }
        if (block(address).readMode() == ACCESSMODE_MEMORY && !options.track_uninitialised && !attributes.exclusive())
            record.readResponse = 1;
        return result;
    }
    case ACCESSMODE_MEMORY:
        return readMemoryMulti(attributes, record, address);
    case ACCESSMODE_ABORT:
        if (atomic != nullptr)
            return settleAtomic(*atomic, true);
        record.seekBeat(0);
        record.finishWithStatus(S::ABORT);
        return answer(S::ABORT);
    default:
        if (atomic != nullptr)
            return settleAtomic(*atomic, false);
        // The length covers the beats still open: 4 beats of 8 bytes with 1 completed give 24
        // bytes. The comparison keeps the subtraction from going below zero.
        if (record.data != nullptr && record.completedBeats < record.beatCount) {
            const uint64_t beatBytes = record.beatBytes();
            std::memset(record.data, 0, (record.beatCount - record.completedBeats) * beatBytes);
        }
        record.seekBeat(0);
        record.finish();
        return answer(S::OK);
    }
}

Tx_Result MemoryPage::writeSingle(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address)
{
    const slave_config_t& options = *config_;
    switch (block(address).writeMode()) {
    case ACCESSMODE_DEVICE: {
        const Tx_Result result = noteSingle(owner_->deviceWrite(attributes, record, address, false), record);
        recordDeviceWriteGrant(record);
        if (block(address).writeMode() == ACCESSMODE_MEMORY && !options.track_uninitialised
            && !attributes.exclusive())
            record.writeResponse = 1;
        return result;
    }
    case ACCESSMODE_MEMORY:
        if (attributes.exclusive()) {
            if (options.allow_unmonitored_exclusive)
                return deviceSingle(false, attributes, record, address);
            owner_->traceUnmonitoredExclusive(address, nonSecure(attributes), directionWrite);
            return answer(S::EXCLUSIVEABORT);
        }
        return writeMemorySingle(record, address);
    case ACCESSMODE_ABORT:
        return noteSingle(answer(S::ABORT), record);
    default:
        record.completedBeats = record.beatCount;
        return answer(S::OK);
    }
}

Tx_Result MemoryPage::writeMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                 bool debug)
{
    const slave_config_t& options = *config_;
    switch (block(address).writeMode()) {
    case ACCESSMODE_DEVICE: {
        const Tx_Result result = deviceBeats(false, attributes, record, address, debug);
        if (result.status == S::OK) {
            recordDeviceWriteGrant(record);
        } else {
            record.hostWrite = nullptr;
            record.writeResponse = 0;
            record.setHostRange(Range());
        }
        if (block(address).writeMode() == ACCESSMODE_MEMORY && !options.track_uninitialised
            && !attributes.exclusive())
            record.writeResponse = 1;
        return result;
    }
    case ACCESSMODE_MEMORY:
        return writeMemoryMulti(attributes, record, address);
    case ACCESSMODE_ABORT:
        // Every pass enters the status of one beat, until appendByte reports that no further beat
        // follows. The data is not looked at.
        while (record.appendByte(S::ABORT)) {
        }
        return answer(S::ABORT);
    default:
        while (record.appendByte(S::OK)) {
        }
        return answer(S::OK);
    }
}

void MemoryPage::recordDeviceReadGrant(AccessBuffer& record)
{
    recordDeviceGrant(record, true);
}

void MemoryPage::recordDeviceWriteGrant(AccessBuffer& record)
{
    recordDeviceGrant(record, false);
}

void MemoryPage::recordDeviceGrant(AccessBuffer& record, bool read)
{
    if (record.hostRangeFlag == 0)
        return;
    const Range r = effectiveHostRange(record);
    uint8_t* const host = read ? record.hostRead : record.hostWrite;
    if (host == nullptr || r.isEmpty())
        return;
    const Range inPage = r.intersect(Range(base_, base_ + size - 1));
    if (inPage.isEmpty())
        return;
    // A partial grant needs blocks fine enough for both of its ends to fall on block edges, so the
    // smaller alignment decides. For 0x1100 to 0x117f the edges 0x1100 and 0x1180 are aligned to
    // 2^8 and 2^7, which gives a shift of 7.
    if (inPage != Range(base_, base_ + size - 1)) {
        const unsigned shift = std::min(offsetAlignment(inPage.first), offsetAlignment(inPage.last + 1));
        splitBlocks(shift);
    }
    // Marking follows the split; with the coarser blocks it would also cover bytes outside the
    // granted range.
    markBlocks(inPage, read ? BlockRecord::readGranted : BlockRecord::writeGranted);
}

} // namespace pv
