#pragma once
// The prototyping board: memories, clocks and devices behind one bus
// decoder. Its own logic is small: the flash and SRAM windows its mappers
// ask about, the card-present input and the values it fixes for its
// children.

#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/signal.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
}
namespace pv {
class RemapRequest;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Quarn_Board_GetFactory();

class Component__Quarn_Board : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBusMapperControl_03 mapper_control0;
        PVBusMapperControl_03 mapper_control1;
        StateSignal_03 state_signal;
        ClockSignal_03 master_clock;
        ClockSignal_03 S32KCLK;
        ClockSignal_03 REFCLK;
        ClockSignal_03 C0INCLK_OUT;
        ClockSignal_03 clk50Hz;
        Signal_03 watchdog_reset_out;
        Signal_03 reset_in;
        PVBus_03 pvbus_s;
        KeyboardStatus_03 keyboard;
        Signal_03 smsc_91c111_intr;
        Signal_03 mci_intr;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{masterPort("master_clock", ports.master_clock),
                 masterPort("S32KCLK", ports.S32KCLK),
                 masterPort("REFCLK", ports.REFCLK),
                 masterPort("C0INCLK_OUT", ports.C0INCLK_OUT),
                 masterPort("clk50Hz", ports.clk50Hz),
                 masterPort("watchdog_reset_out", ports.watchdog_reset_out),
                 slavePort("reset_in", ports.reset_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 slavePort("keyboard", ports.keyboard),
                 masterPort("smsc_91c111_intr", ports.smsc_91c111_intr),
                 masterPort("mci_intr", ports.mci_intr),
                 PortEntry()}};
    }
    // The unpublished ports the wiring reaches by name.
    static std::array<PortEntry, 4> internalPorts(Ports& ports)
    {
        return {{slavePort("flash_remap_control", ports.mapper_control0),
                 slavePort("sram_remap_control", ports.mapper_control1),
                 slavePort("mmc_present_in", ports.state_signal),
                 PortEntry()}};
    }

    Component__Quarn_Board(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Quarn_Board() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }
    bool isCardPresent() const { return mmc_present_; }

    // The mappers' questions: output 0 (the memory) for an address inside
    // the first xnvm_size (cvm_size) MiB of the window, else 0xFFFFFFFF.
    uint32_t flashRemap(pv::RemapRequest& request);
    uint32_t sramRemap(pv::RemapRequest& request);
    // The card-present input.
    void mmcPresent(ke::Signal::State state);

    static const ke::ChildEntry children[];
    static const Connection wiring[];
    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

private:
    uint32_t diagnostics_;
    uint32_t ref_clk_frequency_;
    uint32_t xnvm_size_;
    uint32_t cvm_size_;
    bool mmc_present_ = false;
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 4> internal_;
};

} // namespace IoT_Velmora_NMS
