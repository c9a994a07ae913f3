// The bus benchmarks: the TLM-2.0 reference chains are built, the kernel
// elaborates once, then every benchmark runs.

#include "tlm_reference_chain.h"

#include <benchmark/benchmark.h>
#include <systemc>

#include <memory>
#include <vector>

namespace busbench {

// Set before the benchmarks run; one chain per depth 1, 2, 3.
std::vector<std::unique_ptr<TlmReferenceChain>> chains;

} // namespace busbench

int sc_main(int argc, char* argv[])
{
    for (unsigned depth = 1; depth <= 3; ++depth)
        busbench::chains.emplace_back(new busbench::TlmReferenceChain(depth));
    sc_core::sc_start(sc_core::SC_ZERO_TIME);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
