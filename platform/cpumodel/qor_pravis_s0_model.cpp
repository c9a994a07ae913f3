// "Qor_Pravis-S0": the secure-enclave processor. Its io_port_out and
// io_port_in are joined to each other by the enclave; both use the signal
// protocol.
#include "platform/cpumodel/model_catalogue.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

namespace {

using K = ModelPortKind;

const ModelPort ports[] = {
    {"clk_in", K::ClockInput, 0, nullptr},
    {"stclk", K::ClockInput, 0, nullptr},
    {"intisr", K::SignalInput, 32, nullptr},
    {"intnmi", K::SignalInput, 0, nullptr},
    {"sysreset", K::SignalInput, 0, nullptr},
    {"poreset", K::SignalInput, 0, nullptr},
    {"sysresetreq", K::SignalOutput, 0, nullptr},
    {"io_port_in", K::SignalInput, 0, nullptr},
    {"io_port_out", K::SignalOutput, 0, nullptr},
    {"pvbus_m", K::BusMaster, 0, nullptr},
    {"ticks", K::InstructionCounter, 0, nullptr},
    {nullptr, K::SignalInput, 0, nullptr},
};

} // namespace

const ModelDescription& qorPravisS0Model()
{
    static const ModelDescription model(
        "QorPravisS0PlusCT", "Pravis-S0 processor (executes no instructions)", "Core", true,
        {
            intParameter(0, "NUM_MPU_REGION", 0, 8, 0, "0x0", "Number of MPU regions"),
            boolParameter(1, "WIC", true, false, "Include support for WIC-mode deep sleep"),
            boolParameter(2, "VTOR", true, false, ""),
        },
        ports, nullptr);
    return model;
}

} // namespace qorct
