#include "bus/slave/memory_page.h"

#include "bus/access_buffer.h"
#include "bus/downstream_request.h"
#include "bus/response_status.h"

#include <cstring>

namespace pv {

namespace {

// The page offset of an access that fits in the page, or `size` for one
// that does not.
uint64_t offsetInPage(uint64_t address, const AccessBuffer& record)
{
    const uint64_t offset = address & (MemoryPage::size - 1);
    return offset + record.accessBytes() <= MemoryPage::size ? offset : MemoryPage::size;
}

// Copies one access's bytes; the usual sizes as fixed-size copies.
inline void copyBytes(uint8_t* to, const uint8_t* from, uint64_t bytes)
{
    switch (bytes) {
    case 1: std::memcpy(to, from, 1); break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, bytes); break;
    }
}

} // namespace

template <class A>
Tx_Result MemoryPageHandler<A>::handle(DownstreamRequest<A>& request)
{
    if constexpr (A::isRead)
        return page_->handleRead(request.channel->attributes(), *request.record, request.address);
    else
        return page_->handleWrite(request.channel->attributes(), *request.record, request.address);
}

template class MemoryPageHandler<AccessRead>;
template class MemoryPageHandler<AccessWrite>;

MemoryPage::MemoryPage() : readHandler_(this), writeHandler_(this)
{
    std::memset(data_, 0, sizeof data_);
}

MemoryPage::~MemoryPage() = default;

Tx_Result MemoryPage::handleRead(const TransactionAttributes&, AccessBuffer& record, uint64_t address)
{
    const uint64_t offset = offsetInPage(address, record);
    if (offset == size) {
        record.finishWithStatus(ResponseStatus::ABORT);
        return Tx_Result(ResponseStatus::ABORT);
    }
    copyBytes(record.data, data_ + offset, record.accessBytes());
    record.finishWithStatus(ResponseStatus::OK);
    return Tx_Result(ResponseStatus::OK);
}

Tx_Result MemoryPage::handleWrite(const TransactionAttributes&, AccessBuffer& record, uint64_t address)
{
    const uint64_t offset = offsetInPage(address, record);
    if (offset == size) {
        record.finishWithStatus(ResponseStatus::ABORT);
        return Tx_Result(ResponseStatus::ABORT);
    }
    copyBytes(data_ + offset, record.data, record.accessBytes());
    record.finishWithStatus(ResponseStatus::OK);
    return Tx_Result(ResponseStatus::OK);
}

} // namespace pv
