#pragma once
// A device for the device side of a P-Channel that accepts every request:
// it keeps the last PSTATE, traces each request as a static transition
// from the previous one (from any unit: one history for all of them) and,
// with `diagnostics` not 0, reports it in an INFO message. The PSTATE is
// named as a whole, so one with operating bits reads "<unknown>". It never
// reports activity back, so its dynamic trace is listed but never fires.

#include <cstdint>
#include <memory>
#include <string>

#include "components/power/pchannel_power_mode.h"
#include "framework/component.h"
#include "framework/debug/tuvo_interface.h"
#include "framework/pchannel.h"
#include "framework/trace/trace_source_t.h"

namespace ke {
class Params;

namespace pchannel {

class static_pchannel_power_trace_t : public trace_source_t<void (*)(power_mode_enum_t, power_mode_enum_t)> {
public:
    void declareFields() override;
};

class dynamic_pchannel_power_trace_t
    : public trace_source_t<void (*)(power_mode_enum_t, power_mode_enum_t, uint32_t)> {
public:
    void declareFields() override;
};

} // namespace pchannel
} // namespace ke

namespace PChannelListener_Component {

class PChannelListener_TUVO : public zv::TUVOInterface {
public:
    PChannelListener_TUVO(const std::string& name, ke::SimulationContext* context);
    ~PChannelListener_TUVO() override;
};

class PChannelListener : public ke::Component {
public:
    PChannelListener(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~PChannelListener() override;

    // The prequest behaviour: always accepted (0).
    ke::PChannel::presp_t onPRequest(uint32_t pstate);

    uint32_t lastPState() const { return lastPState_; }
    PChannelListener_TUVO& debugView() { return *debugView_; }
    uint32_t diagnostics() const { return diagnostics_; }

private:
    void registerTraceSources();

    std::string constructedName_;
    std::unique_ptr<PChannelListener_TUVO> debugView_;

public:
    ke::pchannel::static_pchannel_power_trace_t staticTrace;
    ke::pchannel::dynamic_pchannel_power_trace_t dynamicTrace;

private:
    uint32_t lastPState_ = 0;
    uint32_t diagnostics_ = 0;

public:
    ke::PChannel dev_pchannel_s;
};

} // namespace PChannelListener_Component
