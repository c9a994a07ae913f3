// "Qor_Pravis-H1x4": the four-core host processor cluster, with its cores
// cpu0 to cpu3 as children (their parameters are the cluster's "cpuN."
// parameters).
#include "platform/cpumodel/model_catalogue.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

namespace {

using K = ModelPortKind;

const ModelDescription& coreModel()
{
    static const ModelDescription model(
        "QorPravisH1CT", "Pravis-H1 core of the host cluster (executes no instructions)", "Core", true,
        {
            intParameter(0, "semihosting-heap_base", 0, 0xFFFFFFFF, 0x80080000, "0x80080000", ""),
            intParameter(1, "semihosting-heap_limit", 0, 0xFFFFFFFF, 0x80180000, "0x80180000", ""),
            intParameter(2, "semihosting-stack_base", 0, 0xFFFFFFFF, 0x80380000, "0x80380000", ""),
            intParameter(3, "semihosting-stack_limit", 0, 0xFFFFFFFF, 0x80280000, "0x80280000", ""),
        },
        nullptr, nullptr);
    return model;
}

ke::ComponentFactory* getCoreFactory()
{
    return makeModelComponentFactory(coreModel());
}

const ke::GeneratedChildFactory cores[] = {
    {"cpu0", &getCoreFactory, nullptr},
    {"cpu1", &getCoreFactory, nullptr},
    {"cpu2", &getCoreFactory, nullptr},
    {"cpu3", &getCoreFactory, nullptr},
    {nullptr, nullptr, nullptr},
};

const ModelPort ports[] = {
    {"clk_in", K::ClockInput, 0, nullptr},
    {"cntvalueb", K::CounterInput, 0, nullptr},
    {"ticks", K::InstructionCounter, 4, nullptr},
    {"reset", K::SignalInput, 4, nullptr},
    {"cpuporeset", K::SignalInput, 4, nullptr},
    {"event", K::SignalInput, 0, nullptr},
    {"irq", K::SignalInput, 4, nullptr},
    {"fiq", K::SignalInput, 4, nullptr},
    {"virq", K::SignalInput, 4, nullptr},
    {"vfiq", K::SignalInput, 4, nullptr},
    {"CNTPNSIRQ", K::SignalOutput, 4, nullptr},
    {"CNTPSIRQ", K::SignalOutput, 4, nullptr},
    {"CNTVIRQ", K::SignalOutput, 4, nullptr},
    {"CNTHPIRQ", K::SignalOutput, 4, nullptr},
    {"cryptodisable", K::SignalInput, 4, nullptr},
    {"cfgend", K::SignalInput, 4, nullptr},
    {"vinithi", K::SignalInput, 4, nullptr},
    {"cfgte", K::SignalInput, 4, nullptr},
    {"cp15sdisable", K::SignalInput, 4, nullptr},
    {"pvbus_m0", K::BusMaster, 0, nullptr},
    {"presetdbg", K::SignalInput, 0, nullptr},
    {"l2reset", K::SignalInput, 0, nullptr},
    {nullptr, K::SignalInput, 0, nullptr},
};

} // namespace

const ModelDescription& qorPravisH1x4Model()
{
    static const ModelDescription model(
        "QorPravisH1x4CT", "Pravis-H1 cluster of four cores (executes no instructions)", "Cluster", false,
        {
            intParameter(0, "CLUSTER_ID", 0, 0xFFFF, 0, "0", ""),
            boolParameter(1, "ZICDISABLE", true, false, ""),
            boolParameter(2, "dcache-state_modelled", false, true, ""),
            boolParameter(3, "icache-state_modelled", false, true, ""),
        },
        ports, cores);
    return model;
}

} // namespace qorct
