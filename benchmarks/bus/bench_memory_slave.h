#pragma once
// The memory at the end of the benchmarks' bus paths: a bus slave in memory
// mode over the whole address space, behind a port that counts the
// requests reaching it (channel misses).

#include "bus/bus.h"
#include "bus/slave/bus_slave.h"

#include <cstdint>
#include <memory>

namespace busbench {

class BenchMemorySlave {
public:
    // `size` 0: addresses are used unreduced.
    explicit BenchMemorySlave(uint64_t size = 0);
    ~BenchMemorySlave();

    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request);
    pv::Tx_Result doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request);

    pv::Bus port;
    // Requests that reached the slave (channel misses).
    uint64_t requests = 0;
    std::unique_ptr<pv::BusSlave> slave;

private:
    pv::Bus forward_;
};

} // namespace busbench
