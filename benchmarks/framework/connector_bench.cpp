// Cost of a behaviour call through a connector against a plain virtual call.
// The implementers live in another file, as components do.

#include "connector_bench_peers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

typedef ke::SlaveConnector<void (*)(int)> Slave;
typedef ke::PeerConnector<void (*)(int)> Peer;

void VirtualCall(benchmark::State& state)
{
    std::unique_ptr<bench::Sink> sink(bench::makeVirtualSink());
    bench::Sink* target = sink.get();
    benchmark::DoNotOptimize(target);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        target->take(value);
    }
}
BENCHMARK(VirtualCall);

// A master port's connector calling the one implementation on the slave port.
void ConnectorOneBinding(benchmark::State& state)
{
    Slave caller, implementer;
    bench::Implementer impl;
    bench::bindOnce(implementer, impl);
    caller.connectTo(implementer);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        caller(value);
    }
    benchmark::DoNotOptimize(impl.sum);
}
BENCHMARK(ConnectorOneBinding);

// The generated callers' form: ask isUnbound first.
void ConnectorOneBindingGuarded(benchmark::State& state)
{
    Slave caller, implementer;
    bench::Implementer impl;
    bench::bindOnce(implementer, impl);
    caller.connectTo(implementer);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        if (!caller.isUnbound())
            caller(value);
    }
    benchmark::DoNotOptimize(impl.sum);
}
BENCHMARK(ConnectorOneBindingGuarded);

void ConnectorTwoBindings(benchmark::State& state)
{
    Slave caller, implementer;
    bench::Implementer first, second;
    bench::bindTwice(implementer, first, second);
    caller.connectTo(implementer);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        caller(value);
    }
    benchmark::DoNotOptimize(first.sum);
}
BENCHMARK(ConnectorTwoBindings);

// Two peers, the other one implementing (a clock or value port).
void PeerGroupOneBinding(benchmark::State& state)
{
    Peer caller, implementer;
    bench::Implementer impl;
    bench::bindPeer(implementer, impl);
    caller.connectTo(implementer);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        caller(value);
    }
    benchmark::DoNotOptimize(impl.sum);
}
BENCHMARK(PeerGroupOneBinding);

// Three peers, each implementing: every call runs all three.
void PeerGroupThreeBindings(benchmark::State& state)
{
    Peer a, b, c;
    bench::Implementer ia, ib, ic;
    bench::bindPeer(a, ia);
    bench::bindPeer(b, ib);
    bench::bindPeer(c, ic);
    a.connectTo(b);
    b.connectTo(c);
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        a(value);
    }
    benchmark::DoNotOptimize(ia.sum);
}
BENCHMARK(PeerGroupThreeBindings);

} // namespace
