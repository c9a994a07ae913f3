// Cost of a behaviour call through a port's protocol adapter against the
// same call through its connector and a plain virtual call, for a timer's
// set and a device's read.

#include "port_adapter_bench_peers.h"

#include "gen/ports/bus_ports.h"
#include "gen/ports/timer_ports.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace IoT_Velmora_NMS;

void TimerVirtualCall(benchmark::State& state)
{
    std::unique_ptr<bench::TimerSink> sink(bench::makeTimerSink());
    bench::TimerSink* target = sink.get();
    benchmark::DoNotOptimize(target);
    uint32_t ticks = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ticks);
        target->set(ticks);
    }
}
BENCHMARK(TimerVirtualCall);

struct TimerPair {
    TimerControl_03 caller, implementer;
    bench::Timer timer;
    TimerPair()
    {
        implementer.set.bind<&bench::Timer::set>(&timer);
        caller.connect(implementer);
    }
};

void TimerConnectorCall(benchmark::State& state)
{
    TimerPair ports;
    uint32_t ticks = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ticks);
        ports.caller.set(ticks);
    }
    benchmark::DoNotOptimize(ports.timer.sum);
}
BENCHMARK(TimerConnectorCall);

void TimerAdapterCall(benchmark::State& state)
{
    TimerPair ports;
    protocol_TimerControl* adapter = &ports.caller.protocol();
    benchmark::DoNotOptimize(adapter);
    uint32_t ticks = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ticks);
        adapter->set(ticks);
    }
    benchmark::DoNotOptimize(ports.timer.sum);
}
BENCHMARK(TimerAdapterCall);

struct DevicePair {
    PVDevice_03 bus, device;
    bench::Device implementation;
    DevicePair()
    {
        device.read.bind<&bench::Device::read>(&implementation);
        bus.connect(device);
    }
};

void DeviceReadConnector(benchmark::State& state)
{
    DevicePair ports;
    pv::ReadTransaction tx(0x40, nullptr, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tx);
        benchmark::DoNotOptimize(ports.bus.read(tx));
    }
    benchmark::DoNotOptimize(ports.implementation.sum);
}
BENCHMARK(DeviceReadConnector);

void DeviceReadAdapter(benchmark::State& state)
{
    DevicePair ports;
    protocol_PVDevice* adapter = &ports.bus.protocol();
    benchmark::DoNotOptimize(adapter);
    pv::ReadTransaction tx(0x40, nullptr, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tx);
        benchmark::DoNotOptimize(adapter->read(tx));
    }
    benchmark::DoNotOptimize(ports.implementation.sum);
}
BENCHMARK(DeviceReadAdapter);

} // namespace
