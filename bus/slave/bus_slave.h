#pragma once
// The memory-backed bus slave: it answers discovery probes with its size
// and keeps the memory it models in a page store (pages created on first
// touch, a fill page that untouched memory borrows, storage regions and
// access mode maps). Each access goes to the page that holds its address,
// which routes it by the block's access mode.

#include "bus/bus.h"
#include "bus/channel/channel.h"
#include "bus/device.h"
#include "bus/legacy_transaction_adapter.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/slave/memory_page.h"
#include "bus/slave/page_access_owner.h"
#include "bus/slave/slave_storage.h"
#include "bus/slave/slave_bus_node.h"
#include "bus/slave/slave_config_t.h"
#include "framework/component.h"
#include "framework/signal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class BusSlave : public ke::Component, private PageAccessOwner {
public:
    class BusSlave_TUVO;

    static BusSlave* create(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags);
    BusSlave(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags);
    ~BusSlave() override;

    Bus pvbusSlave;
    Device device;
    BusSlaveControl control;
    ke::Signal resetSignal; // published as "reset"
    SlaveBusNode node;
    slave_config_t config;
    uint64_t size;
    uint32_t flags; // log2 of the widest access served in one piece

    static constexpr uint32_t widestAccessCode = 4;  // 16 bytes
    static constexpr uint32_t defaultAccessCode = 3; // 8 bytes

    // The page holding `address` (made and configured on first touch).
    MemoryPage& findOrCreatePage(uint64_t address);
    // Host memory for `length` bytes of page storage at `address`.
    uint8_t* allocateStorage(uint64_t length, uint64_t address, bool useSlab)
    {
        return storage_.allocate(length, address, useSlab);
    }
    const MemoryPage& fillPage() const { return fillPage_; }
    // Null when the slave was made without a simulation context.
    BusSlave_TUVO* debugObject() const { return debug_.get(); }
    size_t pageCount() const { return pages_.size(); }
    uint64_t storageBytes() const { return storage_.bytesHeld(); }

    // Every page's channels learn of a reset through their slave
    // generation; contents, modes, storage and grants stay.
    void reset();
    // The grants of the page that served an earlier access over `range`,
    // or (null) every grant of every page.
    void revokePrefetch(RevokeTransaction* served, ke::range_t<uint64_t> range);
    // Set (0) resets, Clear (1) does nothing.
    void setResetValue(ke::Signal::State state);

    // The trace points (nothing without a debug object or a listener).
    void traceUninitialisedRead(uint64_t address, uint8_t widthBits, uint16_t mask) override;
    void traceUnmonitoredExclusive(uint64_t address, bool nonSecure, uint32_t direction) override;
    void traceAtomicAccess(const TransactionAttributes& attributes, uint64_t address, const AtomicRequest& operation,
                           const uint8_t* memory) override;
    void traceDmi(uint32_t operation, uint64_t address, uint32_t size, const void* storage) override;

private:
    const slave_config_t& options() const override { return config; }
    int32_t maxAccessShift() const override { return static_cast<int32_t>(flags); }
    const StorageRegion& storageRegionAt(uint64_t address) const override { return regions_.at(address); }
    Tx_Result deviceRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                         bool debug) override;
    Tx_Result deviceWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                          bool debug) override;
    // The address an access reaches: modulo the size when there is one.
    uint64_t wrapped(uint64_t address) const { return size != 0 ? address % size : address; }

    Tx_Result doReadAccess(DownstreamRequest<AccessRead>* request);
    Tx_Result doWriteAccess(DownstreamRequest<AccessWrite>* request);
    // fill1 at every offset that is a multiple of 8, fill2 4 bytes on, in
    // host order; pages still borrowing the fill see it at once.
    void setFillPattern(uint32_t fill1, uint32_t fill2);
    // Reports and mends a size that is not whole pages and an unserved
    // access width.
    void checkGeometry(uint64_t givenSize);
    // `bytes` rounded up to whole pages (the last page at the top).
    static uint64_t wholePages(uint64_t bytes);
    void setAccess(uint64_t start, uint64_t end, accessType type, accessMode mode);
    const uint8_t* getReadStorage(uint64_t address, uint64_t* limit);
    uint8_t* getWriteStorage(uint64_t address, uint64_t* limit);
    // A snapshot of the blocks that hold data (each given storage of its
    // own and marked granted both ways), handed out one region per call.
    uint32_t getRegionIterHandle();
    bool getNextRegionInfo(uint32_t handle, PVBusSlaveRegionInfo* info);
    void closeRegionIterHandle(uint32_t handle) { regionLists_.erase(handle); }
    void provideReadStorage(uint64_t start, uint64_t end, const uint8_t* host);
    void provideReadStorageEx(uint64_t start, uint64_t end, const uint8_t* host, double readLatency);
    void provideWriteStorage(uint64_t start, uint64_t end, uint8_t* host);
    void provideWriteStorageEx(uint64_t start, uint64_t end, uint8_t* host, double writeLatency);
    void provideReadWriteStorage(uint64_t start, uint64_t end, uint8_t* host);
    void provideReadWriteStorageEx(uint64_t start, uint64_t end, uint8_t* host, double readLatency, double writeLatency);
    // Assigns one storage region over [start, end - 1] and updates the
    // pages there.
    void provideStorage(uint64_t start, uint64_t end, const uint8_t* host, uint32_t kind, double readLatency,
                        double writeLatency);
    // Calls `visit` on every existing page whose base lies in the pages of
    // [first, last], in ascending order.
    template <class Visit>
    void forPagesIn(uint64_t first, uint64_t last, Visit visit);
    void configure(slave_config_t* given) { config = *given; }

    std::unique_ptr<BusSlave_TUVO> debug_;
    SlaveStorage storage_;
    MemoryPage fillPage_;
    std::map<uint64_t, std::unique_ptr<MemoryPage>> pages_;
    MemoryPage::ModeMap readModes_{1};
    MemoryPage::ModeMap writeModes_{1};
    MemoryPage::StorageMap regions_;
    ke::SimulationContext* context_;
    uint32_t nextRegionHandle_ = 1;
    std::map<uint32_t, std::vector<PVBusSlaveRegionInfo>> regionLists_;
    // Serves "read", "write", "debugRead" and "debugWrite" of pvbus_s by
    // re-issuing them into this slave's own channel behaviours.
    LegacyTransactionAdapter legacy_;
};

} // namespace pv
