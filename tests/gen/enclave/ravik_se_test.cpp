// The secure enclave built through its factory with the processor model
// library: the values its children receive, its description and debug
// view, its address maps and interrupt paths, and its reset behaviours.
#include "gen/enclave/component_ravik_se.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "framework/component_factory.h"
#include "framework/debug_table.h"
#include "framework/global_data.h"
#include "framework/instance_info.h"
#include "bus/bus_decoder.h"
#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "framework/ke_control_protocol.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"
#include "gen/system/component_ram_device.h"
#include "tests/gen/enclave/enclave_rig.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_SE;
using IoT_Velmora_NMS::Component__Ravik_SE_Chassis_CtrlRegs;
using IoT_Velmora_NMS::Component__Ravik_SE_Interrupt_Collator;
using IoT_Velmora_NMS::Component__Ravik_SE_System_CtrlRegs;
using IoT_Velmora_NMS::Ravik_SE_GetFactory;
using enclavetest::Rig;
using hosttest::Log;

const uint32_t ok = 1;

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// What child `instance` was given, from the parameter log.
std::string given(const std::string& instance, const std::string& key)
{
    const ke::GlobalData::ParameterLog& log = ke::GlobalData::instance().parameterLog();
    for (const auto& entry : log) {
        const std::string& name = entry.first;
        const std::string suffix = ":" + instance;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            auto it = entry.second.find(key);
            return it == entry.second.end() ? "<absent>" : it->second;
        }
    }
    return "<absent>";
}

void logParameters()
{
    setenv("ZOLVAR_LOGPARAMS", "1", 1);
    setenv("ZOLVAR_LOGPARAMS_FILE", "/dev/null", 1);
}

struct Given {
    const char* child;
    const char* key;
    const char* value;
};

void expectGiven(const Given* begin, const Given* end)
{
    for (const Given* k = begin; k != end; ++k)
        EXPECT_EQ(k->value, given(k->child, k->key)) << k->child << "." << k->key;
}

TEST(RavikSE, DefaultsTheChildrenReceive)
{
    logParameters();
    Rig rig;
    const Given cases[] = {
        {"cpu", "NUM_MPU_REGION", "8"},
        {"cpu", "WIC", "0"},
        {"cpu", "VTOR", "1"},
        {"cpu_labeller", "label", "0"},
        {"clk32Mhz", "mul", "32000000"},
        {"clk32Mhz", "div", "1"},
        {"clk25khz", "mul", "25000"},
        {"SysCtrlRegs", "BootROM_config", "1"},
        {"SysCtrlRegs", "trustedSRAM_config", "4"},
        {"ChassisCtrlRegs", "HOST_CPUWAIT_WEN", "1"},
        {"uart0", "revision", "r1p5"},
        {"trustedBootROM", "size", "32768"},
        {"trustedSRAM", "size", "131072"},
        {"clockWatcher", "diagnostics", "0"},
        {"qelt", "default_pwr_dyn_en", "1"},
        {"qelt", "mem_ret", "2"},
        {"qelt", "revision", "r1p1"},
        {"secenc2ap_mailo_s", "NUM_CH", "32"},
        {"secenc2ap_mailo_ns", "NUM_CH", "32"},
        {"se_to_extsys0_mailo_s", "NUM_CH", "4"},
        {"se_to_extsys0_mailo_ns", "NUM_CH", "4"},
        {"se_to_extsys0_mailo_ns", "minor_revision", "1"},
        {"secenc2ap_mailo_s", "product_id", "118"},
        {"firewall", "NUM_FC", "1"},
        {"firewall", "PE_LVL", "0x1,0x2"},
        {"firewall", "MXRS", "0x15,0x20"},
        {"firewall", "BYPASS_IF_ST", "1"},
    };
    expectGiven(std::begin(cases), std::end(cases));

    Component__Ravik_SE& se = rig.se();
    EXPECT_EQ(1, se.BootROM_config);
    EXPECT_EQ(4, se.trustedSRAM_config);
    EXPECT_TRUE(se.SECENC_FW_BYPASS);
    EXPECT_TRUE(se.HOST_CPUWAIT_WEN);
    EXPECT_FALSE(se.monitor_clocks);
    auto& sys = rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs");
    EXPECT_EQ(1u, sys.BootROM_config);
    EXPECT_EQ(4u, sys.trustedSRAM_config);
    EXPECT_TRUE(rig.child<Component__Ravik_SE_Chassis_CtrlRegs>("ChassisCtrlRegs").HOST_CPUWAIT_WEN);
}

TEST(RavikSE, OwnValuesAreClampedAndFixedKeysReplaced)
{
    logParameters();
    Rig rig(with({{"BootROM_config", "7"},
                  {"trustedSRAM_config", "7"},
                  {"cpu.VTOR", "false"},
                  {"cpu.NUM_MPU_REGION", "2"},
                  {"firewall.NUM_FC", "5"},
                  {"firewall.CONFIG_FILE", "se_fw.json"},
                  {"uart0.revision", "r0p0"},
                  {"trustedSRAM.size", "0x1000"},
                  {"clk25khz.mul", "7"},
                  {"qelt.revision", "r9p9"},
                  {"SECENC_FW_BYPASS", "off"},
                  {"monitor_clocks", "yes"},
                  {"HOST_CPUWAIT_WEN", "false"}}));
    const Given cases[] = {
        {"cpu", "VTOR", "false"},
        {"cpu", "NUM_MPU_REGION", "8"},
        {"SysCtrlRegs", "BootROM_config", "3"},
        {"trustedBootROM", "size", "131072"},
        {"trustedSRAM", "size", "1048576"},
        {"firewall", "NUM_FC", "1"},
        {"firewall", "CONFIG_FILE", "se_fw.json"},
        {"uart0", "revision", "r1p5"},
        {"clk25khz", "mul", "25000"},
        {"qelt", "revision", "r1p1"},
        // The component rule for booleans: only "false", "0" and "" are false.
        {"firewall", "BYPASS_IF_ST", "1"},
        {"clockWatcher", "diagnostics", "1"},
        {"ChassisCtrlRegs", "HOST_CPUWAIT_WEN", "0"},
    };
    expectGiven(std::begin(cases), std::end(cases));
    EXPECT_EQ(3, rig.se().BootROM_config);
    EXPECT_EQ(3u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
    EXPECT_EQ(1048576u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

TEST(RavikSE, BootRomConfigFourReachesTheRegistersAsThree)
{
    Rig rig(with({{"BootROM_config", "4"}}));
    EXPECT_EQ(3u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
}

} // namespace

namespace {

TEST(RavikSE, TheFlashHoldsItsMinimumWhateverItIsAskedFor)
{
    for (const char* config : {"0", "1", "3"}) {
        Rig rig(with({{"BootROM_config", config}}));
        EXPECT_EQ(0x40000u, rig.child<IoT_Velmora_NMS::Component__IntelStrataFlashJ3>("trustedBootROM").getSize())
            << config;
    }
    Rig rig;
    EXPECT_EQ(131072u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

} // namespace

namespace {

// Where `decoder` sends `address`: the target offset, or -1 when unmapped.
int64_t routed(Rig& rig, const char* decoder, uint64_t address)
{
    auto& d = rig.child<pv::BusDecoder>(decoder);
    const pv::BusDecoder::BusMapping* m = d.lookup(address);
    if (m == nullptr || !m->covers(address))
        return -1;
    return static_cast<int64_t>(m->targetBase + (address - m->base) % m->size);
}

TEST(RavikSE, AddressMaps)
{
    Rig rig;
    struct Case {
        const char* decoder;
        uint64_t address;
        int64_t offset;
    };
    const Case cases[] = {
        {"ahbdecoder", 0x50002000, -1},          {"ahbdecoder", 0x50007000, -1},
        {"ahbdecoder", 0x50014000, -1},          {"ahbdecoder", 0x50091000, -1},
        {"ahbdecoder", 0xE0000000, -1},          {"ahbdecoder", 0xFFFFFFFF, -1},
        {"ahbdecoder", 0x50004010, 0x50004010},  {"ahbdecoder", 0x50013FFC, 0x50013FFC},
        {"ahbdecoder", 0x5008D010, 0x10},        {"ahbdecoder", 0x0001FFFF, 0x1FFFF},
        {"ahbdecoder", 0x00020000, -1},          {"ahbdecoder", 0x300FFFFF, 0xFFFFF},
        {"ahbdecoder", 0x30100000, -1},          {"ahbdecoder", 0x50200010, 0x10},
        {"ahbdecoder", 0x60000000, 0x60000000},  {"ahbdecoder", 0xDFFFFFFF, 0xDFFFFFFF},
        {"mailobus_decoder", 0x1B820000, -1},    {"mailobus_decoder", 0x1B81FFFC, 0xFFFC},
        {"mailobus_decoder", 0x40140000, 0},     {"mailobus_decoder", 0x40160FFC, 0xFFC},
        {"mailobus_decoder", 0x40150000, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.offset, routed(rig, k.decoder, k.address)) << k.decoder << " 0x" << std::hex << k.address;
}

TEST(RavikSE, TheProcessorReadsTheBlocksThroughItsDecoder)
{
    Rig rig;
    rig.host().init();
    rig.host().reset();
    struct Case {
        uint64_t address;
        uint32_t status;
        uint64_t value;
    };
    const Case cases[] = {
        {0x500800F8, ok, 0x00800020}, {0x50090FE8, ok, 0x34}, {0x50000FE0, ok, 0x22}, {0x5008EFE0, ok, 0x77},
        {0x50080FE0, ok, 0x73},       {0x5008D010, ok, 0},    {0x50002000, 2, 0},     {0x50091000, 2, 0},
        {0xE0000000, 2, 0},
    };
    for (const Case& k : cases) {
        const hosttest::Access a = rig.read(k.address);
        EXPECT_EQ(k.status, a.status) << std::hex << k.address;
        EXPECT_EQ(k.value, a.value) << std::hex << k.address;
    }
    // The SRAM window is 1 MiB over a 128 KiB device, which wraps.
    EXPECT_EQ(ok, rig.write(0x300FFFFF, 0x5A, 1));
    EXPECT_EQ(0x5Au, rig.read(0x3001FFFF, 1).value);
    EXPECT_EQ(2u, rig.read(0x30100000, 1).status);
    // The host and the external system share the receiver frames' map.
    EXPECT_EQ(ok, rig.host().read(0x40140000).status);
    EXPECT_EQ(2u, rig.host().read(0x1B820000).status);
}

// A byte of a memory read by a master of its own.
uint32_t readByte(ke::ComponentBase& memory, uint64_t address)
{
    pv::pvbusmaster_t master;
    master.init(0, "probe", nullptr, nullptr);
    master.connect(*memory.findPort("pvbus"));
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    uint8_t data[8] = {};
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = 0;
    descriptor.data = data;
    master.read(attributes, head, address, descriptor);
    master.disconnect(*memory.findPort("pvbus"));
    return data[0];
}

TEST(RavikSE, AccessesLeaveForTheHostAtTheirOwnAddress)
{
    Rig rig;
    ke::ComponentFactory* factory = IoT_Velmora_NMS::RAMDevice_GetFactory();
    ke::Params size;
    size["size"] = "0";
    std::unique_ptr<ke::ComponentBase> host(factory->instantiate("top:hostmem", nullptr, size));
    std::unique_ptr<ke::ComponentBase> access(factory->instantiate("top:hostaccess", nullptr, size));
    factory->release();
    for (ke::ComponentBase* memory : {host.get(), access.get()}) {
        ke::KEControlProtocol control;
        control.connect(*memory->findPort("$control"));
        control.init();
        control.disconnect(*memory->findPort("$control"));
    }
    rig.se().findPort("se_to_host_pvbus_m")->connect(*host->findPort("pvbus"));
    rig.se().findPort("se_to_host_access_pvbus_m")->connect(*access->findPort("pvbus"));

    EXPECT_EQ(ok, rig.write(0x50004010, 0xA5, 1));
    EXPECT_EQ(0xA5u, rig.read(0x50004010, 1).value);
    EXPECT_EQ(ok, rig.write(0x60000004, 0x3C, 1)) << "through firewall component 1";
    EXPECT_EQ(0x3Cu, rig.read(0x60000004, 1).value);
    EXPECT_EQ(0x3Cu, readByte(*access, 0x60000004));
    EXPECT_EQ(0xA5u, readByte(*host, 0x50004010)) << "not at 0x10";
    EXPECT_NE(0xA5u, readByte(*host, 0x10)) << "0x10 keeps the fill";
    rig.se().findPort("se_to_host_pvbus_m")->disconnect(*host->findPort("pvbus"));
    rig.se().findPort("se_to_host_access_pvbus_m")->disconnect(*access->findPort("pvbus"));
}

TEST(RavikSE, ExternalInterruptsReachTheChassisAndTheCollator)
{
    Rig rig;
    rig.host().init();
    rig.host().reset();
    rig.probe("output", "interrupt_collator");
    rig.drive("ext_interrupts[5]", ke::Signal::Set);
    EXPECT_EQ(0x20u, rig.read(0x5008E010).value);
    EXPECT_EQ((Log{"interrupt_collator.output Set"}), rig.take());
    rig.drive("ext_interrupts[5]", ke::Signal::Clear);
    EXPECT_EQ((Log{"interrupt_collator.output Clear"}), rig.take());

    // Input 64 has two sources: the enclave's line and the Mailo unit's
    // sender interrupt; the last level wins.
    rig.drive("ext_interrupts[64]", ke::Signal::Set);
    EXPECT_EQ(0x1u, rig.read(0x5008E018).value);
    auto* unit = rig.se().findChild("se_to_extsys0_mailo_s");
    ASSERT_NE(nullptr, unit);
    auto* line = dynamic_cast<ke::Signal*>(unit->lookupPort("snd_combined_irq"));
    ASSERT_NE(nullptr, line);
    line->setValue(ke::Signal::Clear);
    EXPECT_EQ(0x0u, rig.read(0x5008E018).value);
    line->setValue(ke::Signal::Set);
    EXPECT_EQ(0x1u, rig.read(0x5008E018).value);
    rig.drive("extsys0_to_se_mailo1_intr_rec_s", ke::Signal::Set);
    EXPECT_EQ(0x9u, rig.read(0x5008E018).value) << "input 67";
}

TEST(RavikSE, WiringTableCounts)
{
    uint32_t connections = 0;
    std::map<std::string, int> ranges;
    for (const KelvorComponent::Connection* c = Component__Ravik_SE::wiring; c->source != nullptr; ++c) {
        if (c->range)
            ++ranges[c->source];
        else
            connections += c->count;
    }
    EXPECT_EQ(20, ranges["ahbdecoder"]);
    EXPECT_EQ(4, ranges["mailobus_decoder"]);
    EXPECT_EQ(340u, connections);
}

} // namespace
