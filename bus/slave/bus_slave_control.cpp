#include "bus/slave/bus_slave_control.h"

namespace pv {

BusSlaveControl::~BusSlaveControl() = default;

} // namespace pv
