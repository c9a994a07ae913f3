/*
 * Keeps track, for each 4 KiB page of a 64 MiB slab, of the masters to be told when the page is
 * watched or written. accessPage finds the host address and may list the master, writePage tells
 * the listed masters of a watched page, and notifyAwaiting wakes those that await. The methods
 * here change lists and bits under the slab's mutex, which a single-threaded slab skips.
 */
#include "bus/fastram/slab.h"

#include "framework/fixed_vector.h"

namespace FastRAM {

template <unsigned SlabBits, unsigned PageBits>
void Slab<SlabBits, PageBits>::remove(Element* element)
{
    lock();
    if (element->container == this)
        this->unlink(element);
    unlock();
}

template <unsigned SlabBits, unsigned PageBits>
void Slab<SlabBits, PageBits>::tellWatched(uint64_t pageIndex, uint64_t pageBase, DMI::Master* spared)
{
    for (Element* e = this->head(pageIndex); e != nullptr;) {
        Element* const next = e->next;
        DMI::Master* const master = static_cast<DMI::Master*>(e);
        // The callback runs with the mutex held, and std::mutex is not recursive, so it must not
        // call back into a locking method of this slab.
        if (master != spared)
            master->pageWatched(pageBase, pageSize);
        e = next;
    }
}

template <unsigned SlabBits, unsigned PageBits>
void Slab<SlabBits, PageBits>::joinIfFree(DMI::Master* master, uint64_t pageIndex)
{
    // A master already listed, for this page or another, stays where it is.
    if (master != nullptr && !master->onList())
        this->join(master, pageIndex);
}

template <unsigned SlabBits, unsigned PageBits>
uint8_t* Slab<SlabBits, PageBits>::accessPage(uint64_t address, PageAccess& record, PageAccessKind kind)
{
    // Address 0x4001234 gives page index 1, page base 0x4001000 and a page offset of 0x1000 in
    // host memory.
    const uint64_t pageIndex = pageIndexOf(address);
    record.pageBase = address & ~(pageSize - 1);
    record.pageSize = pageSize;
    record.host = hostBase_ + (address & (slabSize - 1) & ~(pageSize - 1));
    if (kind == PageAccessKind::await) {
        lock();
        tellWatched(pageIndex, record.pageBase, record.master);
        joinIfFree(record.master, pageIndex);
        if (record.master != nullptr)
            record.master->awaiting = true;
        unlock();
    } else if (kind == PageAccessKind::watch) {
        lock();
        // Repeated watches stay silent until a write clears the bit.
        if (!watched(pageIndex)) {
            tellWatched(pageIndex, record.pageBase, nullptr);
            setWatched(pageIndex, true);
        }
        joinIfFree(record.master, pageIndex);
        unlock();
    }
    return hostAddress(address);
}

template <unsigned SlabBits, unsigned PageBits>
void Slab<SlabBits, PageBits>::writePage(uint64_t pageBase, uint64_t pageIndex, DMI::Master* master, bool join)
{
    lock();
    if (watched(pageIndex)) {
        for (Element* e = this->head(pageIndex); e != nullptr;) {
            Element* const next = e->next;
            static_cast<DMI::Master*>(e)->pageWritten(pageBase, pageSize);
            e = next;
        }
        setWatched(pageIndex, false);
    }
    // Joining after the round spares a newly listed writer the news of its own write.
    if (join)
        joinIfFree(master, pageIndex);
    unlock();
}

template <unsigned SlabBits, unsigned PageBits>
void Slab<SlabBits, PageBits>::notifyAwaiting(uint64_t address)
{
    ke::FixedVector<CallBack::EventNotification*, 8> woken;
    lock();
    for (Element* e = this->head(pageIndexOf(address)); e != nullptr; e = e->next) {
        DMI::Master* const master = static_cast<DMI::Master*>(e);
        if (!master->awaiting)
            continue;
        master->awaiting = false;
        if (master->eventNotification != nullptr)
            woken.pushBack(master->eventNotification);
    }
    unlock();
    // With the mutex released, a notify may access this slab again without deadlock.
    for (size_t i = 0; i < woken.size(); ++i)
        woken.at(i)->notify();
}

template class Slab<26, 12>;

} // namespace FastRAM
