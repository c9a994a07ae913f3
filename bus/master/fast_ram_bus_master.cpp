/*
 * Creates, shares and frees the slabs behind the fast ranges and serves accesses from them. An
 * access finds its slab through getSlab, which falls back to createSlab the first time; the slab
 * then yields host addresses and does the page bookkeeping. The bitmap marks the slabs built under
 * their own index, and a second bitmap marks those whose memory the store allocated. Aliased
 * indices share a slab pointer but not these bits, and freeing relies on that.
 */
#include "bus/master/fast_ram_bus_master.h"

#include "bus/slave/fast_ram_config.h"
#include "host/os_utils.h"

#include <cstdio>
#include <new>

namespace FastRAM {

namespace {

// One bit per slab, 64 to a word: index 70 is bit 6 of word 1.
bool bitOf(const uint64_t* bits, size_t index) { return (bits[index / 64] >> (index % 64)) & 1; }
void setBit(uint64_t* bits, size_t index) { bits[index / 64] |= uint64_t(1) << (index % 64); }
void clearBit(uint64_t* bits, size_t index) { bits[index / 64] &= ~(uint64_t(1) << (index % 64)); }

} // namespace

// Leaves the member defaults: no range is marked, so isFastRAM refuses every address until
// setRange or addAlias is called.
BusMaster::BusMaster(Unconfigured) {}

BusMaster::BusMaster() { configure(FastRAMConfig::get().fileName); }

BusMaster::~BusMaster()
{
    if (storageTrace)
        std::printf("FastRAM: DESTRUCT\n");
    // Goes by the bitmap, not by the pointers: an alias partner holds the same pointer without a
    // bit, and freeing by pointer would free that slab twice.
    for (size_t index = 0; index < slabCount; ++index) {
        if (!bitOf(slabBitmap, index))
            continue;
        freeSlab(index);
        slabs_[index].store(nullptr, std::memory_order_release);
    }
}

void BusMaster::freeSlab(size_t index)
{
    FastRAMSlab* const slab = slabs_[index].load(std::memory_order_acquire);
    if (slab != nullptr) {
        // Fetched first, because the slab can no longer be asked once it is destroyed. The slab
        // was built by placement new, hence the explicit destructor call before its pages are
        // released.
        uint8_t* const memory = slab->hostBase();
        slab->~FastRAMSlab();
        zv::virtualFree(slab);
        // The memory the store allocated itself, whatever the mode now.
        if (bitOf(ownedMemory_, index))
            zv::virtualFree(memory);
    }
    clearBit(slabBitmap, index);
    clearBit(ownedMemory_, index);
}

bool BusMaster::slabReady(size_t index) const
{
    return bitOf(slabBitmap, index);
}

FastRAMSlab* BusMaster::createSlab(uint64_t address, DMI::Master* master)
{
    const size_t index = static_cast<size_t>(address >> slabBits);
    lockStore();
    // getSlab looked without the lock, so another thread may have built the slab since; this
    // second look keeps it to one.
    if (FastRAMSlab* const made = slabs_[index].load(std::memory_order_acquire)) {
        unlockStore();
        return made;
    }
    void* const object = zv::virtualAlloc(sizeof(FastRAMSlab), zv::PROT_CODE_READ_WRITE);
    if (object == nullptr) {
        unlockStore();
        throw std::bad_alloc();
    }
    // Clears the offset within the slab: address 0x0C123456 gives index 3 and base 0x0C000000.
    const uint64_t base = address & ~(slabSize - 1);
    if (storageTrace)
        std::printf("FastRAM: Get DMI for %010llx[0x%llx]\n", static_cast<unsigned long long>(base),
                    static_cast<unsigned long long>(slabSize));
    uint8_t* memory = nullptr;
    // Read once, so that the ownership bit set below matches where the memory really came from
    // even if the mode changes while the mutex is released.
    const bool own = allocateMemory != 0;
    if (own) {
        memory = static_cast<uint8_t*>(zv::virtualAlloc(slabSize, zv::PROT_CODE_READ_WRITE));
        if (storageTrace)
            std::printf("FastRAM: Allocated memory => %p\n", static_cast<void*>(memory));
    } else {
        // The callback sends bus requests: never under the store mutex.
        unlockStore();
        memory = master != nullptr ? master->getDMI(base, slabSize) : nullptr;
        lockStore();
        // The mutex was released during the callback, so another thread may have finished first.
        // Its slab wins; only the unused object is freed here, since the memory belongs to the
        // platform.
        if (FastRAMSlab* const made = slabs_[index].load(std::memory_order_acquire)) {
            zv::virtualFree(object);
            unlockStore();
            return made;
        }
        if (storageTrace)
            std::printf("FastRAM: Got platform DMI => %p\n", static_cast<void*>(memory));
    }
    // The table entry stays null, so the next access to this slab tries again.
    if (memory == nullptr) {
        zv::virtualFree(object);
        std::fprintf(stderr, "FastRAM: ERROR in Storage - %s\n", "failed to gain DMI");
        unlockStore();
        return nullptr;
    }
    FastRAMSlab* const slab = new (object) FastRAMSlab(memory, !multiThreaded);
    // Must follow the construction: readers load this pointer without the mutex and may use the
    // slab at once.
    slabs_[index].store(slab, std::memory_order_release);
    setBit(slabBitmap, index);
    if (own)
        setBit(ownedMemory_, index);
    if (storageTrace)
        std::printf("FastRAM: Slab ready 0x%010llx...%010llx\n", static_cast<unsigned long long>(base),
                    static_cast<unsigned long long>(base + slabSize - 1));
    // Publishes the slab under its alias index too, whichever side was touched first. With lowSlab
    // 4, highSlab 16 and slabCount 2, index 5 also fills 17, and index 17 also fills 5. The
    // partner gets no bitmap bit.
    for (const AliasRange& alias : aliases) {
        if (alias.slabCount == 0)
            continue;
        if (index >= alias.lowSlab && index < alias.lowSlab + alias.slabCount) {
            const size_t partner = static_cast<size_t>(index + alias.highSlab - alias.lowSlab);
            if (partner < slabCount)
                slabs_[partner].store(slab, std::memory_order_release);
        } else if (index >= alias.highSlab && index < alias.highSlab + alias.slabCount) {
            const size_t partner = static_cast<size_t>(index + alias.lowSlab - alias.highSlab);
            if (partner < slabCount)
                slabs_[partner].store(slab, std::memory_order_release);
        }
    }
    unlockStore();
    return slab;
}

// False means that nothing was copied: the range is not marked, it crosses into another slab, or
// no memory could be had. The page access goes through the caller's record, as a watch if the
// record asks for one.
bool BusMaster::read(uint64_t address, uint64_t length, void* destination, PageAccess& record)
{
    if (!isFastRAM(address, length))
        return false;
    FastRAMSlab* const slab = getSlab(address, record.master);
    if (slab == nullptr)
        return false;
    const uint8_t* source = slab->accessPage(address, record, record.watch ? PageAccessKind::watch : PageAccessKind::plain);
    std::memcpy(destination, source, length);
    return true;
}

uint8_t* BusMaster::hostAddress(uint64_t address, DMI::Master* master)
{
    FastRAMSlab* const slab = getSlab(address, master);
    return slab != nullptr ? slab->hostAddress(address) : nullptr;
}

uint8_t* BusMaster::hostAddressForWrite(uint64_t address, DMI::Master* master)
{
    FastRAMSlab* const slab = getSlab(address, master);
    if (slab == nullptr)
        return nullptr;
    // The store does not see writes made through the returned pointer, so the page is reported as
    // written beforehand. The mask gives the 4 KiB page base: 0x12345678 becomes 0x12345000.
    slab->writePage(address & ~uint64_t(0xFFF), FastRAMSlab::pageIndexOf(address), master, false);
    return slab->hostAddress(address);
}

uint8_t* BusMaster::accessPage(uint64_t address, PageAccess& record, PageAccessKind kind)
{
    FastRAMSlab* const slab = getSlab(address, record.master);
    if (slab == nullptr) {
        // Clears the record's host pointer, so that one left from an earlier page is not taken for
        // this address.
        record.host = nullptr;
        return nullptr;
    }
    return slab->accessPage(address, record, kind);
}

// write calls this after copying its bytes, and only if it cleared a monitor entry, so whoever is
// notified finds the new data in place.
void BusMaster::notifyAwaiting(uint64_t address, DMI::Master* master)
{
    FastRAMSlab* const slab = getSlab(address, master);
    if (slab != nullptr)
        slab->notifyAwaiting(address);
}

} // namespace FastRAM
