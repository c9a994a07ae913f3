#pragma once
// A 4 KiB page of a bus slave's memory: one block, or a table of equal
// blocks when region boundaries or grants inside the page ask for smaller
// ones; each block has its own storage, modes and grant marks. The page's
// two channel handlers serve the channels routed to it.

#include "bus/address_range.h"
#include "bus/channel/access_direction.h"
#include "bus/slave/block_record.h"
#include "bus/slave/interval_map.h"
#include "bus/slave/memory_page_handler.h"
#include "bus/slave/storage_region.h"
#include "bus/tx_result.h"

#include <cstdint>
#include <memory>

namespace pv {

class AccessBuffer;
class AtomicRequest;
struct slave_config_t;
class PageAccessOwner;
class SlaveStorage;
class TransactionAttributes;

// The handle a peripheral names in "revokePrefetch": the page that served
// an earlier access, as recorded in that access's record.
class RevokeTransaction {
protected:
    RevokeTransaction() = default;
    ~RevokeTransaction() = default;
};

class MemoryPage : public RevokeTransaction {
public:
    static constexpr uint64_t size = 4096;
    static constexpr unsigned pageShift = 12;
    typedef ke::range_t<uint64_t> Range;
    typedef IntervalMap<StorageRegion, StorageRegion::SameStorage> StorageMap;
    typedef IntervalMap<uint32_t> ModeMap;

    // A stand-alone page with zero-filled storage of its own, in memory
    // mode both ways.
    MemoryPage();
    // A page of a page store at `base`: no storage, both modes abort, until
    // the store configures it; own storage comes from `storage`; a block
    // without read storage reads what `fillPage` holds (zeros without one).
    MemoryPage(uint64_t base, SlaveStorage* storage, const MemoryPage* fillPage = nullptr);
    // The write handler goes first, then the read handler.
    ~MemoryPage();
    MemoryPage(const MemoryPage&) = delete;
    MemoryPage& operator=(const MemoryPage&) = delete;

    // Accesses are then routed by the block's access mode: memory, the
    // owner's peripheral, abort or ignore. Without an owner every access is
    // served from memory.
    void setOwner(PageAccessOwner* owner);

    // Serve the access at `address` (its page offset is used) by the
    // decisions of the block's mode and the owner's options. A memory
    // access whose bytes leave the page is refused with ABORT.
    Tx_Result handleRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result handleWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);

    // Two beat statuses of one cut beat: the larger, except that an
    // exclusive abort gives way to another failure.
    static uint8_t foldStatus(uint8_t a, uint8_t b);

    // Tracked memory: bit set = byte never written through the memory path.
    // The mask of the unwritten bytes of the aligned unit (bit i: byte i);
    // fires the warning when not zero.
    uint16_t checkUnwritten(uint64_t address, uint32_t bytes);
    void markWritten(uint64_t address, uint32_t bytes);

    // After a peripheral answered: mark the blocks under the grant it gave.
    void recordDeviceReadGrant(AccessBuffer& record);
    void recordDeviceWriteGrant(AccessBuffer& record);

    MemoryPageHandler<AccessRead>& readHandler() { return readHandler_; }
    MemoryPageHandler<AccessWrite>& writeHandler() { return writeHandler_; }
    // The host byte of offset 0 through the block's read storage.
    uint8_t* data() { return readPointer(0); }

    uint64_t base() const { return base_; }
    unsigned blockShift() const { return blockShift_; }
    uint64_t blockSize() const { return uint64_t(1) << blockShift_; }
    bool isDivided() const { return table_ != nullptr; }
    // The block holding page offset `offset` (taken modulo 4096).
    BlockRecord& block(uint64_t offset) { return table_ ? table_[blockIndex(offset)] : single_; }
    const BlockRecord& block(uint64_t offset) const { return table_ ? table_[blockIndex(offset)] : single_; }

    // Divide into blocks of 2^shift bytes; only ever finer.
    void splitBlocks(unsigned shift);
    // Read storage borrowed from the fill page: the block shows the fill
    // contents at its own offset until its first write.
    void borrowFill(const MemoryPage& fillPage);

    // Block storage from the storage regions; `borrowFill` only while the
    // page is being created (then `fillPage` is the slave's fill page).
    void applyStorageRegions(const StorageMap& regions, bool borrowFill, const MemoryPage* fillPage);
    void applyReadModes(const ModeMap& modes);
    void applyWriteModes(const ModeMap& modes);
    // Back to one block when both maps show one region over the page and
    // the blocks' storage continues the first block's.
    void mergeBlocks(const ModeMap& readModes, const ModeMap& writeModes);

    // Storage queries: the host pointer of `offset` (null without storage)
    // and, in `limit`, the bus address just past its block (0 past the top).
    uint8_t* readStorage(uint64_t offset, uint64_t* limit);
    uint8_t* writeStorage(uint64_t offset, uint64_t* limit);

    uint8_t* readPointer(uint64_t offset) const { return pointerIn(block(offset).readStorage, offset); }
    uint8_t* writePointer(uint64_t offset) const { return pointerIn(block(offset).writeStorage, offset); }

    // Gives the block of `offset` storage of its own (copying what a
    // borrowing block showed, else zero-filled).
    void allocateBlockStorage(uint64_t offset, bool useSlab);
    // Before every memory write and every write pointer handed out.
    void ensureOwnStorage(uint64_t offset);
    uint8_t* grantWritePointer(uint64_t offset);

    // The run of blocks around `offset` a channel may reach in host memory;
    // `also` tells whether the other direction may be granted over it.
    Range directReadRange(uint64_t offset, bool& alsoWritable) const;
    Range directWriteRange(uint64_t offset, bool& alsoReadable) const;

    // Hand the record host pointers for the direct run around `address`
    // (and the other direction when the run allows it) and mark them
    // granted. A borrowing page offers its read pointer into the fill.
    void offerReadGrant(AccessBuffer& record, uint64_t address);
    void offerWriteGrant(AccessBuffer& record, uint64_t address);

    void markReadGranted(const Range& range) { markBlocks(range, BlockRecord::readGranted); }
    void markWriteGranted(const Range& range) { markBlocks(range, BlockRecord::writeGranted); }
    void watchWrites(const Range& range);
    void revokeReadGrants(const Range& range);
    void revokeWriteGrants(const Range& range);

private:
    // Trailing zero bits of an address's page offset; 12 for a page boundary.
    static unsigned offsetAlignment(uint64_t address);
    // The decisions of an access, in the order they are taken.
    bool needsNarrowing(const AccessBuffer& record) const;
    bool crossesBlocks(const AccessBuffer& record, uint64_t address) const;
    bool typeServed(const TransactionAttributes& attributes, const AccessBuffer& record) const;
    bool refusesPayload(const TransactionAttributes& attributes, const AccessBuffer& record) const;
    void recordServingPage(AccessBuffer& record);
    Tx_Result narrow(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result splitAtBlocks(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                            uint64_t address);
    Tx_Result readSingle(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result readMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address, bool debug);
    Tx_Result writeSingle(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result writeMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address, bool debug);
    // The peripheral once per incomplete beat; the last failure or OK.
    Tx_Result deviceBeats(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                          uint64_t address, bool debug);
    // The peripheral for an access a memory block hands on (exclusives,
    // cache maintenance).
    Tx_Result deviceSingle(bool isRead, const TransactionAttributes& attributes, AccessBuffer& record,
                           uint64_t address);
    // Far atomics at a block that is not served: abort or ignore.
    static Tx_Result settleAtomic(AtomicRequest& operation, bool aborted);
    Tx_Result performAtomic(const TransactionAttributes& attributes, uint64_t address, AtomicRequest& operation);
    void recordDeviceGrant(AccessBuffer& record, bool read);
    // The memory data path.
    Tx_Result readMemorySingle(AccessBuffer& record, uint64_t address);
    Tx_Result readMemoryMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    Tx_Result writeMemorySingle(AccessBuffer& record, uint64_t address);
    Tx_Result writeMemoryMulti(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address);
    bool leavesPage(const AccessBuffer& record, uint64_t address) const;
    // The page offset of an access that fits in the page, or `size` for one
    // that does not.
    static uint64_t offsetInPage(uint64_t address, const AccessBuffer& record);
    bool tracking() const;
    uint64_t readLatencyAt(uint64_t address) const;
    uint64_t writeLatencyAt(uint64_t address) const;
    void traceDmi(uint32_t operation, uint64_t address, uint64_t size, const void* storage);
    uint8_t* trackedBits();

    uint64_t blockIndex(uint64_t offset) const { return (offset & (size - 1)) >> blockShift_; }
    uint64_t blockCount() const { return size >> blockShift_; }
    uint8_t* pointerIn(uint8_t* storage, uint64_t offset) const
    {
        return storage ? storage + (offset & (blockSize() - 1)) : nullptr;
    }
    uint64_t blockAddress(uint64_t index) const { return base_ + (index << blockShift_); }
    void markBlocks(const Range& range, uint16_t flag);
    // Copies `bytes` bytes at `offset` out of / into the blocks' storage.
    void readBytes(uint64_t offset, uint8_t* to, uint64_t bytes) const;
    void writeBytes(uint64_t offset, const uint8_t* from, uint64_t bytes);
    Tx_Result readMemory(AccessBuffer& record, uint64_t offset);
    Tx_Result writeMemory(AccessBuffer& record, uint64_t offset);
    // The answer of the modes other than memory and device.
    static Tx_Result abortAccess(AccessBuffer& record);
    // Withdraws the grants of one direction over the blocks of `range`.
    template <class A>
    void revokeGrants(const Range& range, uint16_t flag, uint16_t alsoClear, MemoryPageHandler<A>& handler,
                      bool traceClear);
    Range directRange(uint64_t offset, bool& alsoOther, bool forRead) const;
    // Divides the page for the regions of `map` over it; false when one
    // region covers the undivided page (the caller's one-block path).
    template <class Map>
    bool divideFor(const Map& map);
    template <class Map>
    bool coversPage(const Map& map) const;
    bool storageContinuesFirstBlock() const;
    uint64_t limitOf(uint64_t offset) const;
    template <class Set>
    void applyModes(const ModeMap& modes, Set set);

    uint64_t base_ = 0;
    SlaveStorage* storage_ = nullptr;
    const MemoryPage* fill_ = nullptr;
    PageAccessOwner* owner_ = nullptr;
    const slave_config_t* config_ = nullptr; // the owner's, which it keeps in place
    unsigned blockShift_ = pageShift;
    BlockRecord single_;
    std::unique_ptr<BlockRecord[]> table_;
    std::unique_ptr<uint8_t[]> ownPage_; // only the stand-alone page
    std::unique_ptr<uint8_t[]> tracked_;
    MemoryPageHandler<AccessRead> readHandler_;
    MemoryPageHandler<AccessWrite> writeHandler_;
};

} // namespace pv
