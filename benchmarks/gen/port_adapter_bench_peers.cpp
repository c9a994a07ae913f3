#include "port_adapter_bench_peers.h"

namespace bench {

void Timer::set(uint32_t ticks)
{
    sum += ticks;
}

pv::Tx_Result Device::read(pv::ReadTransaction tx)
{
    sum += tx.address;
    return pv::Tx_Result(1);
}

namespace {

class Sink : public TimerSink {
public:
    void set(uint32_t ticks) override { sum += ticks; }
    uint64_t sum = 0;
};

} // namespace

TimerSink* makeTimerSink()
{
    return new Sink();
}

} // namespace bench
