#pragma once
// Creates bus loggers ("PVBusLogger", ports "pvbus_s" and "pvbus_m") with
// the parameters "trace_snoops" and "trace_debug".

#include "framework/zv_component_factory.h"

#include <string>

namespace ke {
class StaticDescription;
}

namespace pv {

class PVBusLoggerFactory : public ke::ZVComponentFactory {
public:
    // A new factory holding one reference.
    static ke::ComponentFactory* create();

    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();

private:
    PVBusLoggerFactory();
};

} // namespace pv
