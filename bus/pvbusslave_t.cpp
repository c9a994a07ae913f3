/*
 * Sets up a bus slave behind a port and routes its device calls, tagged with the port's id, to a
 * device interface. Both configure calls end in setUp: one may add a router with region ports, the
 * other may add a DVM node but never a router. With a router, traffic enters it first, and the
 * device's remap answer picks the output: the bus slave or a region port. The DVM node has to
 * exist before setUp, which attaches the trace to it last.
 */
#include "bus/pvbusslave_t.h"

#include "bus/dvm_port_discovery.h"
#include "bus/mapper/pv_bus_mapper128_factory.h"
#include "bus/mapper/pv_bus_mapper256_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/pvbusslave_dvm_node.h"
#include "bus/slave/bus_slave.h"
#include "framework/component.h"
#include "framework/component_factory.h"
#include "framework/params.h"

#include <iostream>

namespace pv {

pvbusslave_t::pvbusslave_t() = default;

pvbusslave_t::~pvbusslave_t()
{
    if (device_ != nullptr) {
        device.read.unbindWithIndex<&device_if::read>(id_, device_);
        device.write.unbindWithIndex<&device_if::write>(id_, device_);
        device.debugRead.unbindWithIndex<&device_if::debugRead>(id_, device_);
        device.debugWrite.unbindWithIndex<&device_if::debugWrite>(id_, device_);
        mapperControl.remap.unbindWithIndex<&device_if::remap>(id_, device_);
    }
    // The ports made by regionPort belong to this object, so their users must not delete them or
    // keep them longer than it.
    for (auto& region : regions_)
        delete region.second;
    delete dvmNode_;
    delete busSlave_;
    // A router made without an owning component is this port's.
    if (ownsRouter_)
        delete router_;
}

void pvbusslave_t::configure(ke::SimulationContext* context, int id, const std::string& name, uint64_t size,
                             device_if* device, ke::Component* owner, bool withRouter, const slave_config_t* config,
                             ke::ComponentTrace* trace)
{
    // 63 regions plus the output for the bus slave make 64 outputs, the largest count that the
    // plain mapper is chosen for in setUp.
    setUp(context, id, name, size, device, owner, config, withRouter ? 63 : 0, trace);
}

void pvbusslave_t::configureWithDVM(ke::SimulationContext* context, int id, const std::string& name, uint64_t size,
                                    device_if* device, dvm_if* dvm, ke::Component* owner,
                                    const slave_config_t* config, ke::ComponentTrace* trace)
{
    if (dvm != nullptr) {
        dvm_ = dvm;
        dvmNode_ = new dvm_node_t(this);
        bindDownstreamChildDiscovery(*dvmNode_, *this, 0xFFFFFFFFu);
    }
    setUp(context, id, name, size, device, owner, config, 0, trace);
}

void pvbusslave_t::setUp(ke::SimulationContext* context, int id, const std::string& name, uint64_t size,
                         device_if* device, ke::Component* owner, const slave_config_t* config, unsigned regionCount,
                         ke::ComponentTrace* trace)
{
    id_ = id;
    device_ = device;
    const std::string text = name + "[" + std::to_string(id) + "]";
    BusSlave* slave = BusSlave::create(owner != nullptr ? owner->makeChildName(text) : text, context, size, 3);
    busSlaveSeen_ = slave;
    if (owner != nullptr)
        owner->addOwnedObject(slave);
    else
        busSlave_ = slave;
    slave->findPort("device")->connect(this->device);
    // The parameter device hides the member of the same name, so this-> is needed to reach the
    // port that the slave calls; the parameter is the interface those calls end in.
    this->device.read.bindWithIndex<&device_if::read>(id, device);
    this->device.write.bindWithIndex<&device_if::write>(id, device);
    this->device.debugRead.bindWithIndex<&device_if::debugRead>(id, device);
    this->device.debugWrite.bindWithIndex<&device_if::debugWrite>(id, device);
    control.connect(*slave->findPort("control"));
    if (regionCount != 0) {
        // Output 0 is reserved for the bus slave, hence one more than the regions. 63 regions give
        // 64 outputs and the plain mapper, 64 give 65 and the 128 one, 128 give 129 and the 256
        // one.
        const unsigned outputs = regionCount + 1;
        ke::ComponentFactory* factory = outputs > 128  ? PVBusMapper256Factory::create()
                                        : outputs > 64 ? PVBusMapper128Factory::create()
                                                       : PVBusMapperFactory::create();
        const std::string routerText = text + "_router";
        ke::Params params;
        router_ = factory->instantiate(owner != nullptr ? owner->makeChildName(routerText) : routerText, nullptr, params);
        factory->release();
        if (owner != nullptr)
            owner->addOwnedObject(router_);
        else
            ownsRouter_ = true;
        router_->findPort("control")->connect(mapperControl);
        mapperControl.remap.bindWithIndex<&device_if::remap>(id, device);
        // The port now feeds the router instead of the slave. A page for which the device's remap
        // answers 0 leaves through output 0 and reaches the slave all the same.
        connect(*router_->findPort("pvbus_s"));
        router_->findPortArrayElement("pvbus_m", 0)->connect(*slave->findPort("pvbus_s"));
    } else {
        connect(*slave->findPort("pvbus_s"));
    }
    // Configuration is optional: it is skipped without a config or when nothing is bound to the
    // call. The call gets the address of a local copy, valid only until the block ends, and not
    // the caller's const struct.
    if (!control.configure.isUnbound() && config != nullptr) {
        slave_config_t copy = *config;
        control.configure(&copy);
    }
    if (dvmNode_ != nullptr)
        dvmNode_->attachTrace(trace);
}

// Region ports are made on first request and then remembered, so asking twice for a region gives
// the same port. Region n sits on output n + 1: region 0 on output 1, and region 62 on output 63,
// the last one of a router set up by configure.
Bus* pvbusslave_t::regionPort(unsigned region)
{
    auto known = regions_.find(region);
    if (known != regions_.end())
        return known->second;
    Bus* port = new Bus();
    regions_[region] = port;
    router_->findPortArrayElement("pvbus_m", static_cast<int32_t>(region + 1))->connect(*port);
    return port;
}

bool pvbusslave_t::sendDVMMessage(DVM::Message* message)
{
    if (dvmNode_ == nullptr)
        return false;
    // No upstream arcs means nobody can refuse the message, so it counts as sent.
    if (dvmNode_->upstreamArcs.empty())
        return true;
    return dvmNode_->sendDVMMessageUpstream(message, dvmNode_->upstreamArcs, nullptr) == DVM::error_response_ok;
}

// More than a printout: it runs the upstream discovery again on the same arc list that
// sendDVMMessage uses, so calling it can change where later messages go.
void pvbusslave_t::dump()
{
    if (dvmNode_ == nullptr)
        return;
    discoverUpstreamPorts(*dvmNode_, *this, id_, dvmNode_->upstreamArcs);
    // The set just refreshed is the one listed.
    const std::vector<bool>& arcs = dvmNode_->upstreamArcs;
    for (size_t i = 0; i < arcs.size(); ++i)
        if (arcs[i])
            std::cout << "pvbusslave_t: ===================  port_index " << id_ << " : item " << i << " -> " << 1
                      << "\n";
}

} // namespace pv
