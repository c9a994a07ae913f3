/*
 * Sets the port's protocol name and registers each of its connectors as a behaviour under its
 * member name.
 */
#include "bus/device.h"

namespace pv {

Device::Device()
{
    setProtocolName("Qor::pv.PVDevice");
    addBehaviour("read", read);
    addBehaviour("write", write);
    addBehaviour("debugRead", debugRead);
    addBehaviour("debugWrite", debugWrite);
    addBehaviour("revokePrefetch", revokePrefetch);
}

Device::~Device() = default;

} // namespace pv
