#pragma once
// The bus logger (least form): "pvbus_s" passes every behaviour through to
// "pvbus_m" unchanged; the logging itself belongs to its own component.

#include "bus/bus.h"
#include "framework/component.h"

#include <string>

namespace pv {

class PVBusLogger : public ke::Component {
public:
    PVBusLogger(const std::string& name, ke::SimulationContext* context);
    ~PVBusLogger() override;

    Bus pvbusSlave;
    Bus pvbusMaster;
};

} // namespace pv
