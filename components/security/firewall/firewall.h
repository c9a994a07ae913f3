#pragma once
// The firewall: up to 32 bus paths, path n entering at pvbus_component_s[n],
// passing BusLogger<n> and BusMapper<n>, whose routing decisions firewall
// component n answers, and leaving at pvbus_component_m[n]; a 2 MiB
// programming interface (the firewall-wide bank and FC 0 in the first
// 64 KiB, FC n's window at n * 0x10000); the reset and lockdown inputs and
// the interrupt and tamper outputs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "bus/device.h"
#include "components/security/firewall/firewall_component.h"
#include "components/security/firewall/firewall_register_bank.h"
#include "components/security/firewall/firewall_trace.h"
#include "components/security/firewall/region_parser_base.h"
#include "framework/component.h"
#include "framework/signal.h"
#include "host/named_file_uses.h"

namespace ke {
class Params;
class SimulationContext;
} // namespace ke

namespace pv {
class ReadTransaction;
class WriteTransaction;
} // namespace pv

namespace Firewall_ns {

class Firewall_TUVO;

class Firewall : public ke::Component {
public:
    static constexpr uint32_t componentCount = 32;
    static constexpr uint64_t windowSize = 0x200000;

    Firewall(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~Firewall() override;

    // The debug view's accesses: no width test; found is false outside
    // every window.
    bool readRegister(uint32_t offset, bool secure, uint32_t& value);
    bool writeRegister(uint32_t offset, bool secure, uint32_t value);

    FirewallComponent_ns::FirewallComponent& component(uint32_t n) { return *components_.at(n); }
    FirewallRegisterBank& bank() { return *bank_; }
    FirewallTrace& trace() { return trace_; }
    Firewall_TUVO& debugView() { return *debug_; }

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void setReset(ke::Signal::State state);
    void setLockdown(ke::Signal::State state);
    void populateDebugMap(TUVOMap& map, const std::string& prefix) { populateTUVOMap(map, prefix); }
    // The errors of construction (the region file's, the parameters') wait
    // for init: only then do they reach the system's handler. Any still held
    // at destruction (a run that never started) are printed, and counted
    // there as well (ke::printMessage). Warnings are sent at once.
    void init();
    void sendHeldMessages();

    // The FC of the window that holds `address` above the first 64 KiB.
    FirewallComponent_ns::FirewallComponent* windowOf(uint64_t address);
    // The first 64 KiB: FC 0's read OR the bank's, both always run.
    uint32_t readFirst(uint32_t offset, bool secure);
    bool writeFirst(uint32_t offset, uint32_t value, bool secure);

    ke::Signal reset_signal;
    ke::Signal lockdown;
    ke::Signal irq_signal;
    ke::Signal irq_signal_tamper;
    pv::Bus pvbus_program_iface;
    pv::Device device_;
    pv::Bus pvbus_component_s[componentCount];
    pv::Bus pvbus_component_m[componentCount];
    RegionParser_ns::RegionParserBase regionFile_;
    // The region file read, as an input of the run: no output may name it.
    zv::NamedFileUse regionFileUse_;
    std::vector<std::unique_ptr<FirewallComponent_ns::FirewallComponent>> components_;
    std::unique_ptr<FirewallRegisterBank> bank_;
    std::unique_ptr<Firewall_TUVO> debug_;
    FirewallTrace trace_;
    struct HeldMessage {
        std::string text;
        int severity;
    };
    std::vector<HeldMessage> heldMessages_;
    bool holdingMessages_ = true;
};

} // namespace Firewall_ns
