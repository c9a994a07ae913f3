#include "bench_memory_slave.h"

#include "bus/downstream_request.h"
#include "bus/slave/access_mode.h"

namespace busbench {

BenchMemorySlave::BenchMemorySlave(uint64_t size) : slave(pv::BusSlave::create("bench.memory", nullptr, size, 3))
{
    port.doReadAccess.bind<&BenchMemorySlave::doReadAccess>(this);
    port.doWriteAccess.bind<&BenchMemorySlave::doWriteAccess>(this);
    forward_.connect(slave->pvbusSlave);
    slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
}

BenchMemorySlave::~BenchMemorySlave() = default;

pv::Tx_Result BenchMemorySlave::doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
{
    ++requests;
    return forward_.doReadAccess(request);
}

pv::Tx_Result BenchMemorySlave::doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request)
{
    ++requests;
    return forward_.doWriteAccess(request);
}

} // namespace busbench
