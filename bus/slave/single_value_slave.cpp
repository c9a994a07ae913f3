#include "bus/slave/single_value_slave.h"

#include "bus/access_buffer.h"
#include "bus/atomic_request.h"
#include "bus/downstream_request.h"
#include "bus/meta_data_request.h"
#include "bus/read_transaction.h"
#include "bus/response_status.h"
#include "bus/transaction_attributes.h"
#include "bus/user_payload_base.h"
#include "bus/write_transaction.h"
#include "bus/slave/pattern_page_pool.h"

#include <cstring>

namespace pv {

namespace {

constexpr uint64_t pageBytes = 4096;

// Access kinds of the attribute record.
constexpr uint32_t kindData = 0;
constexpr uint32_t kindAtomic = 2;
constexpr uint32_t kindMetadata = 3;

// The request a payload access carries: the payload's second word.
template <class Request>
Request* carriedRequest(const AccessBuffer& buffer)
{
    if (buffer.userPayload == nullptr)
        return nullptr;
    return reinterpret_cast<Request*>(static_cast<uintptr_t>(buffer.userPayload->second));
}

// Operation codes whose reads deliver no data.
bool copiesNoData(int32_t code)
{
    switch (code) {
    case 6: case 7: case 8: case 9: case 10: case 17: case 19: case 20:
        return true;
    default:
        return false;
    }
}

// A caller may give no attributes: the defaults (a data access) hold.
const TransactionAttributes& attributesOr(const TransactionAttributes* given)
{
    static const TransactionAttributes defaults;
    return given != nullptr ? *given : defaults;
}

} // namespace

std::unique_ptr<SingleValueSlave> SingleValueSlave::create(const Config& config)
{
    return std::unique_ptr<SingleValueSlave>(new SingleValueSlave(config));
}

uint32_t SingleValueSlave::statusOf(uint32_t response)
{
    switch (response) {
    case OK: return ResponseStatus::OK;
    case Abort: return ResponseStatus::ABORT;
    default: return ResponseStatus::DECODEABORT;
    }
}

SingleValueSlave::SingleValueSlave(const Config& config)
    : Bus(0), readResponse_(config.readResponse), writeResponse_(config.writeResponse),
      offerDirectAccess_(config.offerDirectAccess)
{
    read.bind<&SingleValueSlave::readTransaction>(this);
    write.bind<&SingleValueSlave::writeTransaction>(this);
    debugRead.bind<&SingleValueSlave::readTransaction>(this);
    debugWrite.bind<&SingleValueSlave::writeTransaction>(this);
    doReadAccess.bind<&SingleValueSlave::takeOverRead>(this);
    doWriteAccess.bind<&SingleValueSlave::takeOverWrite>(this);

    page_ = PatternPagePool::acquire(config.pattern);
}

SingleValueSlave::~SingleValueSlave()
{
    PatternPagePool::release(page_);
}

Tx_Result SingleValueSlave::readTransaction(ReadTransaction transaction)
{
    return serve(true, transaction.address, *transaction.record, attributesOr(transaction.attributes));
}

Tx_Result SingleValueSlave::writeTransaction(WriteTransaction transaction)
{
    return serve(false, transaction.address, *transaction.record, attributesOr(transaction.attributes));
}

Tx_Result SingleValueSlave::takeOverRead(DownstreamRequest<AccessRead>* request)
{
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::fromStartAndSize(request->address & ~(pageBytes - 1), pageBytes);
    request->remap(page, page.first);
    return request->handleWith(static_cast<Channel<AccessRead>::Handler*>(this));
}

Tx_Result SingleValueSlave::takeOverWrite(DownstreamRequest<AccessWrite>* request)
{
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::fromStartAndSize(request->address & ~(pageBytes - 1), pageBytes);
    request->remap(page, page.first);
    return request->handleWith(static_cast<Channel<AccessWrite>::Handler*>(this));
}

Tx_Result SingleValueSlave::handle(DownstreamRequest<AccessRead>& request)
{
    return serve(true, request.address, *request.record, request.channel->attributes());
}

Tx_Result SingleValueSlave::handle(DownstreamRequest<AccessWrite>& request)
{
    return serve(false, request.address, *request.record, request.channel->attributes());
}

void SingleValueSlave::copyOut(uint64_t address, uint8_t* destination, uint64_t count) const
{
    uint64_t offset = address & (pageBytes - 1);
    while (count > 0) {
        const uint64_t n = count < pageBytes - offset ? count : pageBytes - offset;
        if (page_ != nullptr)
            std::memcpy(destination, page_ + offset, n);
        else
            std::memset(destination, 0, n);
        destination += n;
        count -= n;
        offset = 0;
    }
}

Tx_Result SingleValueSlave::serve(bool isRead, uint64_t address, AccessBuffer& buffer,
                                  const TransactionAttributes& attributes)
{
    uint32_t status = ResponseStatus::WONTPREFETCH;
    switch (attributes.kind()) {
    case kindData:
        status = serveData(isRead, address, buffer, attributes);
        break;
    case kindAtomic:
        serveAtomic(address, buffer);
        break;
    case kindMetadata:
        status = serveMetadata(address, buffer);
        break;
    default:
        break;
    }
    if (buffer.beatStatus != nullptr)
        std::memset(buffer.beatStatus, static_cast<int>(status), buffer.beatCount);
    buffer.completedBeats = buffer.beatCount;
    buffer.further[0] = 0;
    buffer.further[1] = 0;
    return Tx_Result(status);
}

uint32_t SingleValueSlave::serveData(bool isRead, uint64_t address, AccessBuffer& buffer,
                                     const TransactionAttributes& attributes)
{
    if (buffer.beatCount == 0 && !offerDirectAccess_)
        return ResponseStatus::WONTPREFETCH;
    const bool noGrantBits = !attributes.bit(TransactionAttributes::bitExclusive) &&
                             !attributes.bit(TransactionAttributes::bit19);
    if (isRead && buffer.beatCount != 0 && buffer.data != nullptr && !copiesNoData(buffer.operationCode()) &&
        !attributes.bit(TransactionAttributes::bit19))
        copyOut(address, buffer.data, buffer.accessBytes());
    const uint32_t status = statusOf(isRead ? readResponse_ : writeResponse_);
    // The page is read-only: a grant offers it for reads alone.
    uint8_t* const offered = readResponse_ == OK && noGrantBits ? const_cast<uint8_t*>(page_) : nullptr;
    if (!offerDirectAccess_)
        return status;
    if (buffer.hostRangeFlag != 0) {
        const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(address);
        buffer.hostRead = offered;
        buffer.readResponse = page.isNotEmpty() && offered != nullptr ? 1 : 0;
        buffer.hostWrite = nullptr;
        buffer.setHostRange(page);
        buffer.writeResponse = 0;
    } else {
        buffer.readResponse = noGrantBits && readResponse_ == OK ? 1 : 0;
    }
    if (isRead || offered == nullptr)
        buffer.hostRangeAnswered = 1;
    return status;
}

void SingleValueSlave::serveAtomic(uint64_t address, AccessBuffer& buffer)
{
    AtomicRequest* request = carriedRequest<AtomicRequest>(buffer);
    if (request == nullptr)
        return;
    request->setServiced();
    if (readResponse_ != OK) {
        request->setStatus(Tx_Result(statusOf(readResponse_)));
    } else if (writeResponse_ != OK) {
        request->setStatus(Tx_Result(statusOf(writeResponse_)));
    } else if (request->returnsPriorValue() && page_ != nullptr) {
        // At most 16 bytes: the second copy of the page holds what follows.
        request->completeAsRead(page_ + (address & (pageBytes - 1)));
    }
}

uint32_t SingleValueSlave::serveMetadata(uint64_t address, AccessBuffer& buffer)
{
    MetaDataRequest* request = carriedRequest<MetaDataRequest>(buffer);
    if (request == nullptr || request->operation() > 2)
        return ResponseStatus::WONTPREFETCH;
    request->serviced = 1;
    if (request->operation() == 2) {
        if (readResponse_ != OK)
            request->setStatus(Tx_Result(statusOf(readResponse_)));
        else if (page_ != nullptr) // reads 64 bytes, within the second copy
            request->service(const_cast<uint8_t*>(page_) + (address & (pageBytes - 1)));
    } else if (readResponse_ != OK || writeResponse_ != OK) {
        request->setStatus(Tx_Result(statusOf(writeResponse_)));
    } else if (request->operation() == 1) {
        request->word = 0;
    }
    return ResponseStatus::WONTPREFETCH;
}

} // namespace pv
