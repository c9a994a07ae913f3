#pragma once
// A firewall component's answer to its mapper's remap question and the
// per-transaction check of its checking intermediary. Remap is the
// firewall's only cost on the bus: one pass over the regions, no
// allocation.

#include <cstdint>

#include "components/security/firewall/region.h"

class FirewallComponentConfig;

namespace pv {
class RemapDecisionGroup;
class RemapRequest;
class RemapTransactionIntermediary;
class TransactionAttributes;
} // namespace pv

namespace Firewall_ns {
class InterruptStatus;
}

namespace FirewallComponent_ns {

class FaultRecord;
class MonitorRecord;
class RegionTable;

// The access kind of a transaction of direction `read` with these attributes.
AccessKind classifyAccess(bool read, const pv::TransactionAttributes& attributes);

class TransactionCheck {
public:
    enum : uint32_t { Downstream = 0, DefaultSlave = 0xFFFFFFFF };
    enum Result : uint32_t { PermittedByRegion = 0, PermittedByBypass = 1, Refused = 2 };

    struct Intermediaries {
        pv::RemapTransactionIntermediary* checking;
        pv::RemapTransactionIntermediary* abort;
        pv::RemapTransactionIntermediary* allowed;
    };

    TransactionCheck(const FirewallComponentConfig& config, RegionTable& regions, FaultRecord& fault,
                     MonitorRecord& monitor, Firewall_ns::InterruptStatus& status, pv::RemapDecisionGroup& group)
        : config_(config), regions_(regions), fault_(fault), monitor_(monitor), status_(status), group_(group)
    {
    }

    void setIntermediaries(const Intermediaries& intermediaries) { intermediaries_ = intermediaries; }

    uint32_t remap(pv::RemapRequest& request) const;
    Result check(uint64_t first, uint64_t last, const AccessKind& access, bool secure) const;

private:
    void place(pv::RemapRequest& request, pv::RemapTransactionIntermediary* intermediary) const;
    void translate(pv::RemapRequest& request, const Region& region) const;

    const FirewallComponentConfig& config_;
    RegionTable& regions_;
    FaultRecord& fault_;
    MonitorRecord& monitor_;
    Firewall_ns::InterruptStatus& status_;
    pv::RemapDecisionGroup& group_;
    Intermediaries intermediaries_ = {nullptr, nullptr, nullptr};
};

} // namespace FirewallComponent_ns
