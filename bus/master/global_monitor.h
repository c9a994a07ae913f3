#pragma once
// The FastRAM store's exclusive monitors: one entry per reservation that a
// master holds. A FastRAM write clears the entries it hits. The entries are
// set by the bus master component; the count of live entries is read
// without the mutex, so a store with no reservation pays nothing.

#include "bus/master/global_monitor_config.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace FastRAM {

class GlobalMonitor {
public:
    struct Entry {
        uint64_t address = 0;
        uint64_t accessWidth = 0;
        uint8_t state = 0;
        uint64_t owner = 0;
    };
    // A master's own reservation, spared and cleared when a write hits it.
    struct Reservation {
        bool flag = false;
        uint64_t base = 0;
        uint64_t size = 0;
    };

    static constexpr size_t recordCount = 16;

    explicit GlobalMonitor(size_t capacity = recordCount) : entries_(capacity) {}

    // Removes every entry the write hits; answers whether any went.
    bool clearOnWrite(uint8_t state, uint64_t address, uint64_t length, Reservation* reservation);
    // Adds an entry (under the mutex when locking); false when full.
    bool addEntry(const Entry& entry);
    uint32_t liveCount() const { return live_.load(std::memory_order_acquire); }
    const Entry& entry(size_t index) const { return entries_[index]; }

    GlobalMonitorConfig config;
    // Set: the operations take the monitor's mutex.
    uint8_t locking = 1;

private:
    bool matches(const Entry& entry, uint8_t state, uint64_t first, uint64_t last, uint64_t length) const;

    std::mutex mutex_;
    std::atomic<uint32_t> live_{0};
    std::vector<Entry> entries_;
};

} // namespace FastRAM
