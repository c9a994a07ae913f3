// The card interface's data path: a 512-byte block read through MCIFIFO by
// a bus master, per word, against an MCIStatus read on the same path; the
// real card serves the block from a sparse image. A block written the same
// way, which the card first gives its room on the file system. Reports the
// heap allocations per block (none expected: words pass straight from and
// to the card's buffer).

#include "benchmarks/bus/heap_counter.h"
#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/component_factory.h"
#include "framework/ke_control_protocol.h"
#include "gen/board/component_fenrik_mci.h"
#include "gen/board/component_mmc.h"
#include "tests/framework/fake_environment.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

typedef IoT_Velmora_NMS::Component__Fenrik_MCI M;

// The interface and the card on a 1 MiB sparse image, the card selected.
class CardPath {
public:
    CardPath()
    {
        char name[] = "/tmp/card_bench.XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) {
            if (::ftruncate(fd, 1 << 20) != 0)
                ::unlink(name);
            ::close(fd);
        }
        path_ = name;
        ke::Params cardParams;
        cardParams["p_mmc_file"] = path_;
        card_.reset(instantiate(IoT_Velmora_NMS::MMC_GetFactory(), "top.board:msd_mmc", cardParams));
        mci_.reset(instantiate(IoT_Velmora_NMS::Fenrik_MCI_GetFactory(), "top.board:msd_config", ke::Params()));
        mci_->findPort("mmc_m")->connect(*card_->findPort("mmc"));
        cardControl_.connect(*card_->findPort("$control"));
        mciControl_.connect(*mci_->findPort("$control"));
        cardControl_.init();
        mciControl_.init();
        cardControl_.reset(0);
        mciControl_.reset(0);
        master_.init(0, "cpu", nullptr, nullptr);
        master_.connect(*mci_->findPort("pvbus"));
        write(M::MCICommand, 0x447); // select
        write(M::MCIDataLength, 512);
    }
    ~CardPath()
    {
        master_.disconnect(*mci_->findPort("pvbus"));
        mciControl_.terminate();
        cardControl_.terminate();
        ::unlink(path_.c_str());
    }

    uint32_t read(uint32_t offset)
    {
        uint32_t value = 0;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        master_.read(attributes_, head_, offset, descriptor);
        return value;
    }
    void write(uint32_t offset, uint32_t value)
    {
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        master_.write(attributes_, head_, offset, descriptor);
    }
    // Enables the read path, asks for block 0, reads its 128 words.
    uint32_t readBlock()
    {
        write(M::MCIDataCtrl, 0x3);
        write(M::MCICommand, 0x451);
        uint32_t sum = 0;
        for (int i = 0; i < 128; ++i)
            sum += read(M::MCIFIFO);
        return sum;
    }

    // Enables the write path, asks for block `block`, writes its 128 words.
    void writeBlock(uint32_t block, uint32_t word)
    {
        write(M::MCIDataCtrl, 0x1);
        write(M::MCIArgument, block);
        write(M::MCICommand, 0x458);
        for (int i = 0; i < 128; ++i)
            write(M::MCIFIFO, word + uint32_t(i));
    }

private:
    ke::ComponentBase* instantiate(ke::ComponentFactory* factory, const char* name, const ke::Params& params)
    {
        ke::ComponentBase* made = factory->instantiate(name, &env_.context, params);
        factory->release();
        return made;
    }

    fakeenv::Environment env_;
    std::string path_;
    std::unique_ptr<ke::ComponentBase> card_;
    std::unique_ptr<ke::ComponentBase> mci_;
    ke::KEControlProtocol cardControl_;
    ke::KEControlProtocol mciControl_;
    pv::pvbusmaster_t master_;
    pv::TransactionAttributes attributes_;
    pv::RequestHead head_;
};

void CardInterfaceFifoWord(benchmark::State& state)
{
    CardPath path;
    path.readBlock();
    uint64_t blocks = 0;
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.readBlock());
        ++blocks;
    }
    const double words = static_cast<double>(blocks) * 128;
    state.SetItemsProcessed(static_cast<int64_t>(words));
    state.counters["ns_per_word"] =
        benchmark::Counter(words, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_block"] =
        benchmark::Counter(static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(blocks));
}
BENCHMARK(CardInterfaceFifoWord)->Unit(benchmark::kMicrosecond);

// The same block written again and again: its room is there after the
// first write, as for most blocks a guest writes.
void CardInterfaceFifoWriteBlock(benchmark::State& state)
{
    CardPath path;
    path.writeBlock(0, 0);
    uint64_t blocks = 0;
    const uint64_t before = busbench::heapAllocations();
    for (auto _ : state) {
        path.writeBlock(0, uint32_t(blocks));
        ++blocks;
    }
    state.SetItemsProcessed(static_cast<int64_t>(blocks));
    state.counters["ns_per_block"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_block"] =
        benchmark::Counter(static_cast<double>(busbench::heapAllocations() - before) / static_cast<double>(blocks));
}
BENCHMARK(CardInterfaceFifoWriteBlock)->Unit(benchmark::kMicrosecond);

void CardInterfaceStatusRead(benchmark::State& state)
{
    CardPath path;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.read(M::MCIStatus));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CardInterfaceStatusRead)->Unit(benchmark::kNanosecond);

} // namespace
