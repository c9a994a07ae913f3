#include "gen/system/component_wide_or_gate.h"

#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "host/build_version.h"

#include <cstdio>
#include <new>

namespace IoT_Velmora_NMS {

namespace {

const char* stateText(ke::Signal::State state) { return state == ke::Signal::Set ? "Set" : "Clear"; }

// Generated behaviours read 0 as Set and every other value as Clear.
ke::Signal::State normalised(ke::Signal::State state) { return state == ke::Signal::Set ? ke::Signal::Set : ke::Signal::Clear; }

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows = generatedProperties(
        {"WideOrGate", "Other", "Or Gate with up to 8 inputs", ke::documentationFileText, "unreleased", nullptr});
    return rows;
}

const eslapi::TUVOTargetInfo_t& target()
{
    static const eslapi::TUVOTargetInfo_t info(0, "WideOrGate", "", "unreleased", "Or Gate with up to 8 inputs",
                                               "Other", 1, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

// Above this level every call is traced.
constexpr uint32_t traceLevel = 3;

} // namespace

const ke::DebugParameterRow Component__WideOrGate::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Component__WideOrGate::diagnostics_>(), "Diagnostics", 0, "0", 0,
     4, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__WideOrGate::debugTable = {"WideOrGate", nullptr, parameterRows, nullptr};

Component__WideOrGate::Component__WideOrGate(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      outputState_(ke::Signal::Clear),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4))),
      traceName_(ke::getRelativeHierarchicalName(*this))
{
    setDebugAdaptorSettings(Component__WideOrGate_TUVO);
    for (ke::Signal::State& s : inputState_)
        s = ke::Signal::Clear;
    takeParameterDescriptions(&WideOrGate_GetFactory);
    for (int i = 0; i < 8; ++i)
        ports_.input[i].setValue.bindWithIndex<&Component__WideOrGate::setvalue>(i, this);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__WideOrGate::~Component__WideOrGate() = default;

void Component__WideOrGate::onInit()
{
    for (ke::Signal::State& s : inputState_)
        s = ke::Signal::Clear;
    outputState_ = ke::Signal::Clear;
}

void Component__WideOrGate::setvalue(int index, ke::Signal::State state)
{
    state = normalised(state);
    const bool trace = diagnostics_ > traceLevel;
    if (trace)
        std::printf("%s::setvalue(%d,%s)\n", traceName_.c_str(), index, stateText(state));
    if (index < 0 || index > 7 || state == inputState_[index])
        return;
    inputState_[index] = state;
    const ke::Signal::State result = calculate();
    if (result == outputState_)
        return;
    outputState_ = result;
    if (ports_.output.setValue.isUnbound())
        return;
    if (trace)
        std::printf("%s returning %s\n", traceName_.c_str(), stateText(outputState_));
    ports_.output.setValue(outputState_);
}

ke::Signal::State Component__WideOrGate::calculate()
{
    const bool trace = diagnostics_ > traceLevel;
    ke::Signal::State result = ke::Signal::Clear;
    for (int i = 0; i < 8; ++i) {
        if (ports_.input[i].setValue.isUnbound())
            break;
        if (trace)
            std::printf("%s using input %d which is %s\n", traceName_.c_str(), i,
                        inputState_[i] == ke::Signal::Set ? "set" : "clear");
        if (inputState_[i] == ke::Signal::Set) {
            result = ke::Signal::Set;
            break;
        }
    }
    if (trace)
        std::printf("%s calculation returned %s\n", traceName_.c_str(), stateText(result));
    return result;
}

ke::ComponentFactory* WideOrGate_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__WideOrGate>(target(), Component__WideOrGate::debugTable);
}

} // namespace IoT_Velmora_NMS
