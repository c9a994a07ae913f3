/*
 * Serves bus accesses from 4 KiB pages that are created on first use and kept by base address. An
 * access is reduced to the slave's size, remapped to the target page and handed to that page's
 * read or write handler. Control operations first record their change in the region or mode maps
 * and then push it into the pages that already exist; a page made later picks it up from the maps,
 * so both kinds agree. Changes of access mode also withdraw the grants given out for the range.
 */
#include "bus/slave/bus_slave.h"

#include "bus/bus_map_singleton.h"
#include "bus/downstream_request.h"
#include "bus/atomic_request.h"
#include "bus/slave/bus_slave_tuvo.h"
#include "bus/slave/fast_ram_config.h"
#include "bus/slave/unaligned_storage_report.h"
#include "framework/scheduler_ticks.h"
#include "framework/trace/trace_bypass_config.h"

#include <cstring>
#include <iostream>

namespace pv {

BusSlave* BusSlave::create(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags)
{
    return new BusSlave(name, context, size, flags);
}

BusSlave::BusSlave(const std::string& name, ke::SimulationContext* context, uint64_t bytes, uint32_t flagWord)
    : ke::Component(name, context),
      size(wholePages(bytes)),
      flags(flagWord),
      debug_(context != nullptr ? new BusSlave_TUVO(getName(), context) : nullptr),
      storage_(size, FastRAM::FastRAMConfig::isEnabled()),
      fillPage_(0, &storage_),
      context_(context)
{
    checkGeometry(bytes);
    UnalignedStorageReport::fromEnvironment(std::cout, std::cerr);
    publishPeerPort("pvbus_s", &pvbusSlave);
    publishPeerPort("device", &device);
    publishPeerPort("control", &control);
    publishPeerPort("reset", &resetSignal);
    legacy_.init(&pvbusSlave, getName(), this);
    pvbusSlave.doReadAccess.bind<&BusSlave::doReadAccess>(this);
    pvbusSlave.doWriteAccess.bind<&BusSlave::doWriteAccess>(this);
    control.setFillPattern.bind<&BusSlave::setFillPattern>(this);
    control.setAccess.bind<&BusSlave::setAccess>(this);
    control.getReadStorage.bind<&BusSlave::getReadStorage>(this);
    control.getWriteStorage.bind<&BusSlave::getWriteStorage>(this);
    control.getRegionIterHandle.bind<&BusSlave::getRegionIterHandle>(this);
    control.getNextRegionInfo.bind<&BusSlave::getNextRegionInfo>(this);
    control.closeRegionIterHandle.bind<&BusSlave::closeRegionIterHandle>(this);
    control.provideReadStorage.bind<&BusSlave::provideReadStorage>(this);
    control.provideReadStorageEx.bind<&BusSlave::provideReadStorageEx>(this);
    control.provideWriteStorage.bind<&BusSlave::provideWriteStorage>(this);
    control.provideWriteStorageEx.bind<&BusSlave::provideWriteStorageEx>(this);
    control.provideReadWriteStorage.bind<&BusSlave::provideReadWriteStorage>(this);
    control.provideReadWriteStorageEx.bind<&BusSlave::provideReadWriteStorageEx>(this);
    control.configure.bind<&BusSlave::configure>(this);
    control.reset.bind<&BusSlave::reset>(this);
    device.revokePrefetch.bind<&BusSlave::revokePrefetch>(this);
    resetSignal.setValue.bind<&BusSlave::setResetValue>(this);
    // Both pointers of the fill page's block name one buffer. It must be allocated before
    // setFillPattern, which writes through that block; the pattern starts as all zeros.
    fillPage_.block(0).readStorage = fillPage_.block(0).writeStorage = storage_.allocate(MemoryPage::size, 0, false);
    setFillPattern(0, 0);
    // Trace sources exist only when a context was given, which is why the trace functions test
    // debug_ first.
    if (debug_) {
        debug_->registerWith(*this);
        debug_->dmi.mirrorActivationFlag(&dmiActivation_);
        // Bypass printing is on or off for the whole process; while it is
        // on, every grant asks the source itself.
        dmiBypass_ = ke::traceBypassConfig::isEnabled();
    }
    // A shortcut that holds only while the map has a single region; provideStorage renews or
    // clears it after each change of the map.
    soleRegion_ = &regions_.at(0);
}

// Rounds up to a multiple of the page size: 0x1801 becomes 0x1FFF and then 0x2000. Within the last
// page of the 64-bit range the addition wraps to 0, so the largest whole-page size is returned
// instead. A size of 0 stays 0.
uint64_t BusSlave::wholePages(uint64_t bytes)
{
    if (bytes % MemoryPage::size == 0)
        return bytes;
    const uint64_t rounded = (bytes | (MemoryPage::size - 1)) + 1;
    return rounded == 0 ? ~(MemoryPage::size - 1) : rounded;
}

void BusSlave::checkGeometry(uint64_t given)
{
    // A partial last page would let one upstream page map onto several and
    // a grant expose bytes past the end.
    if (given != size)
        messagef(ke::Component::Error, "size 0x%llx is not a multiple of 4 KiB; using 0x%llx",
                 static_cast<unsigned long long>(given), static_cast<unsigned long long>(size));
    if (flags > widestAccessCode) {
        message("max_access_width must be 1, 2, 4, 8 or 16 bytes; using 8", ke::Component::Error);
        flags = defaultAccessCode;
    }
}

// Pages go first: their handlers release the channels they serve.
BusSlave::~BusSlave()
{
    pages_.clear();
    if (debug_) {
        // The dmi source was given the address of dmiActivation_, a member of this object, so it
        // has to let go of it before the object disappears.
        debug_->dmi.unmirrorActivationFlag(&dmiActivation_);
        debug_->unregisterFrom(*this);
        debug_.reset();
    }
}

void BusSlave::setResetValue(ke::Signal::State state)
{
    // Only the Set state resets; other states are ignored.
    if (state == ke::Signal::Set)
        reset();
}

namespace {

// A trace record is built only for a source somebody listens to.
template <class Source>
bool listened(Source& source)
{
    // A source with bypassing switched on counts as listened to even when it is not active.
    return source.isActive() || source.getBypassState() != ke::EventSourceBase::BypassOff;
}

// Bit i of `bits` set gives 0xFF in byte i.
uint64_t byteMask(uint8_t bits)
{
    // For example, 0x05 has bits 0 and 2 set and gives 0xFF00FF.
    uint64_t mask = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (bits & (1u << i))
            mask |= uint64_t(0xFF) << (8 * i);
    return mask;
}

} // namespace

void BusSlave::traceUninitialisedRead(uint64_t address, uint8_t widthBits, uint16_t mask)
{
    if (!debug_ || !listened(debug_->uninitialisedRead))
        return;
    // The 16-bit mask has one bit per byte: bits 0 to 7 become the first 64-bit mask and bits 8 to
    // 15 the second.
    debug_->uninitialisedRead.fire(address, widthBits, byteMask(static_cast<uint8_t>(mask)),
                                   byteMask(static_cast<uint8_t>(mask >> 8)));
}

void BusSlave::traceUnmonitoredExclusive(uint64_t address, bool nonSecure, uint32_t direction)
{
    if (!debug_ || !listened(debug_->unmonitoredExclusive))
        return;
    debug_->unmonitoredExclusive.fire(address, nonSecure, direction);
}

void BusSlave::traceAtomicAccess(const TransactionAttributes& attributes, uint64_t address,
                                 const AtomicRequest& operation, const uint8_t* memory)
{
    // Metadata operations are left out of the trace. The tests come before the byte copies below,
    // so an untraced atomic does not pay for them.
    if (!debug_ || operation.operation() == far_atomic::atomic_metadata_op || !listened(debug_->atomicAccess))
        return;
    typedef BusSlave_TUVO::Bytes Bytes;
    const uint32_t bytes = operation.size();
    const bool compareAndSwap = operation.operation() == far_atomic::atomic_compare_and_swap;
    // A compare-and-swap carries two values back to back, the compare value first. With a size of
    // 4, bytes 0 to 3 are the compare value and bytes 4 to 7 the operand. Other operations have
    // just the operand and leave the compare field empty.
    const Bytes operand(bytes, compareAndSwap ? operation.operand() + bytes : operation.operand());
    const Bytes compare = compareAndSwap ? Bytes(bytes, operation.operand()) : Bytes();
    const Bytes load = operation.priorValueCaptured() ? Bytes(bytes, operation.priorValue()) : Bytes();
    constexpr uint32_t success = 0;
    debug_->atomicAccess.fire(static_cast<uint32_t>(attributes.identifier), address,
                              attributes.bit(TransactionAttributes::bitNonSecure), operation.operation(), success,
                              operand, compare, load, Bytes(bytes, memory));
}

void BusSlave::traceDmi(uint32_t operation, uint64_t address, uint32_t size, const void* storage)
{
    if (!debug_ || !listened(debug_->dmi))
        return;
    debug_->dmi.fire(operation, address, size, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(storage)));
}

// Expects an address already reduced to the slave's size, because it makes a page for whatever
// base it is given. A new page takes the current regions and modes before it is entered in the
// map, so settings made before its first use take effect.
MemoryPage& BusSlave::findOrCreatePage(uint64_t address)
{
    const uint64_t base = address & ~(MemoryPage::size - 1);
    const auto found = pages_.find(base);
    if (found != pages_.end())
        return *found->second;
    std::unique_ptr<MemoryPage> page(new MemoryPage(base, &storage_, &fillPage_));
    page->setOwner(this);
    page->applyStorageRegions(regions_, true, &fillPage_);
    if (FastRAM::FastRAMConfig::isEnabled())
        page->ensureOwnStorage(0);
    page->applyReadModes(readModes_);
    page->applyWriteModes(writeModes_);
    return *pages_.emplace(base, std::move(page)).first->second;
}

void BusSlave::setFillPattern(uint32_t fill1, uint32_t fill2)
{
    // Writes the shared fill page in place, so blocks whose read storage is borrowed from it show
    // the new pattern without a visit to their pages. The words alternate: fill1 lands at offsets
    // 0, 8, 16 and fill2 at 4, 12, 20.
    uint8_t* fill = fillPage_.block(0).writeStorage;
    for (uint64_t offset = 0; offset < MemoryPage::size; offset += 8) {
        std::memcpy(fill + offset, &fill1, 4);
        std::memcpy(fill + offset + 4, &fill2, 4);
    }
}

Tx_Result BusSlave::deviceRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                               bool debug)
{
    // The transaction lives on the stack and merely points to the record and attributes, so it is
    // valid only until the port call returns.
    const ReadTransaction transaction(address, &record, &attributes);
    return debug ? device.debugRead(transaction) : device.read(transaction);
}

Tx_Result BusSlave::deviceWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                bool debug)
{
    const WriteTransaction transaction(address, &record, &attributes);
    return debug ? device.debugWrite(transaction) : device.write(transaction);
}

Tx_Result BusSlave::doReadAccess(DownstreamRequest<AccessRead>* request)
{
    // When the map singleton records this hop, the slave just describes itself in its node and
    // answers OK; no page is created and no data is read.
    if (BusMapSingleton::recordHop(&node)) {
        node.size = size;
        node.setName(getHierarchicalName().c_str(), true);
        return Tx_Result(1);
    }
    const uint64_t target = wrapped(request->address);
    // Only page bases are mapped here, the upstream page onto the reduced one. This has to precede
    // serve, which receives the request itself.
    request->remap(ke::range_t<uint64_t>::pageOf(request->address), ke::range_t<uint64_t>::pageOf(target).first);
    return findOrCreatePage(target).readHandler().serve(*request);
}

Tx_Result BusSlave::doWriteAccess(DownstreamRequest<AccessWrite>* request)
{
    const uint64_t target = wrapped(request->address);
    request->remap(ke::range_t<uint64_t>::pageOf(request->address), ke::range_t<uint64_t>::pageOf(target).first);
    return findOrCreatePage(target).writeHandler().serve(*request);
}

} // namespace pv

namespace pv {

// Visits existing pages in ascending order and creates none. Both bounds are inclusive, and first
// is rounded down so that the page containing it is included: 0x1800 starts at page 0x1000. The
// visitor must not erase the page it is given.
template <class Visit>
void BusSlave::forPagesIn(uint64_t first, uint64_t last, Visit visit)
{
    for (auto page = pages_.lower_bound(first & ~(MemoryPage::size - 1)); page != pages_.end() && page->first <= last;
         ++page)
        visit(*page->second);
}

void BusSlave::setAccess(uint64_t start, uint64_t end, accessType type, accessMode mode)
{
    // The end is exclusive, so 0x1000 to 0x2000 gives a last address of 0x1FFF. An end of all ones
    // is taken as inclusive, which lets a range cover the topmost byte.
    const uint64_t last = end == ~uint64_t(0) ? end : end - 1;
    // An empty or reversed range changes nothing.
    if (last < start)
        return;
    const bool reads = type == ACCESSTYPE_READ || type == ACCESSTYPE_READWRITE;
    const bool writes = type == ACCESSTYPE_WRITE || type == ACCESSTYPE_READWRITE;
    if (reads)
        readModes_.assign(start, last, mode);
    if (writes)
        writeModes_.assign(start, last, mode);
    if (!reads && !writes)
        return;
    const MemoryPage::Range changed(start, last);
    // The maps already hold the new modes here. Each page takes them over first, then withdraws
    // the grants in the changed part, since a grant made under the old mode must not outlive it.
    // Blocks are merged last, when both modes are current.
    forPagesIn(start, last, [&](MemoryPage& page) {
        const MemoryPage::Range inPage = changed.intersect(MemoryPage::Range::pageOf(page.base()));
        if (reads) {
            page.applyReadModes(readModes_);
            page.revokeReadGrants(inPage);
        }
        if (writes) {
            page.applyWriteModes(writeModes_);
            page.revokeWriteGrants(inPage);
        }
        page.mergeBlocks(readModes_, writeModes_);
    });
}

// Addresses are reduced like those of accesses, so that no page (and no
// slab) is made past the size; the limit stays in the caller's addresses.
const uint8_t* BusSlave::getReadStorage(uint64_t address, uint64_t* limit)
{
    const uint64_t target = wrapped(address);
    uint8_t* const pointer = findOrCreatePage(target).readStorage(target, limit);
    // Moves the limit back by the distance the address was reduced. If 0x5010 was reduced to
    // 0x1010, a page limit of 0x2000 becomes 0x6000. A limit of 0 is passed on unchanged.
    if (limit != nullptr && *limit != 0)
        *limit = address + (*limit - target);
    return pointer;
}

uint8_t* BusSlave::getWriteStorage(uint64_t address, uint64_t* limit)
{
    const uint64_t target = wrapped(address);
    // Like the read form, this creates the page if it does not exist yet, so even a query can add
    // a page.
    uint8_t* const pointer = findOrCreatePage(target).writeStorage(target, limit);
    if (limit != nullptr && *limit != 0)
        *limit = address + (*limit - target);
    return pointer;
}

// Takes a snapshot of the blocks that can be both read and written directly; later changes do not
// alter the list. Pages are walked from the highest down because getNextRegionInfo takes entries
// from the back, so pages come out in ascending order, with the blocks inside one page from the
// highest down.
uint32_t BusSlave::getRegionIterHandle()
{
    const uint32_t handle = nextRegionHandle_++;
    std::vector<PVBusSlaveRegionInfo> regions;
    for (auto entry = pages_.rbegin(); entry != pages_.rend(); ++entry) {
        MemoryPage& page = *entry->second;
        for (uint64_t offset = 0; offset < MemoryPage::size; offset += page.blockSize()) {
            BlockRecord& block = page.block(offset);
            // The read mark is set on every block visited, listed or not. A write grant is tried
            // only where read storage exists, and the block is listed only if that succeeds.
            block.flags |= BlockRecord::readGranted;
            if (block.readStorage && page.grantWritePointer(offset))
                regions.push_back(PVBusSlaveRegionInfo{page.base() + offset, page.base() + offset + page.blockSize()});
        }
    }
    regionLists_[handle] = std::move(regions);
    return handle;
}

bool BusSlave::getNextRegionInfo(uint32_t handle, PVBusSlaveRegionInfo* info)
{
    const auto found = regionLists_.find(handle);
    if (found == regionLists_.end())
        return false;
    // The call that finds the list empty also drops the handle, so further calls with it end at
    // the lookup above and return false too.
    if (found->second.empty()) {
        regionLists_.erase(found);
        return false;
    }
    // A null info skips an entry: it is removed without being reported.
    if (info)
        *info = found->second.back();
    found->second.pop_back();
    return true;
}

// The common end of all the provide operations. The range is recorded in the region map for pages
// still to come and then applied to those that exist.
void BusSlave::provideStorage(uint64_t start, uint64_t end, const uint8_t* host, uint32_t kind, double readLatency,
                              double writeLatency)
{
    const uint64_t last = end - 1;
    if (last < start)
        return;
    StorageRegion region;
    // A null host pointer withdraws the storage of the range, whatever kind was asked for.
    region.kind = host ? kind : StorageRegion::none;
    // Holds host minus start, so that adding a bus address gives its host address. With host
    // 0x7000 and start 0x1000 the offset is 0x6000, and address 0x1234 lies at 0x7234. It is
    // signed because the host memory may lie below the bus address.
    region.hostOffset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(host) - static_cast<uintptr_t>(start));
    region.readLatency = ke::secondsToSchedulerTicks(context_, readLatency);
    region.writeLatency = ke::secondsToSchedulerTicks(context_, writeLatency);
    regions_.assign(start, last, region);
    // Must follow the assignment, which can split or join regions and so leave the earlier pointer
    // out of date.
    soleRegion_ = regions_.size() == 1 ? &regions_.at(0) : nullptr;
    forPagesIn(start, last, [this](MemoryPage& page) { page.applyStorageRegions(regions_, false, nullptr); });
}

// Reached from the control port and from the reset signal. Channels are found through the pages,
// so the read and the write list of each page are both walked; the region and mode maps are left
// as they are.
void BusSlave::reset()
{
    for (auto& entry : pages_) {
        MemoryPage& page = *entry.second;
        for (Channel<AccessRead>* channel : MemoryPageHandler<AccessRead>::ChannelList::Iteration(page.readHandler().channels()))
            channel->advanceSlaveReset();
        for (Channel<AccessWrite>* channel :
             MemoryPageHandler<AccessWrite>::ChannelList::Iteration(page.writeHandler().channels()))
            channel->advanceSlaveReset();
    }
}

void BusSlave::revokePrefetch(RevokeTransaction* served, ke::range_t<uint64_t> range)
{
    if (served != nullptr) {
        // The transaction handed in is the page itself seen through its base class, so the cast
        // holds only for a transaction that one of these pages served.
        MemoryPage* page = static_cast<MemoryPage*>(served);
        // Only the part inside the page names its blocks.
        const MemoryPage::Range inPage = range.intersect(MemoryPage::Range::pageOf(page->base()));
        page->revokeReadGrants(inPage);
        page->revokeWriteGrants(inPage);
        return;
    }
    // Without a transaction the range is ignored, and all pages lose their read and write grants
    // over their full extent.
    for (auto& entry : pages_) {
        const MemoryPage::Range whole = MemoryPage::Range::pageOf(entry.first);
        entry.second->revokeReadGrants(whole);
        entry.second->revokeWriteGrants(whole);
    }
}

// The provide operations differ only in the kind of storage and the latencies, given in seconds;
// the forms without Ex pass zero latency.
void BusSlave::provideReadStorage(uint64_t start, uint64_t end, const uint8_t* host)
{
    provideStorage(start, end, host, StorageRegion::read, 0, 0);
}

void BusSlave::provideReadStorageEx(uint64_t start, uint64_t end, const uint8_t* host, double readLatency)
{
    provideStorage(start, end, host, StorageRegion::read, readLatency, 0);
}

void BusSlave::provideWriteStorage(uint64_t start, uint64_t end, uint8_t* host)
{
    provideStorage(start, end, host, StorageRegion::write, 0, 0);
}

void BusSlave::provideWriteStorageEx(uint64_t start, uint64_t end, uint8_t* host, double writeLatency)
{
    // The read latency stays 0, as this kind of region supplies write storage only.
    provideStorage(start, end, host, StorageRegion::write, 0, writeLatency);
}

void BusSlave::provideReadWriteStorage(uint64_t start, uint64_t end, uint8_t* host)
{
    provideStorage(start, end, host, StorageRegion::readWrite, 0, 0);
}

void BusSlave::provideReadWriteStorageEx(uint64_t start, uint64_t end, uint8_t* host, double readLatency,
                                         double writeLatency)
{
    provideStorage(start, end, host, StorageRegion::readWrite, readLatency, writeLatency);
}

} // namespace pv
