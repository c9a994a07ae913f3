#pragma once
// A bus slave for address ranges the software must not touch: every access
// is reported as a warning and, as the parameters say, completed (a read
// returns a fixed pattern, a write is dropped) or aborted.

#include "bus/bus.h"
#include "bus/device.h"
#include "framework/component.h"

#include <cstdint>
#include <string>

namespace ke {
class Params;
}

namespace pv {
class BusSlave;
}

namespace WarningMemory_NS {

class WarningMemory : public ke::Component {
public:
    WarningMemory(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~WarningMemory() override;

    pv::Tx_Result read(pv::ReadTransaction transaction);
    pv::Tx_Result write(pv::WriteTransaction transaction);

    uint64_t readPattern() const { return readPattern_; }

private:
    bool warnOnReads_ = true;
    bool warnOnWrites_ = true;
    bool abortOnReads_ = false;
    bool abortOnWrites_ = false;
    // Only the low 32 bits can be set.
    uint64_t readPattern_ = 0;
    std::string warning_;
    pv::BusSlave* busSlave_ = nullptr;
    pv::Device device_;
    pv::Bus pvbus_;
};

} // namespace WarningMemory_NS
