#include "bus/slave/bus_slave.h"

#include "bus/bus_map_singleton.h"
#include "bus/downstream_request.h"

namespace pv {

BusSlave* BusSlave::create(const std::string& name, ke::SimulationContext* context, uint64_t size, uint32_t flags)
{
    return new BusSlave(name, context, size, flags);
}

BusSlave::BusSlave(const std::string& name, ke::SimulationContext* context, uint64_t bytes, uint32_t flagWord)
    : ke::Component(name, context), size(bytes), flags(flagWord)
{
    publishPeerPort("pvbus_s", &pvbusSlave);
    publishPeerPort("device", &device);
    publishPeerPort("control", &control);
    pvbusSlave.doReadAccess.bind<&BusSlave::doReadAccess>(this);
    pvbusSlave.doWriteAccess.bind<&BusSlave::doWriteAccess>(this);
    control.configure.bind<&BusSlave::configure>(this);
    control.reset.bind<&BusSlave::reset>(this);
}

BusSlave::~BusSlave() = default;

template <>
Tx_Result BusSlave::DeviceHandler<AccessRead>::handle(DownstreamRequest<AccessRead>& request)
{
    return owner_.device.read(ReadTransaction(request.address, request.record, &request.channel->attributes()));
}

template <>
Tx_Result BusSlave::DeviceHandler<AccessWrite>::handle(DownstreamRequest<AccessWrite>& request)
{
    return owner_.device.write(WriteTransaction(request.address, request.record, &request.channel->attributes()));
}

Tx_Result BusSlave::doReadAccess(DownstreamRequest<AccessRead>* request)
{
    if (BusMapSingleton::recordHop(&node)) {
        node.size = size;
        node.setName(getHierarchicalName().c_str(), true);
        return Tx_Result(1);
    }
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
    request->remap(page, page.first);
    return request->handleWith(&readHandler_);
}

Tx_Result BusSlave::doWriteAccess(DownstreamRequest<AccessWrite>* request)
{
    const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
    request->remap(page, page.first);
    return request->handleWith(&writeHandler_);
}

} // namespace pv
