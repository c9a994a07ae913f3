// "Zic_H4": the host interrupt controller. Its input and output arrays are
// sized by NUM_SPIS and NUM_CPUS.
#include "platform/cpumodel/model_catalogue.h"
#include "platform/cpumodel/model_description.h"

namespace qorct {

namespace {

using K = ModelPortKind;

const ModelPort ports[] = {
    {"irqs", K::SignalInput, 0, "NUM_SPIS"},
    {"irqcpu", K::SignalOutput, 0, "NUM_CPUS"},
    {"fiqcpu", K::SignalOutput, 0, "NUM_CPUS"},
    {"virqcpu", K::SignalOutput, 0, "NUM_CPUS"},
    {"vfiqcpu", K::SignalOutput, 0, "NUM_CPUS"},
    {"cntpnsirq", K::SignalInput, 0, "NUM_CPUS"},
    {"cntpsirq", K::SignalInput, 0, "NUM_CPUS"},
    {"cntvirq", K::SignalInput, 0, "NUM_CPUS"},
    {"cnthpirq", K::SignalInput, 0, "NUM_CPUS"},
    {"reset_signal", K::SignalInput, 0, nullptr},
    {"cfgsdisable", K::SignalInput, 0, nullptr},
    {"pvbus_s", K::BusSlave, 0, nullptr},
    {nullptr, K::SignalInput, 0, nullptr},
};

const char portNumber[] = "Which ppiN port is used for this interface.";

} // namespace

const ModelDescription& zicH4Model()
{
    static const ModelDescription model(
        "Zic_H4", "Interrupt controller of the host cluster (inert)", "Peripheral", false,
        {
            intParameter(0, "NUM_CPUS", 1, 8, 1, "1", "number of interfaces to support"),
            intParameter(1, "NUM_SPIS", 0, 480, 224, "224", "number of interrupt pins"),
            intParameter(2, "interface0.core_id", 0, 15, 0, "0", "The core id of interface0 in the cluster"),
            intParameter(3, "interface0.inout_port_number_to_use", 0, 7, 0, "0", portNumber),
            intParameter(4, "interface1.cluster_id", 0, 15, 0, "0",
                         "The CLUSTERID of the core you want to appear as interface1 in the VZIC."),
            intParameter(5, "interface1.core_id", 0, 15, 0, "0", "The core id of interface1 in the cluster"),
            intParameter(6, "interface1.inout_port_number_to_use", 0, 7, 1, "1", portNumber),
            intParameter(7, "interface2.cluster_id", 0, 15, 0, "0",
                         "The CLUSTERID of the interface you want to appear as 'core0' in the VZIC."),
            intParameter(8, "interface2.core_id", 0, 15, 0, "0", "The core id of 'core0' in the cluster"),
            intParameter(9, "interface2.inout_port_number_to_use", 0, 7, 2, "2", portNumber),
            intParameter(10, "interface3.cluster_id", 0, 15, 0, "0",
                         "The CLUSTERID of the interface you want to appear as interface3 in the VZIC."),
            intParameter(11, "interface3.core_id", 0, 15, 0, "0", "The core id of interface3 in the cluster"),
            intParameter(12, "interface3.inout_port_number_to_use", 0, 7, 3, "3", portNumber),
        },
        ports, nullptr);
    return model;
}

} // namespace qorct
