#pragma once
// One 2^SlabBits-byte block of the FastRAM store with its per-page lists
// of the masters that hold direct access to a page and one watched bit per
// page. The object lives in virtual memory; its host memory comes from the
// store (fresh pages or the platform's DMI).

#include "bus/fastram/array_of_mixin_list.h"
#include "bus/fastram/dmi_master.h"
#include "bus/fastram/page_access.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace FastRAM {

template <unsigned SlabBits, unsigned PageBits>
class Slab : public ArrayOfMixinList::Element<DMI::Master>::ArrayOfLists<(size_t(1) << (SlabBits - PageBits))> {
public:
    typedef ArrayOfMixinList::Element<DMI::Master> Element;
    static constexpr uint64_t slabSize = uint64_t(1) << SlabBits;
    static constexpr uint64_t pageSize = uint64_t(1) << PageBits;
    static constexpr size_t pageCount = size_t(1) << (SlabBits - PageBits);

    Slab(uint8_t* hostBase, bool singleThreaded) : hostBase_(hostBase), multiThreaded_(!singleThreaded) {}

    // Unlinks under the slab's mutex; an element on no list is left alone.
    void remove(Element* element) override;

    // Fills the record's page fields and does the kind's page-list work;
    // answers the host address of `address`.
    uint8_t* accessPage(uint64_t address, PageAccess& record, PageAccessKind kind);
    // A write to the page: the listed masters of a watched page are told
    // and the bit cleared; a joining master enters the page's list.
    void writePage(uint64_t pageBase, uint64_t pageIndex, DMI::Master* master, bool join);
    // Ends the awaiting of every master on the address's page list and
    // notifies them once the mutex is released.
    void notifyAwaiting(uint64_t address);

    uint8_t* hostAddress(uint64_t address) const { return hostBase_ + (address & (slabSize - 1)); }
    uint8_t* hostBase() const { return hostBase_; }
    bool watched(uint64_t pageIndex) const { return (watched_[pageIndex / 64] >> (pageIndex % 64)) & 1; }
    static uint64_t pageIndexOf(uint64_t address) { return (address >> PageBits) & (pageCount - 1); }

private:
    void lock()
    {
        if (multiThreaded_)
            mutex_.lock();
    }
    void unlock()
    {
        if (multiThreaded_)
            mutex_.unlock();
    }
    void setWatched(uint64_t pageIndex, bool value)
    {
        const uint64_t bit = uint64_t(1) << (pageIndex % 64);
        watched_[pageIndex / 64] = value ? (watched_[pageIndex / 64] | bit) : (watched_[pageIndex / 64] & ~bit);
    }
    // Every master on the list (optionally but one) gets pageWatched.
    void tellWatched(uint64_t pageIndex, uint64_t pageBase, DMI::Master* spared);
    void joinIfFree(DMI::Master* master, uint64_t pageIndex);

    uint8_t* const hostBase_;
    const bool multiThreaded_;
    std::mutex mutex_;
    uint64_t watched_[pageCount / 64] = {};
};

typedef Slab<26, 12> FastRAMSlab;

extern template class Slab<26, 12>;

} // namespace FastRAM
