/*
 * Describes the host bridge's parameters in one static table and makes factories that publish this
 * description and build the component. Each factory passes its debug owner on to the bridges it
 * instantiates; the plain create passes null, which makes a bridge hold its debug view itself.
 */
#include "components/network/hostbridge/host_bridge_component_factory.h"

#include "components/network/hostbridge/host_bridge_component.h"

#include "framework/static_description.h"

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Bool = eslapi::TUVO_PARAM_BOOL;

// The names must match the strings the HostBridgeComponent constructor looks up, and the subnet's
// default repeats the fallback given there. The first number of a row is its position in the
// table.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "interfaceName", Text, "Host Interface", 0, 0, 0, 0, ""},
    {1, "userNetworking", Bool, "Enable user-mode networking", 0, 0, 1, 0, ""},
    {2, "userNetSubnet", Text, "Virtual subnet for user-mode networking", 0, 0, 0, 0, "172.20.51.0/24"},
    {3, "userNetPorts", Text, "Listening ports to expose in user-mode networking", 0, 0, 0, 0, ""},
    {4, "userNetOptions", Text, "Control options for UserNet TCP/IP (for internal use only, please do not use)", 0, 0,
     0, 0, ""},
};

const ke::StaticDescription described({"HostBridge", "unreleased", "Host Socket Interface Component", "Peripheral"},
                                      parameters);

} // namespace

const ke::StaticDescription& HostBridgeComponentFactory::description() { return described; }

HostBridgeComponentFactory::HostBridgeComponentFactory(ke::Component* debugOwner) : debugOwner_(debugOwner)
{
    described.publish(*this);
}

ke::ComponentFactory* HostBridgeComponentFactory::create() { return new HostBridgeComponentFactory(nullptr); }

ke::ComponentFactory* HostBridgeComponentFactory::create(ke::Component* debugOwner)
{
    return new HostBridgeComponentFactory(debugOwner);
}

ke::ComponentBase* HostBridgeComponentFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                           const ke::Params& params)
{
    // The owner is kept as a plain pointer and used again in the bridge's destructor, so it must
    // outlive the bridges made here.
    return new HostBridgeComponent(name, context, params, debugOwner_);
}
