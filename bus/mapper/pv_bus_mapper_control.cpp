#include "bus/mapper/pv_bus_mapper_control.h"

namespace pv {

PVBusMapperControl::~PVBusMapperControl() = default;

} // namespace pv
