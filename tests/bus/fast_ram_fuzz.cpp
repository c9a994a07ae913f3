// Several host threads on one multi-threaded FastRAM store at once: slab
// creation races (own memory and platform DMI), writes with page watching,
// and monitor entries added and cleared. A fixed amount of work; under
// AddressSanitizer it shows that no race frees or loses a slab.

#include "bus/master/fast_ram_bus_master.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using FastRAM::BusMaster;

constexpr size_t slabsUsed = 12;
constexpr size_t platformBytes = 1 << 16; // the part of each slab the threads touch
constexpr int threadCount = 6;

int iterations()
{
    // The count is per thread. Unset, non-numeric, zero and negative values all end up as 20000,
    // because atoi gives 0 for text without a leading number.
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 20000;
}

// Hands out one fixed block per slab, as a platform memory would.
struct PlatformMaster : FastRAM::DMI::Master {
    explicit PlatformMaster(std::vector<std::vector<uint8_t>>* blocks) : Master(true, nullptr), blocks_(blocks) {}
    // The base is shifted down to the slab index, so 0x8000000 picks block 2. Threads may call
    // this at once: it only looks up the outer vector, which is not resized during the run.
    uint8_t* getDMI(uint64_t base, uint64_t) override { return (*blocks_)[base >> 26].data(); }
    void pageWritten(uint64_t, uint64_t) override { ++written; }
    // Atomic because a write tells other masters that watch the page, so the call can come from a
    // thread other than the one using this master.
    std::atomic<int> written{0};

private:
    std::vector<std::vector<uint8_t>>* blocks_;
};

void runStress(bool ownMemory)
{
    std::vector<std::vector<uint8_t>> blocks(slabsUsed, std::vector<uint8_t>(platformBytes));
    std::unique_ptr<BusMaster> store(new BusMaster(BusMaster::unconfigured));
    store->multiThreaded = true;
    // With 0 a slab is built on the block that the master's getDMI returns; with 1 the store needs
    // no platform block.
    store->allocateMemory = ownMemory ? 1 : 0;
    store->globalMonitor.locking = 1;
    for (size_t i = 0; i < slabsUsed; ++i)
        store->slabFlags[i] = 1;
    std::vector<std::unique_ptr<PlatformMaster>> masters;
    for (int t = 0; t < threadCount; ++t)
        masters.emplace_back(new PlatformMaster(&blocks));

    // Sized before the threads start, so thread t touches only row t without a lock; the rows are
    // compared after the joins.
    std::vector<std::vector<FastRAM::FastRAMSlab*>> seen(threadCount, std::vector<FastRAM::FastRAMSlab*>(slabsUsed));
    std::atomic<int> failures{0};
    const int work = iterations();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(0x5eed + t);
            PlatformMaster* const master = masters[t].get();
            for (int i = 0; i < work; ++i) {
                const size_t slab = rng() % slabsUsed;
                // Each thread owns its 8-byte lanes; pages are shared.
                const uint64_t lane = (rng() % (platformBytes / (8 * threadCount))) * threadCount + t;
                // Thread t owns lanes t, t + 6, t + 12 and so on. The highest lane is 1364 * 6 + 5
                // = 8189, whose 8 bytes end at offset 65520, inside the 65536 of a platform block.
                const uint64_t address = (uint64_t(slab) << 26) + lane * 8;
                FastRAM::FastRAMSlab* const s = store->getSlab(address, master);
                if (s == nullptr) {
                    ++failures;
                    continue;
                }
                // Whoever creates the slab, its pointer must stay the same from then on; a second
                // pointer would mean that two creations were handed out.
                if (seen[t][slab] == nullptr)
                    seen[t][slab] = s;
                else if (seen[t][slab] != s)
                    ++failures;
                switch (rng() % 4) {
                case 0: {
                    // No other thread writes this lane, so the read must return exactly this value
                    // even while neighbouring lanes of the page change.
                    const uint64_t value = address ^ uint64_t(i);
                    if (!store->write(address, 8, &value, master))
                        ++failures;
                    uint64_t back = 0;
                    store->readDirect(address, 8, &back, master);
                    if (back != value)
                        ++failures;
                    break;
                }
                case 1: {
                    FastRAM::PageAccess record;
                    record.master = master;
                    record.watch = true;
                    uint64_t back = 0;
                    if (!store->read(address, 8, &back, record))
                        ++failures;
                    break;
                }
                case 2: {
                    FastRAM::GlobalMonitor::Entry entry;
                    entry.address = address;
                    entry.accessWidth = 8;
                    entry.state = 1;
                    store->globalMonitor.addEntry(entry);
                    break;
                }
                default:
                    // The result is not checked, since a match depends on what the other threads
                    // have added or cleared by then.
                    store->globalMonitor.clearOnWrite(1, address, 8, nullptr);
                    break;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (size_t slab = 0; slab < slabsUsed; ++slab) {
        // This relies on enough iterations to reach all 12 slabs; the default makes 120000 random
        // picks.
        EXPECT_TRUE(store->slabReady(slab));
        for (int t = 0; t < threadCount; ++t) {
            if (seen[t][slab] != nullptr) {
                EXPECT_EQ(seen[t][slab], store->slabAt(slab));
            }
        }
    }
    // Every remaining entry can still be cleared, one by one.
    while (store->globalMonitor.liveCount() > 0) {
        const FastRAM::GlobalMonitor::Entry entry = store->globalMonitor.entry(0);
        // Must stop on failure: an entry that its own state, address and width cannot clear would
        // keep this loop running forever.
        ASSERT_TRUE(store->globalMonitor.clearOnWrite(entry.state, entry.address, entry.accessWidth, nullptr));
    }
    // Masters go before the store, because a master takes itself off its watch list when
    // destroyed.
    masters.clear();
    store.reset();
}

TEST(FastRAMStress, OwnMemory)
{
    runStress(true);
}

TEST(FastRAMStress, PlatformDMI)
{
    runStress(false);
}

} // namespace
