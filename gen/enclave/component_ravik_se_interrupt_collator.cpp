#include "gen/enclave/component_ravik_se_interrupt_collator.h"

#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"

#include <iostream>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_SE_Interrupt_Collator Collator;

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Collator::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false,
     false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Ravik_SE_Interrupt_Collator", nullptr, parameterRows, nullptr};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SE_Interrupt_Collator", "Other",
                             "Ravik SE Interrupt Collator - Or Gate with up to 128 inputs", "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SE_Interrupt_Collator", "", "unreleased",
                                               "Ravik SE Interrupt Collator - Or Gate with up to 128 inputs", "Other",
                                               1, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

// The words the trace lines use for a state.
const char* stateWord(uint32_t state) { return state == ke::Signal::Set ? "Set" : "Clear"; }
const char* lowerStateWord(uint32_t state) { return state == ke::Signal::Set ? "set" : "clear"; }

} // namespace

Component__Ravik_SE_Interrupt_Collator::Component__Ravik_SE_Interrupt_Collator(const char* name,
                                                                               ke::SimulationContext* context,
                                                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_SE_Interrupt_Collator_TUVO);
    takeParameterDescriptions(&Ravik_SE_Interrupt_Collator_GetFactory);
    clearStates();
    for (int i = 0; i < inputCount; ++i)
        ports_.input[i].setValue.bindWithIndex<&Collator::setvalue>(i, this);
    publishPorts(externalPorts(ports_).data());
    applyParameterValues();
}

Component__Ravik_SE_Interrupt_Collator::~Component__Ravik_SE_Interrupt_Collator() = default;

void Component__Ravik_SE_Interrupt_Collator::clearStates()
{
    for (uint32_t& state : inputStates)
        state = ke::Signal::Clear;
    outputState = ke::Signal::Clear;
}

void Component__Ravik_SE_Interrupt_Collator::setvalue(int index, ke::Signal::State state)
{
    const bool trace = diagnostics > 3;
    if (trace)
        std::cout << "Ravik_SE_Interrupt_Collator::setvalue(" << index << "," << stateWord(state) << ")\n";
    if (inputStates[index] == static_cast<uint32_t>(state))
        return;
    inputStates[index] = static_cast<uint32_t>(state);
    uint32_t result = ke::Signal::Clear;
    for (int i = 0; i < inputCount; ++i) {
        if (trace)
            std::cout << "Ravik_SE_Interrupt_Collator using input " << i << " which is "
                      << lowerStateWord(inputStates[i]) << "\n";
        if (inputStates[i] == ke::Signal::Set) {
            result = ke::Signal::Set;
            break;
        }
    }
    if (trace)
        std::cout << "Ravik_SE_Interrupt_Collator calculation returned " << stateWord(result) << "\n";
    if (result == outputState)
        return;
    outputState = result;
    if (ports_.output.setValue.isUnbound())
        return;
    if (trace)
        std::cout << "Ravik_SE_Interrupt_Collator returning " << stateWord(result) << "\n";
    ports_.output.setValue(static_cast<ke::Signal::State>(result));
}

// States cleared without driving the output; reset keeps them.
void Component__Ravik_SE_Interrupt_Collator::onInit() { clearStates(); }

ke::ComponentFactory* Ravik_SE_Interrupt_Collator_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_SE_Interrupt_Collator>(targetInfo(), debugTable);
}

} // namespace IoT_Velmora_NMS
