// The JSON text parser on one object of many members. Members named
// "params", "result" or "error" are read first for a message attempt and
// then reused for the plain object; the time must grow with the text alone,
// as it does for members of other names.
#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_u64json_writer.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace nerio::r0main;

namespace {

std::string objectOf(const char* memberName, int64_t members)
{
    std::string text = "{";
    for (int64_t i = 0; i < members; ++i) {
        if (i)
            text += ',';
        text += '"';
        text += memberName;
        text += "\":[1,2]";
    }
    return text + "}";
}

void BM_ParseObjectOfMembers(benchmark::State& state, const char* memberName)
{
    const std::string text = objectOf(memberName, state.range(0));
    NerioU64JsonWriter words;
    for (auto _ : state) {
        words.clear();
        parseJsonTextToU64Json(text, words);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_ParseObjectOfMembers, params, "params")
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ParseObjectOfMembers, result, "result")
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ParseObjectOfMembers, error, "error")
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ParseObjectOfMembers, other, "other")
    ->RangeMultiplier(2)
    ->Range(1 << 10, 1 << 17)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
