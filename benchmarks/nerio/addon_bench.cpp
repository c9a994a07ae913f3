// Add-on calls from a client's call adapter through the in-process
// environment: memory_read of 8 bytes and 64 KiB and resource_read of 16
// 64-bit registers, against an instance_ping round trip and a memcpy of
// 64 KiB.
#include "nerio/addons/nerio_instance_memory.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/codec/nerio_request.h"
#include "nerio/environment/nerio_in_process_environment.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/instance/register_builder.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/records/ping_result.h"
#include "nerio/records/resource_read_result.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace nerio::r0main;

namespace {

constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

// A component with 1 MiB of memory and 16 registers.
struct Target {
    explicit Target(NerioInProcessEnvironment& env) : instance(&env, "component.bench", NerioInstance::kRaiseErrors)
    {
        memory.assign(0x100000, 0x5A);
        NerioInstanceAddOns& set = instance.getAddOns();
        NerioInstanceMemory& spaces = set.getMemory();
        MemorySpaceEntry& space = spaces.addMemorySpace("Memory");
        space.info.maxAddr = memory.size() - 1;
        space.readDelegate = MemoryReadDelegate::bind<Target, &Target::read>(this);
        set.resourceReadDelegate = ResourceReadDelegate::bind<Target, &Target::readRegister>(this);
        set.beginResourceGroup("Core", "", kNone, "");
        for (int i = 0; i < 16; ++i)
            set.addRegister("R" + std::to_string(i), 64, "", kNone, kNone);
    }
    NerioErrorCode read(const MemorySpaceInfo&, uint64_t address, uint64_t byteWidth, uint64_t count,
                        const MemoryAttributes&, MemoryReadResult& result)
    {
        const uint64_t bytes = byteWidth * count;
        if (address + bytes > memory.size())
            return E_address_out_of_range;
        result.data.resize(static_cast<size_t>((bytes + 7) / 8));
        std::memcpy(result.data.data(), memory.data() + address, static_cast<size_t>(bytes));
        return E_ok;
    }
    NerioErrorCode readRegister(const ResourceInfo& info, ResourceReadResult& result)
    {
        result.data.push_back(info.rscId * 0x0101010101010101ull);
        return E_ok;
    }
    NerioInstance instance;
    std::vector<uint8_t> memory;
};

struct Setup {
    NerioInProcessEnvironment env;
    Target target{env};
    NerioInstance client{&env, "client", 0};
};

void BM_InstancePing(benchmark::State& state)
{
    Setup s;
    PingResult result;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.client.quietCallAdapter().instance_ping2(s.target.instance.instanceId(), result, nullptr, kNone, kNone, kNone));
}
BENCHMARK(BM_InstancePing);

void BM_MemoryRead(benchmark::State& state)
{
    Setup s;
    const uint64_t bytes = static_cast<uint64_t>(state.range(0));
    MemoryReadResult result;
    for (auto _ : state) {
        const int32_t code =
            s.client.quietCallAdapter().memory_read(s.target.instance.instanceId(), 0, 0x1000, 8, bytes / 8, nullptr, result);
        if (code != E_ok)
            state.SkipWithError("memory_read failed");
        benchmark::DoNotOptimize(result.data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MemoryRead)->Arg(8)->Arg(0x10000);

void BM_ResourceRead16(benchmark::State& state)
{
    Setup s;
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; i < 16; ++i)
        ids.push_back(i);
    for (auto _ : state) {
        NerioRequest request;
        ResourceReadResult result;
        const int32_t code = s.client.quietCallAdapter().resource_read(request, s.target.instance.instanceId(), result, ids);
        if (code != E_ok || result.data.size() != 16)
            state.SkipWithError("resource_read failed");
        benchmark::DoNotOptimize(result.data.data());
    }
}
BENCHMARK(BM_ResourceRead16);

void BM_Memcpy64KiB(benchmark::State& state)
{
    std::vector<uint8_t> from(0x10000, 1), to(0x10000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy64KiB);

} // namespace
