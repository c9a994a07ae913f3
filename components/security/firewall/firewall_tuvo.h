#pragma once
// The firewall's debug adaptor: every register of the model's rows as a
// 32-bit debug register (the firewall-wide ones in "Register FW0", then 60
// per FC in "Register FW<n>"), served as secure accesses through the
// firewall's register operations; and the component trace through which
// its trace sources are offered.

#include <string>

#include "framework/debug/tuvo_interface.h"

namespace ke {
class RegisterMap;
}

namespace Firewall_ns {

class Firewall;

class Firewall_TUVO : public zv::TUVOInterface {
public:
    Firewall_TUVO(Firewall& firewall, ke::SimulationContext* context);
    ~Firewall_TUVO() override;

    // A debugger's access of the register at `tag` (its address); always success.
    int readRegister(uint32_t tag, void* value, bool doSideEffects) override;
    int writeRegister(uint32_t tag, const void* value, bool doSideEffects) override;

private:
    // One register per row (each element of an array row), names formatted
    // with the element; FW_BPS at 0x008 is listed for the view alone.
    void declareRows(const ke::RegisterMap& map, uint32_t base, const std::string& group, bool withBypassStatus);

    Firewall& firewall_;
};

} // namespace Firewall_ns
