// "Qor_Pravis-E3": the external-system processor.
#include "platform/cpumodel/model_catalogue.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

namespace {

using K = ModelPortKind;

const ModelPort ports[] = {
    {"clk_in", K::ClockInput, 0, nullptr},
    {"stclk", K::ClockInput, 0, nullptr},
    {"ticks", K::InstructionCounter, 0, nullptr},
    {"poreset", K::SignalInput, 0, nullptr},
    {"sysreset", K::SignalInput, 0, nullptr},
    {"pvbus_m", K::BusMaster, 0, nullptr},
    {"intisr", K::SignalInput, 240, nullptr},
    {"intnmi", K::SignalInput, 0, nullptr},
    {"event", K::SignalInput, 0, nullptr},
    {nullptr, K::SignalInput, 0, nullptr},
};

} // namespace

const ModelDescription& qorPravisE3Model()
{
    static const ModelDescription model(
        "QorPravisE3CT", "Pravis-E3 processor (executes no instructions)", "Core", true,
        {
            boolParameter(0, "WIC", true, false, "Include support for WIC-mode deep sleep"),
        },
        ports, nullptr);
    return model;
}

} // namespace qorct
