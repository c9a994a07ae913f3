#include "components/power/pchannel_listener.h"

#include <cstdio>

#include "framework/params.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_target_features.h"

namespace ke {
namespace pchannel {

namespace {
typedef trace_source_details::enum_table Field;
} // namespace

void static_pchannel_power_trace_t::declareFields()
{
    declareDefaults("PSTATE_STATIC_POWER_TRANSITION", "Trace Static power mode transitions on PChannel");
    declareSignatureFields({"OLD_STATE", "NEW_STATE"},
                           {Field("POWER mode before the transition"), Field("POWER mode after the transition")});
}

void dynamic_pchannel_power_trace_t::declareFields()
{
    declareDefaults("PSTATE_PACTIVE_POWER_TRANSITION", "Trace pactive and power mode transitions on PChannel");
    declareSignatureFields({"OLD_STATE", "NEW_STATE", "DEVPACTIVE"},
                           {Field("Power mode before the transition"), Field("Power mode after the transition"),
                            Field("Integer representation of DEVPACTIVE[] signals")});
}

} // namespace pchannel
} // namespace ke

namespace PChannelListener_Component {

namespace {
const char* const typeName = "PChannelListener";
} // namespace

PChannelListener_TUVO::PChannelListener_TUVO(const std::string& name, ke::SimulationContext* context)
    : zv::TUVOInterface(name, context)
{
    eslapi::TUVOTargetFeatures_t::copyText(targetFeatures.targetName, typeName);
}

PChannelListener_TUVO::~PChannelListener_TUVO() = default;

PChannelListener::PChannelListener(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context), constructedName_(name)
{
    debugView_.reset(new PChannelListener_TUVO(typeName, context));
    addTUVOInterface("", debugView_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
    diagnostics_ = 0;
    params["diagnostics"].getUInt32(diagnostics_);
    publishPeerPort("dev_pchannel_s", &dev_pchannel_s);
    dev_pchannel_s.prequest.bind<&PChannelListener::onPRequest>(this);
    registerTraceSources();
}

PChannelListener::~PChannelListener()
{
    removeTUVOInterface("");
    debugView_.reset();
}

void PChannelListener::registerTraceSources()
{
    lastPState_ = ke::pchannel::OFF;
    ke::ComponentTrace& trace = debugView_->getComponentTrace();
    staticTrace.declareFields();
    trace.registerEventSource(&staticTrace);
    dynamicTrace.declareFields();
    trace.registerEventSource(&dynamicTrace);
}

ke::PChannel::presp_t PChannelListener::onPRequest(uint32_t pstate)
{
    const uint32_t old = lastPState_;
    lastPState_ = pstate;
    if (diagnostics_ != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", pstate);
        message(constructedName_ + ": Got PREQ with PSTATE: 0x" + hex + ": " + ke::pchannel::powerModeName(pstate) +
                    " - Executing Static transition\n",
                Info);
    }
    staticTrace.fire(static_cast<ke::pchannel::power_mode_enum_t>(old),
                     static_cast<ke::pchannel::power_mode_enum_t>(pstate));
    return 0;
}

} // namespace PChannelListener_Component
