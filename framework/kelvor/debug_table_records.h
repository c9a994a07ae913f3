#pragma once
// The records a generated component hands its debug object, as
// KelvorComponent::makeDebugTableRecords lays them out: register records
// ("ETFR" after the own registers, then the closing record), one hook
// record per register plus the closing one, one parameter hook record per
// parameter plus the closing one (id 0). A register's hook record carries
// the address of the member that holds it, when a member does (a register
// row's value member, a register map row's storage).

#include "framework/debug/tuvo_parameter_hooks.h"
#include "framework/debug/tuvo_register_description.h"

#include <vector>

namespace ke {

struct DebugTableRecords {
    std::vector<TUVORegisterDescription> registers;
    std::vector<TUVORegisterHooks> registerHooks;
    std::vector<TUVOParameterHooks> parameterHooks;
};

} // namespace ke
