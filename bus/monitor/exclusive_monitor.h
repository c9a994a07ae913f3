#pragma once
// The owner's handle of the global exclusive monitor: a table of claims
// that exclusive loads set and exclusive stores are judged against. The
// owner fills the settings record once; bus accesses reach the table
// through the snoopers the monitor asks the bus to push on the channels it
// watches.

#include <cstdint>
#include <memory>

namespace eslapi {
class CAInterface;
}

namespace pv {

class ExclusiveMonitorCheckpointInterface;
class RemapRequest;

class ExclusiveMonitor {
public:
    struct Config {
        uint32_t number_of_monitors = 8; // at least 1
        bool match_secure_state = true;
        bool match_access_width = false;
        bool apply_access_width_criteria_to_non_excl_stores = true;
        bool clear_on_stex_success = true;
        bool clear_on_stex_address_mismatch = true;
        bool clear_on_store_from_same_master = false;
        bool clear_on_atomic_from_same_master = true;
        uint32_t log2_granule_size = 0;
        uint64_t granule_mask = ~uint64_t(0);
        uint32_t shareability_domain = 3;
        uint32_t monitor_access_level = 0;

        // All bits from `log2` upward; 0 from 64 on.
        static uint64_t granuleMaskFor(uint32_t log2) { return log2 >= 64 ? 0 : ~uint64_t(0) << log2; }
    };

    // Implemented by the owner: told of every claim the monitor clears.
    class ExternalInterface {
    public:
        virtual ~ExternalInterface() = default;
        virtual void monitorCleared(uint32_t masterId, uint64_t address, uint32_t log2GranuleSize, bool nonSecure,
                                    bool nse) = 0;
        // Of the same form; the monitor never calls it.
        virtual void monitorClearedElsewhere(uint32_t masterId, uint64_t address, uint32_t log2GranuleSize,
                                             bool nonSecure, bool nse) = 0;
    };

    // The debugger's read-only view; indices at or above the table size
    // answer 0 or false.
    class DebugInterface {
    public:
        virtual ~DebugInterface() = default;
        virtual uint64_t getAddress(uint32_t index) const = 0;
        virtual bool isNonSecure(uint32_t index) const = 0;
        virtual bool isNSE(uint32_t index) const = 0;
        virtual bool isExclusive(uint32_t index) const = 0;
        virtual uint32_t getMasterId(uint32_t index) const = 0;
    };

    class Impl;

    ExclusiveMonitor() = default;
    ExclusiveMonitor(ExternalInterface* external, const Config& config);
    ~ExclusiveMonitor();
    ExclusiveMonitor(const ExclusiveMonitor&) = delete;
    ExclusiveMonitor& operator=(const ExclusiveMonitor&) = delete;
    // Takes the other's implementation (the old one is deleted).
    ExclusiveMonitor& operator=(ExclusiveMonitor&& other);

    // Created on the first call, bound to the debug object given then, and
    // kept by the monitor; null without an implementation.
    ExclusiveMonitorCheckpointInterface* getCheckpointInterface(eslapi::CAInterface* debugObject);
    DebugInterface* getDebugInterface();
    // GLOBAL_MONITOR and MONITOR_TRANSACTION on the debug object's
    // "ke.ComponentTrace".
    void registerTraceSources(eslapi::CAInterface* debugObject);
    void remap(RemapRequest& request);
    // Clears every claim (trigger "Reset").
    void reset();

    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pv
