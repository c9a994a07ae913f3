#pragma once
// The FastRAM store: one block of host memory standing in for the memories
// of the configured fast ranges, cut into 64 MiB slabs made on first use.
// Masters enabled for it read and write those ranges here instead of on
// the bus. The slab table is read without a lock: a slab is published
// (release) only once it is built, and every look-up acquires it.
//
// One store per process (the process singleton "FastRAM"), built by the
// first bus master while a configuration file is named and filled from
// that file: fast ranges, aliases, enabled masters, trace and threading.

#include "bus/fastram/dmi_master.h"
#include "bus/fastram/page_access.h"
#include "bus/fastram/slab.h"
#include "bus/master/global_monitor.h"
#include "host/named_file_uses.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

    static constexpr size_t masterIdLimit = 16;
    static constexpr size_t masterIdSize = 64; // 63 characters and the NUL

    // Slab indices [lowSlab, lowSlab + slabCount - 1] and [highSlab, ...]
    // share slabs.
    struct AliasRange {
        uint64_t lowSlab = 0;
        uint64_t highSlab = 0;
        uint64_t slabCount = 0; // 0: a free entry
    };

    // For stores filled by hand (tests, benchmarks): no file is read.
    struct Unconfigured {};
    static constexpr Unconfigured unconfigured{};

    // Reads the configuration file that FastRAMConfig names; a missing
    // name, an unreadable file or any bad line ends the process (exit 1).
    BusMaster();
    explicit BusMaster(Unconfigured);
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
        if (address >= addressLimit || slabFlags[address >> slabBits] == 0)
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
        const bool cleared =
            globalMonitor.liveCount() != 0 && globalMonitor.clearOnWrite(1, address, length, nullptr);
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
    // Frees one slab (its memory when the store allocated it).
    void freeSlab(size_t index);

    // --- configuration
    // The configuration's name checked (an empty one ends the process),
    // then the file read.
    void configure(const char* fileName);
    // Reads the file line by line; returns only when every line was
    // accepted, otherwise reports each bad line and ends the process.
    void readConfiguration(const char* fileName);
    // Marks (add) or unmarks the slabs of a slab-aligned range.
    bool setRange(uint64_t base, uint64_t size, bool add);
    // Two slab-aligned ranges of one size that share their storage.
    bool addAlias(uint64_t base1, uint64_t base2, uint64_t size);
    bool addMasterId(const char* id);
    // A master whose name contains a stored id (or any master when "ALL"
    // is stored) may use the store.
    bool isMasterEnabled(const char* name) const;
    void setTrace(bool on);
    void setAllocateMemory(bool on);
    void setSingleThreaded();
    void warnGlobalMonitor();

    uint8_t multiThreaded = 1;
    uint8_t slabFlags[slabCount] = {};
    AliasRange aliases[aliasCount];
    uint8_t configured = 0;
    uint8_t storageTrace = 0; // the slab store's messages
    uint8_t bannerPrinted = 0;
    uint8_t allocateMemory = 0; // 0: slab memory from the platform's DMI
    GlobalMonitor globalMonitor;
    uint64_t masterIdCount = 0;
    char masterIds[masterIdLimit][masterIdSize] = {};
    uint8_t trace = 0; // the configuration reader's messages

private:
    FastRAMSlab* createSlab(uint64_t address, DMI::Master* master);
    // The lines of the opened file, which it closes.
    void readLines(const char* fileName, std::FILE* file);
    // One line's code and argument text; false when the line failed.
    bool applyLine(unsigned long long lineNumber, const char* line);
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

public:
    uint64_t slabBitmap[slabCount / 64] = {}; // bit i: slab i exists

private:
    uint64_t ownedMemory_[slabCount / 64] = {};
    // The configuration file read, as an input of the run.
    zv::NamedFileUse configurationUse_;
};

} // namespace FastRAM
