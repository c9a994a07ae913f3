#include "bench_memory_slave.h"

#include "bus/downstream_request.h"

namespace busbench {

namespace {

typedef ke::range_t<uint64_t> Range;

} // namespace

BenchMemorySlave::BenchMemorySlave()
{
    port.doReadAccess.bind<&BenchMemorySlave::doReadAccess>(this);
    port.doWriteAccess.bind<&BenchMemorySlave::doWriteAccess>(this);
}

BenchMemorySlave::~BenchMemorySlave() = default;

pv::MemoryPage& BenchMemorySlave::page(uint64_t address)
{
    std::unique_ptr<pv::MemoryPage>& slot = pages_[address & ~static_cast<uint64_t>(0xFFF)];
    if (!slot)
        slot.reset(new pv::MemoryPage());
    return *slot;
}

pv::Tx_Result BenchMemorySlave::doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
{
    ++requests;
    const Range pageRange = Range::pageOf(request->address);
    request->remap(pageRange, pageRange.first);
    return page(pageRange.first).readHandler().serve(*request);
}

pv::Tx_Result BenchMemorySlave::doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request)
{
    ++requests;
    const Range pageRange = Range::pageOf(request->address);
    request->remap(pageRange, pageRange.first);
    return page(pageRange.first).writeHandler().serve(*request);
}

} // namespace busbench
