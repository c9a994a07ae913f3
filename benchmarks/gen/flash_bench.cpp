// The NOR flash's fast path against the RAM device: a legacy generator's
// reads over one 4 KiB page in read-array mode on a warm stored channel,
// each memory behind one bus decoder; a page's first read; the first read
// after the identifier command and read array (the block switched to the
// device and back); and a 64 MiB gzip load and save through the loader.

#include "bus/bus_decoder.h"
#include "bus/channel_bus_master.h"
#include "bus/transaction_generator_impl.h"
#include "components/flash/flash_loader_impl.h"
#include "framework/component_factory.h"
#include "framework/instantiate_component.h"
#include "framework/ke_control_protocol.h"
#include "framework/params.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/system/component_ram_device.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t MiB = 1024 * 1024;
constexpr uint64_t window = 64 * MiB;
constexpr uint64_t pageBase = 0x2000;

enum class Memory { Flash, Ram };

// A memory of `window` bytes behind a decoder, a generator on the decoder's
// input, the memory's phases driven through its "$control".
struct Wiring {
    explicit Wiring(Memory kind) : decoder("bench:decoder"), master(&port), generator(nullptr, &master)
    {
        ke::Params params;
        params["size"] = window;
        ke::ComponentFactory* factory = kind == Memory::Flash ? IoT_Velmora_NMS::IntelStrataFlashJ3_GetFactory()
                                                              : IoT_Velmora_NMS::RAMDevice_GetFactory();
        memory.reset(ke::instantiateComponent(factory, kind == Memory::Flash ? "bench:flash" : "bench:ram", nullptr,
                                              params));
        factory->release();
        control.connect(*memory->findPort("$control"));
        control.init();
        control.reset(0);
        decoder.control.mapRange(0, window - 1, 0, window - 1)->connect(*memory->findPort("pvbus"));
        port.connect(decoder.bus);
    }
    ~Wiring() { control.terminate(); }

    template <typename T>
    bool read(uint64_t address, T& value)
    {
        return generator.read(address, sizeof(T) == 8 ? 3 : 2, &value, false, nullptr);
    }
    bool write(uint64_t address, uint32_t value) { return generator.write(address, 2, &value, false, nullptr); }

    std::unique_ptr<ke::ComponentBase> memory;
    ke::KEControlProtocol control;
    pv::BusDecoder decoder;
    pv::Bus port;
    pv::ChannelBusMaster master;
    pv::TransactionGeneratorImpl generator;
};

template <Memory Kind, typename T>
void warmPageRead(benchmark::State& state)
{
    Wiring wiring(Kind);
    T value = 0;
    if (!wiring.read(pageBase, value)) // warms the stored channel
        state.SkipWithError("first read failed");
    uint64_t offset = 0;
    for (auto _ : state) {
        wiring.read(pageBase + offset, value);
        benchmark::DoNotOptimize(value);
        offset = (offset + sizeof(T)) & (4096 - sizeof(T));
    }
}

// Each iteration the first read of another page (a fixed count: every page
// of the window is new once).
template <Memory Kind>
void firstPageRead(benchmark::State& state)
{
    Wiring wiring(Kind);
    uint32_t value = 0;
    uint64_t page = 0;
    for (auto _ : state) {
        wiring.read(page * 4096, value);
        benchmark::DoNotOptimize(value);
        page = (page + 1) % (window / 4096);
    }
}

// The identifier command and read array switch the block to the device and
// leave it there until the first array read, which switches it back.
void firstReadAfterCommands(benchmark::State& state)
{
    Wiring wiring(Memory::Flash);
    uint32_t value = 0;
    wiring.read(pageBase, value);
    for (auto _ : state) {
        state.PauseTiming();
        wiring.write(pageBase, 0x00900090);
        wiring.write(pageBase, 0x00ff00ff);
        state.ResumeTiming();
        wiring.read(pageBase, value);
        benchmark::DoNotOptimize(value);
    }
}

// A 64 MiB flash with its loader; the image file in the temporary folder.
struct LoaderWiring {
    LoaderWiring(const std::string& load, const std::string& save) : flash(Memory::Flash)
    {
        ke::Params params;
        params["fname"] = load;
        params["fnameWrite"] = save;
        loader.reset(new FlashLoaderImpl("bench:loader", nullptr, params));
        loader->getFlashDevicePort(0).connect(*flash.memory->findPort("flashloader"));
    }
    Wiring flash;
    std::unique_ptr<FlashLoaderImpl> loader;
};

std::string temporaryImage()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/flash_bench_" +
           std::to_string(::getpid()) + ".gz";
}

// An image that compresses as code does, about 2:1: random bytes in half of
// every word.
void writeImage(const std::string& file)
{
    std::vector<uint8_t> bytes(window);
    uint32_t seed = 12345;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        seed = seed * 1103515245 + 12345;
        bytes[i] = uint8_t(seed >> 16);
        bytes[i + 1] = uint8_t(seed >> 24);
    }
    gzFile out = gzopen(file.c_str(), "wb");
    gzwrite(out, bytes.data(), unsigned(bytes.size()));
    gzclose(out);
}

void gzipLoad(benchmark::State& state)
{
    const std::string file = temporaryImage();
    writeImage(file);
    LoaderWiring wiring(file, "(none)");
    for (auto _ : state)
        if (!wiring.loader->load())
            state.SkipWithError("load failed");
    state.SetBytesProcessed(int64_t(state.iterations() * window));
    std::remove(file.c_str());
}

void gzipSave(benchmark::State& state)
{
    const std::string image = temporaryImage();
    const std::string file = image + ".out.gz";
    writeImage(image);
    LoaderWiring wiring(image, file);
    wiring.loader->load();
    for (auto _ : state)
        wiring.loader->save();
    state.SetBytesProcessed(int64_t(state.iterations() * window));
    std::remove(image.c_str());
    std::remove(file.c_str());
}

} // namespace

BENCHMARK_TEMPLATE(warmPageRead, Memory::Flash, uint32_t);
BENCHMARK_TEMPLATE(warmPageRead, Memory::Ram, uint32_t);
BENCHMARK_TEMPLATE(warmPageRead, Memory::Flash, uint64_t);
BENCHMARK_TEMPLATE(warmPageRead, Memory::Ram, uint64_t);
BENCHMARK_TEMPLATE(firstPageRead, Memory::Flash)->Iterations(4096);
BENCHMARK_TEMPLATE(firstPageRead, Memory::Ram)->Iterations(4096);
BENCHMARK(firstReadAfterCommands);
BENCHMARK(gzipLoad)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(gzipSave)->Unit(benchmark::kMillisecond)->Iterations(2);
