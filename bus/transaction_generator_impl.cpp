/*
 * Carries out a master's reads and writes through two stored channels, one per direction. The
 * setters change one set of current attributes and pass it to both channels as their key; an
 * access then fills the single shared record and hands it to the channel of its direction,
 * succeeding only on status OK. The burst and metadata forms wrap the plain ones: they put extra
 * fields into the record, call read or write, and reset those fields. Direct access requests,
 * deadlock reports and metadata-only writes go to the master instead of the stored channels.
 */
#include "bus/transaction_generator_impl.h"

#include "bus/atomic_request.h"
#include "bus/channel_bus_master.h"
#include "bus/direct_access_descriptor.h"
#include "bus/direct_access_request.h"
#include "bus/legacy_transaction_generator_factory.h"
#include "bus/request_head.h"
#include "bus/response_status.h"

namespace pv {

namespace {

// Complementary masks for the host region's flags: a read drops the even-numbered bits, a write
// the odd-numbered ones. Flags of 3 become 2 before a read and 1 before a write.
constexpr uint64_t keptForRead = 0xAAAAAAAAAAAAAAAAull;
constexpr uint64_t keptForWrite = 0x5555555555555555ull;

} // namespace

// The channels start with default attributes as key, which is also the initial state of
// attributes_, so no rekey is needed until a setter changes something.
TransactionGeneratorImpl::TransactionGeneratorImpl(LegacyTransactionGeneratorFactory* factory,
                                                   ChannelBusMaster* channelSide)
    : factory_(factory),
      master_(channelSide),
      directMaster_(channelSide),
      readChannel_(channelSide, TransactionAttributes()),
      writeChannel_(channelSide, TransactionAttributes())
{
}

TransactionGeneratorImpl::~TransactionGeneratorImpl()
{
    if (factory_ != nullptr)
        factory_->forget(this);
    writeChannel_.release();
    readChannel_.release();
}

// Has to follow every change to attributes_; otherwise the stored channels would go on working
// under the previous attributes.
void TransactionGeneratorImpl::rekey()
{
    readChannel_.setKey(attributes_);
    writeChannel_.setKey(attributes_);
}

// Rekeys even when the bit already has the value, unlike usePerAccessFlag, which runs on every
// access and rekeys only on a change.
void TransactionGeneratorImpl::setAttributeBit(uint32_t bit, bool value)
{
    attributes_.setBit(bit, value);
    rekey();
}

void TransactionGeneratorImpl::setPrivileged(bool value) { setAttributeBit(TransactionAttributes::bitPrivileged, value); }
void TransactionGeneratorImpl::setInstruction(bool value) { setAttributeBit(TransactionAttributes::bitInstruction, value); }
void TransactionGeneratorImpl::setNonSecure(bool value) { setAttributeBit(TransactionAttributes::bitNonSecure, value); }
void TransactionGeneratorImpl::setAttributeBit20(bool value) { setAttributeBit(TransactionAttributes::bit20, value); }
void TransactionGeneratorImpl::setAttributeBit17(bool value) { setAttributeBit(TransactionAttributes::bitExclusive, value); }

void TransactionGeneratorImpl::setSecurityState(uint32_t value)
{
    attributes_.setSecurityState(value);
    rekey();
}

void TransactionGeneratorImpl::setAttributes(const TransactionAttributes& attributes)
{
    attributes_ = attributes;
    rekey();
}

void TransactionGeneratorImpl::setUserWord(uint32_t value)
{
    attributes_.userWord = value;
    rekey();
}

void TransactionGeneratorImpl::setIdentifier(int32_t value)
{
    attributes_.identifier = value;
    rekey();
}

void TransactionGeneratorImpl::setRevokeObserver(BusMasterObserver* observer)
{
    // Without a master the observer is dropped, not kept for later.
    if (master_ != nullptr)
        master_->setRevokeObserver(observer);
}

void TransactionGeneratorImpl::reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset)
{
    if (master_ != nullptr)
        master_->reportBusDeadlock(slaveReset, interconnectReset, masterReset);
}

// Expects the caller to have nulled the host pointer of its own direction, so only the opposite
// pointer can keep the region alive. A read that finds hostWrite set, a nonzero hostRangeFlag and
// the range 0x1000 to 0x1FFF keeps the region with its odd flag bits; with a last address of 0xFFF
// the region is cleared. The beat count and metadata are left alone, because the burst and
// metadata forms set them before this runs.
inline void TransactionGeneratorImpl::prepareRecord(int32_t size, void* data, uint8_t* beatStatus, uint64_t keptPermissions)
{
    buffer_.accessSize = size;
    buffer_.data = static_cast<uint8_t*>(data);
    buffer_.completedBeats = 0;
    buffer_.hostRegion.flags &= keptPermissions;
    if ((buffer_.hostRead == nullptr && buffer_.hostWrite == nullptr) || buffer_.hostRangeFlag == 0 ||
        buffer_.hostRangeLast < buffer_.hostRangeFirst) {
        buffer_.hostRegion.clear();
        buffer_.hostRegion.flags = 0;
    }
    buffer_.beatStatus = beatStatus;
}

bool TransactionGeneratorImpl::read(uint64_t address, int32_t size, void* data, bool perAccessFlag,
                                    uint8_t* beatStatus)
{
    // May rekey the channels, so it comes before the access. Only the read response is reset
    // below: writeResponseFlagged still tells about the last write.
    usePerAccessFlag(perAccessFlag);
    buffer_.hostRead = nullptr;
    buffer_.readResponse = 0;
    prepareRecord(size, data, beatStatus, keptForRead);
    return readChannel_.access(address, buffer_).status == ResponseStatus::OK;
}

bool TransactionGeneratorImpl::write(uint64_t address, int32_t size, const void* data, bool perAccessFlag,
                                     uint8_t* beatStatus)
{
    usePerAccessFlag(perAccessFlag);
    buffer_.hostWrite = nullptr;
    buffer_.writeResponse = 0;
    // The record's data pointer is shared by both directions; a write only
    // reads through it.
    prepareRecord(size, const_cast<void*>(data), beatStatus, keptForWrite);
    return writeChannel_.access(address, buffer_).status == ResponseStatus::OK;
}

bool TransactionGeneratorImpl::readWithMetadata(uint64_t address, int32_t size, void* data, uint8_t* beatStatus,
                                                void* metadata)
{
    usePerAccessFlag(false);
    // The record outlives this call, so the metadata pointer is taken out again afterwards; a
    // later plain access would otherwise still carry it.
    buffer_.metadata = metadata;
    buffer_.metadataWord = 0;
    // Takes the bytes when the caller wants only the metadata and passes null data; they are then
    // dropped.
    uint8_t local[16] = {};
    const bool ok = read(address, size, data != nullptr ? data : local, false, beatStatus);
    buffer_.metadata = nullptr;
    buffer_.metadataWord = 0;
    return ok;
}

bool TransactionGeneratorImpl::writeWithMetadata(uint64_t address, int32_t size, const void* data,
                                                 uint8_t* beatStatus, void* metadata)
{
    // write() would set the flag itself, but the metadata-only path below copies attributes_
    // without going through write().
    usePerAccessFlag(false);
    if (data != nullptr) {
        buffer_.metadata = metadata;
        buffer_.metadataWord = 0;
        const bool ok = write(address, size, data, false, beatStatus);
        buffer_.metadata = nullptr;
        buffer_.metadataWord = 0;
        return ok;
    }
    // With neither data nor metadata there is nothing to send. The metadata-only path does not use
    // beatStatus.
    if (metadata == nullptr || master_ == nullptr)
        return false;
    // A metadata-only write: an atomic metadata operation on one zero byte.
    const uint8_t zero = 0;
    // The operation lives in this stack frame and travels as an address in an integer, so whoever
    // services it must be finished with it before sendUserPayload returns.
    AtomicRequest operation(far_atomic::atomic_metadata_op, false, false, &zero, 1);
    // Changing a copy keeps the kind and routing out of later accesses and spares the channels a
    // rekey.
    TransactionAttributes attributes = attributes_;
    attributes.setKindAndRouting(2, true);
    if (!master_->sendUserPayload(64, reinterpret_cast<uintptr_t>(&operation), attributes, address, metadata))
        return false;
    // Delivery alone is not success: the operation must also have been marked as serviced.
    return operation.serviced();
}

// Takes data before size, the reverse of read(). The size is that of one beat, as a power of two:
// size 2 with 4 beats asks for 16 bytes. The count goes back to 1 afterwards, since read() does
// not set it and the next single access would otherwise run as a burst.
bool TransactionGeneratorImpl::readBurst(uint64_t address, void* data, int32_t size, uint32_t beats,
                                         bool perAccessFlag, uint8_t* beatStatus)
{
    buffer_.beatCount = beats;
    buffer_.completedBeats = 0;
    const bool ok = read(address, size, data, perAccessFlag, beatStatus);
    buffer_.beatCount = 1;
    return ok;
}

bool TransactionGeneratorImpl::writeBurst(uint64_t address, const void* data, int32_t size, uint32_t beats,
                                          bool perAccessFlag, uint8_t* beatStatus)
{
    buffer_.beatCount = beats;
    buffer_.completedBeats = 0;
    const bool ok = write(address, size, data, perAccessFlag, beatStatus);
    buffer_.beatCount = 1;
    return ok;
}

bool TransactionGeneratorImpl::requestDirectAccess(bool isRead, const TransactionAttributes& attributes,
                                                   RequestHead& head, uint64_t address,
                                                   DirectAccessDescriptor& descriptor)
{
    return requestDirectAccess(isRead, attributes, head, address, descriptor, nullptr);
}

bool TransactionGeneratorImpl::requestDirectAccess(bool isRead, const TransactionAttributes& attributes,
                                                   RequestHead& head, uint64_t address,
                                                   DirectAccessDescriptor& descriptor, UserPayloadBase* payload)
{
    // The pv:: qualifier selects the free function; the bare name would find the members of this
    // class. The caller's attributes are used here, not attributes_.
    return pv::requestDirectAccess(directMaster_, isRead, attributes, head, address, descriptor, payload);
}

} // namespace pv
