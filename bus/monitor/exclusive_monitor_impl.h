#pragma once
// The monitor table and the operations that set, clear and judge claims.
// Every operation runs on the simulation thread, inside the bus access,
// reset or checkpoint request that causes it. Scans stop at the used
// count: above it every monitor is open.

#include "bus/monitor/exclusive_monitor.h"
#include "framework/checkpoint/serializable.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ke {
class ComponentTrace;
template <typename... Args>
class EventSource;
} // namespace ke

namespace pv {

class AccessBuffer;
class TransactionAttributes;
struct AccessRead;
struct AccessWrite;
template <class A>
class EndPointObserver;

class ExclusiveMonitor::Impl : public cp::Serializable, public ExclusiveMonitor::DebugInterface {
public:
    // Why a monitor changes state; also the TRIGGER value of GLOBAL_MONITOR.
    enum Trigger : uint32_t {
        ExclusiveStoreSuccess = 0,
        ExclusiveStoreFail = 1,
        ExclusiveStoreSuccessOther = 2,
        StoreSame = 3,
        StoreOther = 4,
        Reset = 5,
        Evicted = 6,
        FarAtomic = 7,
        ExclusiveLoad = 9,
    };
    // The TYPE value of MONITOR_TRANSACTION.
    enum TransactionType : uint32_t { LDREX = 0, STREX = 1, STORE = 2 };

    // The origin of an access: master id and two-bit security state (bit 0
    // non-secure, bit 1 NSE).
    struct MonitorAttributes {
        uint32_t master_id = 0;
        uint8_t security = 0;

        uint64_t key() const { return static_cast<uint64_t>(security) << 32 | master_id; }
        // Bits 11 and 26 of the attribute word, and its master id.
        static MonitorAttributes of(const TransactionAttributes& attributes);
    };

    struct Monitor {
        Impl* owner = nullptr;
        uint64_t page = 0;
        uint64_t address = 0;
        bool is_open = true;
        uint8_t security = 0;
        int32_t width_code = -1;
        uint32_t master_id = 0;
    };

    class Snooper;
    class ExclSnooper;
    class NonExclSnooper;

    // The handler a monitored channel gets, by direction (none for plain
    // reads and far-atomic writes).
    struct RemapDecision {
        EndPointObserver<AccessRead>* read = nullptr;
        EndPointObserver<AccessWrite>* write = nullptr;
    };

    Impl(ExternalInterface* external, const Config& config);
    ~Impl() override;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // "impl": next_evict_id and the monitors.
    void serialize(const char* name, cp::SerializationInterface* serializer) override;
    virtual void registerTraceSources(ke::ComponentTrace* trace);
    virtual void handleRemap(RemapRequest& request);
    // Whether the access is monitored; when it is, an exclusive access
    // loses its exclusive bit and the decision names the handler.
    bool decideRemap(TransactionAttributes& attributes, bool isRead, RemapDecision& decision);
    virtual void traceMonitorState(uint32_t masterId, bool open, uint64_t address, bool nonSecure, int32_t widthCode,
                                   uint32_t trigger);

    // The debug view.
    uint64_t getAddress(uint32_t index) const override;
    bool isNonSecure(uint32_t index) const override;
    bool isNSE(uint32_t index) const override;
    bool isExclusive(uint32_t index) const override;
    uint32_t getMasterId(uint32_t index) const override;

    // Created and kept on first use.
    Snooper* getSnooper(const MonitorAttributes& origin);
    // The monitor an exclusive load of the master takes (evicting one when
    // all hold claims).
    Monitor* allocateMonitor(uint32_t masterId);
    void setMonitor(Monitor* monitor, uint32_t masterId, uint8_t security, uint64_t granule, int32_t widthCode,
                    uint64_t revokeStart, uint64_t channelKey);
    void clearMonitor(Monitor* monitor, uint32_t trigger);
    // allocateMonitor then setMonitor with the granule of `address`.
    void exclusiveLoad(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode, uint64_t revokeStart,
                       uint64_t channelKey);
    // Whether a claim of the master matched.
    bool exclusiveStore(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode);
    // Whether some claim watches the store's 4 KiB page.
    bool plainStore(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode);
    void farAtomic(uint32_t masterId, uint8_t security, uint64_t address, int32_t widthCode);
    void resetAll();
    void traceTransaction(uint32_t type, const MonitorAttributes& origin, uint64_t address, const AccessBuffer& record,
                          uint32_t status);

    ExclusiveMonitorCheckpointInterface* checkpointInterface(eslapi::CAInterface* debugObject);

    const Config& config() const { return config_; }
    uint32_t size() const { return static_cast<uint32_t>(monitors_.size()); }
    Monitor& monitor(uint32_t index) { return monitors_[index]; }
    uint32_t usedCount() const { return used_count_; }
    uint32_t nextEvictId() const { return next_evict_id_; }
    bool clearsOn(uint32_t trigger) const { return trigger < 8 && clear_on_[trigger]; }

private:
    uint32_t indexOf(const Monitor* monitor) const { return static_cast<uint32_t>(monitor - monitors_.data()); }
    // A claim matches an exclusive store or far atomic to the granule.
    bool matches(const Monitor& monitor, uint8_t security, uint64_t granule, int32_t widthCode) const;

    typedef ke::EventSource<uint32_t, uint8_t, uint64_t, uint8_t, uint16_t, uint16_t, uint8_t> GlobalMonitorSource;
    typedef ke::EventSource<uint8_t, uint32_t, uint8_t, uint64_t, uint16_t, uint64_t, uint8_t> TransactionSource;

    Config config_;
    std::vector<Monitor> monitors_;
    ExternalInterface* external_;
    bool clear_on_[8];
    uint32_t next_evict_id_ = 0;
    uint32_t used_count_ = 0;
    std::unordered_map<uint64_t, std::unique_ptr<Snooper>> snoopers_;
    GlobalMonitorSource* globalMonitor_ = nullptr;
    TransactionSource* monitorTransaction_ = nullptr;
    std::unique_ptr<ExclusiveMonitorCheckpointInterface> checkpoint_;
};

} // namespace pv
