#include "components/power/pchannel_listener_factory.h"

#include "components/power/pchannel_listener.h"
#include "framework/static_description.h"

namespace PChannelListener_Component {

namespace {

const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "diagnostics", eslapi::TUVO_PARAM_INT, "Diagnostics.", 0, 0, 4, 0, ""},
};

const ke::StaticDescription described({"PChannelListener", "unreleased",
                                       "Provides a dummy PChannel device to accept all request", "Peripheral"},
                                      parameters);

} // namespace

const ke::StaticDescription& PChannelListenerFactory::description() { return described; }

PChannelListenerFactory::PChannelListenerFactory() { described.publish(*this); }

ke::ComponentFactory* PChannelListenerFactory::create() { return new PChannelListenerFactory(); }

ke::ComponentBase* PChannelListenerFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                        const ke::Params& params)
{
    return new PChannelListener(name, context, params);
}

} // namespace PChannelListener_Component
