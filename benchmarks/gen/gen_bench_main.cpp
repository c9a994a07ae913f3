// The gen benchmarks run from sc_main: the timer benchmarks need the
// SystemC kernel under the scheduler mapping.

#include <benchmark/benchmark.h>
#include <systemc>

int sc_main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
