#pragma once
// The FastRAM store: one block of host memory standing in for the memories
// of the configured fast ranges, cut into 64 MiB slabs made on first use.
// Masters enabled for it read and write those ranges here instead of on
// the bus. The slab table is read without a lock: a slab is published
// (release) only once it is built, and every look-up acquires it.
//
// Configuration (ranges, aliases, masters) is set by the bus master
// component; these are the fields it fills.

#include "bus/fastram/dmi_master.h"
#include "bus/fastram/page_access.h"
#include "bus/fastram/slab.h"
#include "bus/master/global_monitor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace FastRAM {

class BusMaster {
public:
    static constexpr unsigned slabBits = 26;
    static constexpr unsigned pageBits = 12;
    static constexpr uint64_t slabSize = uint64_t(1) << slabBits;
    static constexpr uint64_t addressLimit = uint64_t(1) << 40;
    static constexpr size_t slabCount = size_t(addressLimit >> slabBits);
    static constexpr size_t aliasCount = 8;

    // Slab indices [first, first + count - 1] and [second, ...] share slabs.
    struct Alias {
        uint32_t first = 0;
        uint32_t second = 0;
        uint32_t count = 0; // 0: a free entry
    };

    BusMaster() = default;
    // Frees every slab and the memory the store allocated for it.
    ~BusMaster();
    BusMaster(const BusMaster&) = delete;
    BusMaster& operator=(const BusMaster&) = delete;

    // --- slab level
    // The slab of the address, made on first use; null at or above 2^40 or
    // when the master's platform DMI gave no memory.
    FastRAMSlab* getSlab(uint64_t address, DMI::Master* master)
    {
        if (address >= addressLimit)
            return nullptr;
        FastRAMSlab* const slab = slabs_[address >> slabBits].load(std::memory_order_acquire);
        return slab != nullptr ? slab : createSlab(address, master);
    }

    // --- store level
    bool isFastRAM(uint64_t address, uint64_t length) const
    {
        if (address >= addressLimit || fastRAMFlags[address >> slabBits] == 0)
            return false;
        return length == 0 || ((address + length - 1) >> slabBits) == (address >> slabBits);
    }
    bool read(uint64_t address, uint64_t length, void* destination, PageAccess& record);
    bool readDirect(uint64_t address, uint64_t length, void* destination, DMI::Master* master)
    {
        if (!isFastRAM(address, length))
            return false;
        FastRAMSlab* const slab = getSlab(address, master);
        if (slab == nullptr)
            return false;
        std::memcpy(destination, slab->hostAddress(address), length);
        return true;
    }
    bool write(uint64_t address, uint64_t length, const void* source, DMI::Master* master)
    {
        if (!isFastRAM(address, length))
            return false;
        // No live monitor entry: nothing to clear, no lock taken.
        const bool cleared = monitor.liveCount() != 0 && monitor.clearOnWrite(1, address, length, nullptr);
        FastRAMSlab* const slab = getSlab(address, master);
        if (slab == nullptr)
            return false; // no memory to write: the caller uses the bus
        const uint64_t pageIndex = FastRAMSlab::pageIndexOf(address);
        // A page nobody watches has nothing to tell (single-threaded: the
        // bit is read without the slab's mutex only then).
        if (multiThreaded || slab->watched(pageIndex))
            slab->writePage(address & ~uint64_t(0xFFF), pageIndex, master, false);
        copyBytes(slab->hostAddress(address), source, length);
        if (cleared)
            notifyAwaiting(address, master);
        return true;
    }
    // The common access sizes as single moves.
    static void copyBytes(void* destination, const void* source, uint64_t bytes)
    {
        switch (bytes) {
        case 4: std::memcpy(destination, source, 4); break;
        case 8: std::memcpy(destination, source, 8); break;
        case 1: std::memcpy(destination, source, 1); break;
        case 2: std::memcpy(destination, source, 2); break;
        default: std::memcpy(destination, source, bytes); break;
        }
    }
    uint8_t* hostAddress(uint64_t address, DMI::Master* master);
    uint8_t* hostAddressForWrite(uint64_t address, DMI::Master* master);
    uint8_t* accessPage(uint64_t address, PageAccess& record, PageAccessKind kind);
    void notifyAwaiting(uint64_t address, DMI::Master* master);

    bool slabReady(size_t index) const;
    FastRAMSlab* slabAt(size_t index) const { return slabs_[index].load(std::memory_order_acquire); }

    // --- configuration, set before use
    bool multiThreaded = false;
    bool verbose = false;
    bool ownMemory = true;
    uint8_t fastRAMFlags[slabCount] = {};
    Alias aliases[aliasCount];
    GlobalMonitor monitor;

private:
    FastRAMSlab* createSlab(uint64_t address, DMI::Master* master);
    void lockStore()
    {
        if (multiThreaded)
            storeMutex_.lock();
    }
    void unlockStore()
    {
        if (multiThreaded)
            storeMutex_.unlock();
    }

    std::mutex storeMutex_;
    std::atomic<FastRAMSlab*> slabs_[slabCount] = {};
    uint64_t ready_[slabCount / 64] = {};
    uint64_t ownedMemory_[slabCount / 64] = {};
};

} // namespace FastRAM
