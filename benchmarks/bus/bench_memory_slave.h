#pragma once
// A memory behind a bus port for the benchmarks: each channel is narrowed
// to the page of its address and served by that page's handler. It stands
// in for the bus slave.

#include "bus/bus.h"
#include "bus/slave/memory_page.h"

#include <cstdint>
#include <map>
#include <memory>

namespace busbench {

class BenchMemorySlave {
public:
    BenchMemorySlave();
    ~BenchMemorySlave();

    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request);
    pv::Tx_Result doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request);

    pv::Bus port;
    // Requests that reached the slave (channel misses).
    uint64_t requests = 0;

private:
    pv::MemoryPage& page(uint64_t address);

    std::map<uint64_t, std::unique_ptr<pv::MemoryPage>> pages_;
};

} // namespace busbench
