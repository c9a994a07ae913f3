#pragma once
// Creates bus slaves from the parameters "size" (bytes, 0: not given) and
// "max_access_width" (bytes: 1, 2, 4, 8 or 16; 8 when absent).

#include "framework/zv_component_factory.h"

#include <cstdint>
#include <string>

namespace pv {

class BusSlaveFactory : public ke::ZVComponentFactory {
public:
    // A new factory with reference count 1; the caller releases it.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    // log2 of a width in bytes; -1 for a width the slave does not serve.
    static int32_t widthCode(uint32_t width);
};

} // namespace pv
