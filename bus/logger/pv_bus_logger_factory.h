#pragma once
// Creates bus loggers (ports "pvbus_s" and "pvbus_m").

#include "framework/zv_component_factory.h"

#include <string>

namespace pv {

class PVBusLoggerFactory : public ke::ZVComponentFactory {
public:
    // A new factory; the caller releases it after instantiating.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

} // namespace pv
