#include "gen/onchip/component_labeller.h"

#include "framework/debug_table.h"
#include "gen/board/board_component_factory.h"
#include "gen/debug_adaptor_rows.h"

namespace IoT_Velmora_NMS {

const ke::DebugParameterRow Component__Labeller::parameterRows[] = {
    {0x10000028, "label", ke::parameterMember<&Component__Labeller::label_>(),
     "The label to apply to all transactions flowing through the labeller", 0, "0", 0, 65535, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Labeller::debugTable = {"Labeller", nullptr, parameterRows, nullptr};

Component__Labeller::Component__Labeller(const char* name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &debugTable),
      label_(static_cast<uint32_t>(params.getIntInRange("label", 0, 0, 65535)))
{
    setDebugAdaptorSettings(Component__Labeller_TUVO);
    takeParameterDescriptions(&Labeller_GetFactory);
    publishPorts(externalPorts(ports_).data());
    // A pass-through node: what the processor sends on pvbus_s leaves on
    // pvbus_m as it came.
    ports_.pvbus_s.connect(ports_.pvbus_m);
    applyParameterValues();
}

Component__Labeller::~Component__Labeller() = default;

ke::ComponentFactory* Labeller_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = boardTargetInfo("Labeller");
    return newBoardFactory<Component__Labeller>(info, Component__Labeller::debugTable, nullptr);
}

} // namespace IoT_Velmora_NMS
