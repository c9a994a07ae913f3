// The UART's data path and its idle cost.
//  - UARTDR writes through "pvbus" (untimed, FIFOs on, a peer that always
//    reports CTS), with and without an output file, against a UARTFR read;
//    the counters give heap allocations per character once the line buffer
//    has grown.
//  - An enabled idle UART on the real scheduler: host time per simulated
//    second, its receive poll running once per character time, at 38400
//    (UARTIBRD 24) and 115200 baud (UARTIBRD 8).

#include "benchmarks/bus/heap_counter.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "tests/framework/fake_environment.h"
#include "tests/gen/peripherals/peripheral_rig.h"
#include "tests/gen/scheduler_test_support.h"

#include <benchmark/benchmark.h>
#include <systemc>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using IoT_Velmora_NMS::Component__Tavel_Uart;

struct Peer {
    Peer()
    {
        port.dataTransmit.bind<&Peer::dataTransmit>(this);
        port.dataReceive.bind<&Peer::dataReceive>(this);
        port.signalsSet.bind<&Peer::signalsSet>(this);
        port.signalsGet.bind<&Peer::signalsGet>(this);
    }
    void dataTransmit(uint16_t) { ++sent; }
    uint16_t dataReceive()
    {
        ++polls;
        return 0x1000;
    }
    void signalsSet(uint8_t) {}
    uint8_t signalsGet() { return 0x0E; }

    IoT_Velmora_NMS::SerialData_03 port;
    uint64_t sent = 0;
    uint64_t polls = 0;
};

// One UART on the fake scheduler: its timer never fires, so only the
// accesses move characters.
struct UntimedUart {
    explicit UntimedUart(const std::string& outFile)
    {
        ke::Params params;
        params["uart_enable"] = "true";
        if (!outFile.empty())
            params["out_file"] = outFile;
        uart.reset(new Component__Tavel_Uart("top:uart0", &env.context, params));
        peer.port.connect(uart->getPorts().serial_out);
        control.connect(*uart->findPort("$control"));
        control.init();
        control.reset(0);
        bus.reset(new periphtest::BusProbe(uart->getPorts().pvbus));
        bus->write(Component__Tavel_Uart::UARTLCR_H, Component__Tavel_Uart::LCR_FEN | (3u << 5));
    }
    ~UntimedUart() { control.terminate(); }

    fakeenv::Environment env;
    Peer peer;
    ke::KEControlProtocol control;
    std::unique_ptr<Component__Tavel_Uart> uart;
    std::unique_ptr<periphtest::BusProbe> bus;
};

void writeCharacters(benchmark::State& state, const std::string& outFile)
{
    UntimedUart u(outFile);
    // Grow the line buffer to its bound first.
    for (int i = 0; i < 70000; ++i)
        u.bus->write(Component__Tavel_Uart::UARTDR, 'x');
    const uint64_t before = busbench::heapAllocations();
    uint64_t characters = 0;
    for (auto _ : state) {
        u.bus->write(Component__Tavel_Uart::UARTDR, 'a' + (characters & 15));
        ++characters;
    }
    state.counters["allocs_per_char"] =
        static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(characters);
    benchmark::DoNotOptimize(u.peer.sent);
}

void UartDataWrite(benchmark::State& state) { writeCharacters(state, std::string()); }
BENCHMARK(UartDataWrite);

void UartDataWriteToFile(benchmark::State& state)
{
    char name[] = "/tmp/uart_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    writeCharacters(state, name);
    std::remove(name);
}
BENCHMARK(UartDataWriteToFile);

void UartFlagRead(benchmark::State& state)
{
    UntimedUart u{std::string()};
    uint64_t sum = 0;
    for (auto _ : state)
        sum += u.bus->value(Component__Tavel_Uart::UARTFR);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(UartFlagRead);

// ---- on the real scheduler ----

struct ClockOut {
    explicit ClockOut(double hz) : source(hz)
    {
        port.getClock.bind<&ClockOut::getClock>(this);
        port.rateInHz.bind<&ClockOut::rate>(this);
    }
    ke::v1_scheduler::FrequencySource* getClock() { return &source; }
    double rate() { return source.getFrequency(); }

    vyt_test::fixed_frequency source;
    IoT_Velmora_NMS::ClockSignal_03 port;
};

struct IdleUart {
    Component__Tavel_Uart* uart = nullptr;
    Peer* peer = nullptr;
    periphtest::BusProbe* bus = nullptr;
};
IdleUart idle;

void UartIdleSimulatedSecond(benchmark::State& state)
{
    idle.bus->write(Component__Tavel_Uart::UARTIBRD, static_cast<uint32_t>(state.range(0)));
    const uint64_t polls = idle.peer->polls;
    uint64_t seconds = 0;
    for (auto _ : state) {
        sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_SEC));
        ++seconds;
    }
    state.counters["polls_per_sim_s"] = static_cast<double>(idle.peer->polls - polls) / static_cast<double>(seconds);
}
BENCHMARK(UartIdleSimulatedSecond)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int sc_main(int argc, char* argv[])
{
    vyt::scheduler_mapping* mapping = vyt_test::start_scheduler();
    fakeenv::Environment env;
    env.registry.components["scheduler"] = mapping;
    ke::Params params;
    params["uart_enable"] = "true";
    std::unique_ptr<Component__Tavel_Uart> uart(new Component__Tavel_Uart("top:idle", &env.context, params));
    ClockOut clock(14745600);
    Peer peer;
    peer.port.connect(uart->getPorts().serial_out);
    ke::KEControlProtocol control;
    control.connect(*uart->findPort("$control"));
    clock.port.connect(uart->getPorts().clk_in_ref);
    clock.port.setClock(&clock.source);
    control.init();
    control.reset(0);
    periphtest::BusProbe bus(uart->getPorts().pvbus);
    idle = IdleUart{uart.get(), &peer, &bus};

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    control.terminate();
    return 0;
}
