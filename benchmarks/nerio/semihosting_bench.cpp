// The model side of semihosting with no stream enabled, where a processor
// model pays for every character it writes or reads: writeData, a call
// before extensions, and readData of 16 buffered bytes.
#include "nerio/addons/nerio_instance_semihosting.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_call_adapter.h"
#include "nerio/instance/nerio_instance_add_ons.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace nerio::r0main;

namespace {

struct Model {
    Model() : instance(&env, "component.model", NerioInstance::kRaiseErrors) {}
    NerioInstanceSemihosting& semihosting() { return instance.getAddOns().getSemihosting(); }
    NerioInProcessEnvironment env;
    NerioInstance instance;
};

void BM_SemihostingWriteDataSilent(benchmark::State& state)
{
    Model model;
    NerioInstanceSemihosting& addOn = model.semihosting();
    const uint8_t text[] = "hello\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(addOn.writeData(1, text, 6));
}
BENCHMARK(BM_SemihostingWriteDataSilent);

void BM_SemihostingCallBeforeExtensions(benchmark::State& state)
{
    Model model;
    NerioInstanceSemihosting& addOn = model.semihosting();
    for (auto _ : state)
        benchmark::DoNotOptimize(addOn.semihostingCall(0x18, 0x20026));
}
BENCHMARK(BM_SemihostingCallBeforeExtensions);

// 1 MiB is buffered at a time, outside the timed part, and read 16 bytes
// per iteration.
void BM_SemihostingReadData16Buffered(benchmark::State& state)
{
    Model model;
    NerioInstanceSemihosting& addOn = model.semihosting();
    NerioInstance client(&model.env, "client", 0);
    const std::string chunk(1u << 20, 'a');
    size_t left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            NerioRequest input;
            input.begin("semihosting_provideInputData", model.instance.instanceId());
            input.getParams().addMember("fDes", uint64_t(0));
            input.getParams().addMember("data", chunk.data(), chunk.size());
            client.quietCallAdapter().sendRequest(input);
            left = chunk.size() / 16;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(addOn.readData(0, 16, NerioInstanceSemihosting::kRaw));
        --left;
    }
}
BENCHMARK(BM_SemihostingReadData16Buffered);

} // namespace
