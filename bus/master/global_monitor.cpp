/*
 * Keeps a packed array of reservation entries in which the first live_ slots are in use and the
 * rest are spare. addEntry appends behind the last live slot, and clearOnWrite drops the entries a
 * write hits by moving the last live entry into the gap, so the order of entries is not kept. Both
 * change the array under the mutex while locking is set.
 */
#include "bus/master/global_monitor.h"

namespace FastRAM {

bool GlobalMonitor::matches(const Entry& entry, uint8_t state, uint64_t first, uint64_t last, uint64_t length) const
{
    const uint64_t at = entry.address & config.granuleMask;
    if (at < first || at > last)
        return false;
    if (config.match_secure_state && entry.state != state)
        return false;
    // The width rules an entry out only when both width settings are on; otherwise a hit on the
    // granule is enough.
    return entry.accessWidth == length || !config.match_access_width ||
           !config.apply_access_width_criteria_to_non_excl_stores;
}

bool GlobalMonitor::clearOnWrite(uint8_t state, uint64_t address, uint64_t length, Reservation* reservation)
{
    if (live_.load(std::memory_order_acquire) == 0)
        return false;
    std::unique_lock<std::mutex> guard(mutex_, std::defer_lock);
    if (locking != 0)
        guard.lock();
    const uint64_t first = address & config.granuleMask;
    // With 64-byte granules, 8 bytes at 0x7C give first 0x40 and last 0x80, so entries in both
    // granules are hit.
    const uint64_t last = (address + length - 1) & config.granuleMask;
    bool cleared = false;
    for (uint32_t i = 0; i < live_.load(std::memory_order_relaxed);) {
        const Entry& entry = entries_[i];
        if (matches(entry, state, first, last, length)) {
            const uint32_t lastIndex = live_.load(std::memory_order_relaxed) - 1;
            if (i != lastIndex)
                entries_[i] = entries_[lastIndex];
            live_.fetch_sub(1, std::memory_order_acq_rel);
            cleared = true;
            continue; // the moved entry is examined at the same index
        }
        if (reservation != nullptr && reservation->flag && entry.address >= reservation->base &&
            entry.address - reservation->base < reservation->size)
            reservation->flag = false;
        ++i;
    }
    return cleared;
}

bool GlobalMonitor::addEntry(const Entry& entry)
{
    std::unique_lock<std::mutex> guard(mutex_, std::defer_lock);
    if (locking != 0)
        guard.lock();
    const uint32_t live = live_.load(std::memory_order_relaxed);
    if (live >= entries_.size())
        return false;
    entries_[live] = entry;
    // The count rises only after the slot is filled, so a reader that acquires the new count also
    // sees the entry.
    live_.fetch_add(1, std::memory_order_release);
    return true;
}

} // namespace FastRAM
