/*
 * Serves reads and writes by copying to or from fast RAM where it can, and sends the others over
 * the bus. An access first tries a slab that already exists, then the slow variant, which may
 * obtain one through the store, and last busAccess. That packs the request into an AccessBuffer,
 * splits it at 4 KB pages if needed and copies the results back. The store is handed this object
 * as its master, and getDMI then asks the bus for host memory with the attributes remembered from
 * the latest fast access.
 */
#include "bus/random_context_transaction_generator_impl.h"

#include "bus/channel_bus_master.h"
#include "bus/direct_access_descriptor.h"
#include "bus/direct_access_request.h"
#include "bus/host_region.h"
#include "bus/random_context_transaction_generator_factory.h"
#include "bus/request_head.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "bus/user_payload_base.h"

#include <algorithm>

namespace pv {

namespace {

// Compares the page numbers of the first and last byte. Four bytes at 0xFFC end at 0xFFF and stay
// in page 0; four bytes at 0xFFE end at 0x1001 and cross. Zero bytes need the separate test,
// because the last byte would otherwise come out before the address, for 0x1000 in the page below.
inline bool crossesPage(uint64_t address, uint32_t bytes)
{
    return bytes != 0 && (address >> 12) != ((address + bytes - 1) >> 12);
}

} // namespace

RandomContextTransactionGeneratorImpl::RandomContextTransactionGeneratorImpl(
    RandomContextTransactionGeneratorFactory* factory, ChannelBusMaster* channelSide)
    : FastRAM::DMI::Master(channelSide != nullptr && channelSide->fastRamEnabled(), nullptr), factory_(factory),
      directMaster_(channelSide), master_(channelSide), store_(channelSide != nullptr ? channelSide->fastRam() : nullptr)
{
    // Every fast path tests this flag before it touches store_, so clearing it here is what allows
    // them to use the pointer without a null check.
    if (store_ == nullptr)
        fastRAMEnabled = false;
}

RandomContextTransactionGeneratorImpl::~RandomContextTransactionGeneratorImpl()
{
    // Without this the factory's list would keep a pointer to a dead generator.
    if (factory_ != nullptr)
        factory_->forget(this);
}

bool RandomContextTransactionGeneratorImpl::requestDirectAccess(bool isRead, const TransactionAttributes& attributes,
                                                                RequestHead& head, uint64_t address,
                                                                DirectAccessDescriptor& descriptor)
{
    // The pv:: prefix is required: inside the class the plain name finds the member overloads and
    // not the free function.
    return pv::requestDirectAccess(directMaster_, isRead, attributes, head, address, descriptor, nullptr);
}

bool RandomContextTransactionGeneratorImpl::requestDirectAccess(bool isRead, const TransactionAttributes& attributes,
                                                                RequestHead& head, uint64_t address,
                                                                DirectAccessDescriptor& descriptor,
                                                                UserPayloadBase* payload)
{
    return pv::requestDirectAccess(directMaster_, isRead, attributes, head, address, descriptor, payload);
}

void RandomContextTransactionGeneratorImpl::setRevokeObserver(BusMasterObserver* observer)
{
    // The observer is registered with the channel master and not kept here, so it is not tied to
    // the life of this generator.
    master_->setRevokeObserver(observer);
}

void RandomContextTransactionGeneratorImpl::reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset)
{
    master_->reportBusDeadlock(slaveReset, interconnectReset, masterReset);
}

// Relies on its caller having checked that fast RAM is enabled, that there is a data pointer and
// no metadata, and that the access stays in one page. A false result means nothing was copied and
// the bus has to serve the read.
inline bool RandomContextTransactionGeneratorImpl::fastRead(const TransactionAttributes& attributes, uint64_t address,
                                                     const AccessDescriptor& descriptor)
{
    // Has to be set before getSlab, which receives this object: getDMI reads these attributes when
    // it asks for memory. Only the address is kept, not a copy.
    lastAttributes_ = &attributes;
    const uint32_t bytes = descriptor.bytes();
    if (!store_->isFastRAM(address, bytes))
        return false;
    FastRAM::FastRAMSlab* const slab = store_->getSlab(address, this);
    if (slab == nullptr)
        return false; // no memory behind the slab: the bus serves it
    FastRAM::BusMaster::copyBytes(descriptor.data, slab->hostAddress(address), bytes);
    return true;
}

inline bool RandomContextTransactionGeneratorImpl::fastWrite(const TransactionAttributes& attributes, uint64_t address,
                                                      const AccessDescriptor& descriptor)
{
    lastAttributes_ = &attributes;
    // Unlike fastRead, this leaves both the slab lookup and the copying to the store; a false
    // result sends the write to the bus.
    return store_->write(address, descriptor.bytes(), descriptor.data, this);
}

Tx_Result RandomContextTransactionGeneratorImpl::read(const TransactionAttributes& attributes, RequestHead& head,
                                                      uint64_t address, AccessDescriptor& descriptor)
{
    // The common case first, without calls: a slab that exists already.
    if (fastRAMEnabled && descriptor.data != nullptr && descriptor.metadata == nullptr) {
        const uint32_t bytes = descriptor.bytes();
        if (!crossesPage(address, bytes) && store_->isFastRAM(address, bytes)) {
            // One slab covers 64 MB, so the address shifted by 26 is its index: 0x80001000 gives
            // slab 32. A null result only means that this shortcut is not available, and readSlow
            // takes over.
            FastRAM::FastRAMSlab* const slab = store_->slabAt(static_cast<size_t>(address >> 26));
            if (slab != nullptr) {
                lastAttributes_ = &attributes;
                FastRAM::BusMaster::copyBytes(descriptor.data, slab->hostAddress(address), bytes);
                // A hit moves the data and nothing else. The head and the result fields of the
                // descriptor stay as the caller set them, since only busAccess writes those back.
                return Tx_Result(ResponseStatus::OK);
            }
        }
    }
    return readSlow(attributes, head, address, descriptor);
}

Tx_Result RandomContextTransactionGeneratorImpl::readSlow(const TransactionAttributes& attributes, RequestHead& head,
                                                          uint64_t address, AccessDescriptor& descriptor)
{
    // The conditions are tested again because read comes here whenever any of them failed, not
    // just for a missing slab. fastRead stands last, so it runs only once its preconditions hold.
    if (fastRAMEnabled && descriptor.data != nullptr && descriptor.metadata == nullptr &&
        !crossesPage(address, descriptor.bytes()) && fastRead(attributes, address, descriptor))
        return Tx_Result(ResponseStatus::OK);
    return busAccess(true, attributes, head, address, descriptor);
}

// Stricter than read because a bare copy tells nobody about the write. With several threads, live
// monitor entries or a watched page, the write goes through writeSlow, where the store's own write
// handles it.
Tx_Result RandomContextTransactionGeneratorImpl::write(const TransactionAttributes& attributes, RequestHead& head,
                                                       uint64_t address, AccessDescriptor& descriptor)
{
    // The common case first, without calls: no monitor entry, no watcher,
    // a slab that exists already, one thread.
    if (fastRAMEnabled && descriptor.data != nullptr && descriptor.metadata == nullptr && !store_->multiThreaded &&
        store_->globalMonitor.liveCount() == 0) {
        const uint32_t bytes = descriptor.bytes();
        if (!crossesPage(address, bytes) && store_->isFastRAM(address, bytes)) {
            FastRAM::FastRAMSlab* const slab = store_->slabAt(static_cast<size_t>(address >> 26));
            if (slab != nullptr && !slab->watched(FastRAM::FastRAMSlab::pageIndexOf(address))) {
                lastAttributes_ = &attributes;
                FastRAM::BusMaster::copyBytes(slab->hostAddress(address), descriptor.data, bytes);
                return Tx_Result(ResponseStatus::OK);
            }
        }
    }
    return writeSlow(attributes, head, address, descriptor);
}

Tx_Result RandomContextTransactionGeneratorImpl::writeSlow(const TransactionAttributes& attributes, RequestHead& head,
                                                           uint64_t address, AccessDescriptor& descriptor)
{
    if (fastRAMEnabled && descriptor.data != nullptr && descriptor.metadata == nullptr &&
        !crossesPage(address, descriptor.bytes()) && fastWrite(attributes, address, descriptor))
        return Tx_Result(ResponseStatus::OK);
    return busAccess(false, attributes, head, address, descriptor);
}

Tx_Result RandomContextTransactionGeneratorImpl::sendOnePage(bool isRead, AccessBuffer& record, uint64_t address,
                                                             const TransactionAttributes& attributes)
{
    // The master's page check refuses a piece that leaves its page.
    if (isRead)
        return master_->read(address, record, attributes).status;
    // Just the status is returned; everything else the access produces comes back in the record.
    return master_->write(address, record, attributes).status;
}

// Translates between the caller's view, head and descriptor, and the bus's view, one AccessBuffer.
// Fields that the bus may change have to be copied in before the send and out after it, so a new
// field of that kind needs both lines.
Tx_Result RandomContextTransactionGeneratorImpl::busAccess(bool isRead, const TransactionAttributes& attributes,
                                                           RequestHead& head, uint64_t address,
                                                           AccessDescriptor& descriptor)
{
    AccessBuffer record;
    record.operation = head.operation;
    record.second = head.second;
    record.flags = head.flags;
    record.data = static_cast<uint8_t*>(descriptor.data);
    record.accessSize = descriptor.accessSize;
    record.beatStatus = descriptor.beatStatus;
    record.beatCount = descriptor.beatCount;
    record.carriedValue = descriptor.carriedValue;
    record.userPayload = descriptor.userPayload;
    // The metadata word means something only together with the metadata pointer, so without the
    // pointer both keep the record's defaults.
    if (descriptor.metadata != nullptr) {
        record.metadata = descriptor.metadata;
        record.metadataWord = descriptor.metadataWord;
    }
    if (descriptor.directAccess != nullptr) {
        // Asks the bus to report host memory along with the access. First 1 and last 0 form an
        // empty range, so if nobody answers, the record shows no host memory.
        record.hostRangeFlag = 1;
        record.hostRead = nullptr;
        record.hostWrite = nullptr;
        record.hostRangeFirst = 1;
        record.hostRangeLast = 0;
        record.watchWrites = descriptor.watchWrites & 1;
    }
    // 4096 has to match the shift by 12 in crossesPage, otherwise the test and the split would
    // disagree about where a page ends.
    const Tx_Result status = crossesPage(address, descriptor.bytes())
                                 ? splitAcrossPages(isRead, record, 4096, address, attributes)
                                 : sendOnePage(isRead, record, address, attributes);

    head.operation = record.operation;
    head.second = record.second;
    head.flags = record.flags;
    descriptor.carriedValue = record.carriedValue;
    descriptor.directAccessAllowed = isRead ? record.readResponse : record.writeResponse;
    // Filled in for failed accesses too, with the status passed along. After a split the request
    // for host memory has been withdrawn from the record.
    if (descriptor.directAccess != nullptr)
        fillDirectAccessDescriptor(isRead, status, record, *descriptor.directAccess);
    if (descriptor.metadata != nullptr && descriptor.hostRegionOut != nullptr)
        *descriptor.hostRegionOut = record.hostRegion.restrictTo(effectiveHostRange(record));
    return status;
}

// Cuts an access into pieces that each stay in one page, reusing the same record. Four beats of 4
// bytes at 0xFF8 cover 0xFF8 to 0x1007: the first piece takes 2 beats up to 0xFFF, the second
// takes 2 beats from 0x1000, with data pointer and metadata word 8 further on.
Tx_Result RandomContextTransactionGeneratorImpl::splitAcrossPages(bool isRead, AccessBuffer& record, uint64_t pageSize,
                                                                  uint64_t address,
                                                                  const TransactionAttributes& attributes)
{
    typedef ke::range_t<uint64_t> Range;
    uint8_t* const keptData = record.data;
    const uint32_t keptBeats = record.beatCount;
    uint8_t* const keptStatus = record.beatStatus;
    const uint64_t keptWord = record.metadataWord;
    const uint32_t beatBytes = record.beatBytes();
    const uint32_t bytes = static_cast<uint32_t>(record.accessBytes());
    const Range access = Range::fromStartAndSize(address, bytes);
    // The mask rounds down to the start of the page, which works only if pageSize is a power of
    // two.
    const uint64_t firstPageBase = address & ~(pageSize - 1);
    const Range firstPage(firstPageBase, firstPageBase + pageSize - 1);
    if (access.isEmpty() || access.last <= firstPage.last)
        return sendOnePage(isRead, record, address, attributes);

    // Refused before anything is sent: an exclusive access, which is not split, and beats that
    // cannot be divided cleanly. A zero beat size would divide by zero below. 4-byte beats at
    // 0xFFE would leave 2 bytes in the first page, which is no whole beat.
    uint32_t failure = 0;
    if (attributes.exclusive())
        failure = ResponseStatus::EXCLUSIVEABORT;
    else if (beatBytes > pageSize || beatBytes == 0 || address % beatBytes != 0)
        failure = ResponseStatus::ABORT;
    if (failure != 0) {
        record.finishWithStatus(static_cast<uint8_t>(failure));
        return Tx_Result(failure);
    }

    // Withdraws the host range and the write watch that busAccess may have requested, so the
    // pieces go out as plain accesses.
    record.hostRangeFlag = 0;
    record.watchWrites = 0;
    record.hostRead = nullptr;
    record.hostWrite = nullptr;
    record.hostRangeFirst = 1;
    record.hostRangeLast = 0;
    Range piece(address, firstPage.last);
    record.beatCount = static_cast<uint32_t>((piece.last - address + 1) / beatBytes);
    record.beatStatus = keptStatus;
    record.completedBeats = 0;
    // Counts the beats handed out so far, which makes it the offset of the next piece in both the
    // data and the beat status.
    uint32_t issued = record.beatCount;
    uint32_t worst = 0;
    for (;;) {
        const uint32_t pieceBeats = record.beatCount;
        const Tx_Result status = sendOnePage(isRead, record, piece.first, attributes);
        // A failing piece does not stop the loop. The later pieces are still sent, and the highest
        // status number among them becomes the result, so the order of failures does not matter.
        worst = std::max(worst, status.status);
        if (pieceBeats == 0 || piece.last >= access.last)
            break;
        const uint64_t next = piece.last + 1;
        // From the second piece on, each starts at a page boundary and runs to the end of that
        // page or of the access, whichever comes first.
        piece = Range(next, std::min(access.last, piece.last + pageSize));
        record.data = keptData + static_cast<uint64_t>(beatBytes) * issued;
        // Beat status is optional; a null pointer must stay null and not become a small bogus
        // address.
        record.beatStatus = keptStatus != nullptr ? keptStatus + issued : nullptr;
        record.completedBeats = 0;
        record.beatCount = static_cast<uint32_t>((piece.last - piece.first + 1) / beatBytes);
        // The metadata word advances by bytes, not beats, in step with the address.
        record.metadataWord = keptWord + (piece.first - access.first);
        issued += record.beatCount;
    }
    // The caller handed in one record for the whole access, so the fields bent for the pieces are
    // put back. completedBeats gets the full count whatever the statuses were.
    record.data = keptData;
    record.beatCount = keptBeats;
    record.beatStatus = keptStatus;
    record.metadataWord = keptWord;
    record.completedBeats = keptBeats;
    return Tx_Result(worst);
}

bool RandomContextTransactionGeneratorImpl::sendPayload(uint64_t first, uint64_t second,
                                                        const TransactionAttributes& attributes, uint64_t address,
                                                        const RequestHead& head)
{
    // The payload lives on this stack frame and the record only points to it, so nothing may hold
    // on to it after the call returns.
    UserPayloadBase payload(first, second, 2);
    AccessBuffer record;
    // With zero beats the lookup moves no data and serves only to carry the payload to whatever
    // answers the address.
    record.beatCount = 0;
    record.hostRangeFlag = 1;
    record.userPayload = &payload;
    if (head.operation != 0) {
        record.operation = head.operation;
        record.second = head.second;
        record.flags = head.flags;
    }
    master_->readTable.findOrCreate(master_->readHandler(), address, record, attributes);
    return true; // the callers read the payload's own status
}

// Sends the caller's record as it is, with no fast RAM and no splitting, so the caller has to keep
// it within one page.
Tx_Result RandomContextTransactionGeneratorImpl::readRecord(const TransactionAttributes& attributes, uint64_t address,
                                                            AccessBuffer& record)
{
    return master_->read(address, record, attributes).status;
}

Tx_Result RandomContextTransactionGeneratorImpl::writeRecord(const TransactionAttributes& attributes, uint64_t address,
                                                             AccessBuffer& record)
{
    return master_->write(address, record, attributes).status;
}

uint8_t* RandomContextTransactionGeneratorImpl::getDMI(uint64_t base, uint64_t /*size*/)
{
    AccessBuffer record;
    record.beatCount = 0;
    record.hostRangeFlag = 1;
    // Defaults stand in as long as no fast access has left its attributes behind.
    const TransactionAttributes defaults;
    const TransactionAttributes& attributes = lastAttributes_ != nullptr ? *lastAttributes_ : defaults;
    const Tx_Result status = master_->readTable.findOrCreate(master_->readHandler(), base, record, attributes).status;
    if (status.status != ResponseStatus::OK || record.hostRead == nullptr)
        return nullptr;
    // hostRead belongs to hostRangeFirst, but the caller wants the pointer for base. With base
    // 0x80000000 and hostRangeFirst 0x80001000, the result lies 0x1000 bytes before hostRead.
    return record.hostRead - (record.hostRangeFirst - base);
}

} // namespace pv
