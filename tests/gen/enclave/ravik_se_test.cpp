// The secure enclave built through its factory with the processor model
// library: the values its children receive, its description and debug
// view, its address maps and interrupt paths, and its reset behaviours.
#include "gen/enclave/component_ravik_se.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Status of a completed access. An aborted one appears in the tests below as a plain 2.
const uint32_t ok = 1;

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

using hosttest::given;
using hosttest::logParameters;

// One expected parameter of one child. The value is compared as text, so it has to be spelled as
// the enclave passes it, for instance "131072" and not "0x20000".
struct Given {
    const char* child;
    const char* key;
    const char* value;
};

// Checks the half-open range from begin to end. A mismatch is reported with its child and key and
// the loop goes on, so one run shows every wrong row.
void expectGiven(const Given* begin, const Given* end)
{
    for (const Given* k = begin; k != end; ++k)
        EXPECT_EQ(k->value, given(k->child, k->key)) << k->child << "." << k->key;
}

TEST(RavikSE, DefaultsTheChildrenReceive)
{
    // Recording has to be on before the rig exists, because the children are handed their
    // parameters while the enclave is being constructed.
    logParameters();
    Rig rig;
    // The two sizes are derived from the enclave's own settings. The rows here and in the next
    // test fit 16 KiB << BootROM_config and 8 KiB << trustedSRAM_config: 1 gives 32768 and 4 gives
    // 131072.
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
    // The rows above check the text passed down; this checks the numbers the children made of it.
    auto& sys = rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs");
    EXPECT_EQ(1u, sys.BootROM_config);
    EXPECT_EQ(4u, sys.trustedSRAM_config);
    EXPECT_TRUE(rig.child<Component__Ravik_SE_Chassis_CtrlRegs>("ChassisCtrlRegs").HOST_CPUWAIT_WEN);
}

TEST(RavikSE, OwnValuesAreClampedAndFixedKeysReplaced)
{
    logParameters();
    // Three outcomes are mixed here. Free keys such as cpu.VTOR and firewall.CONFIG_FILE pass
    // through. Keys the enclave fixes, such as cpu.NUM_MPU_REGION and the revisions, lose the
    // value given. The enclave's own settings are limited and then translated: BootROM_config 7
    // becomes 3, hence a size of 16 KiB << 3 = 131072.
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
    // trustedSRAM_config 7 is within range and gives 8 KiB << 7 = 1048576. The device reports that
    // size, so the 0x1000 asked for directly had no effect.
    EXPECT_EQ(1048576u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

TEST(RavikSE, BootRomConfigFourReachesTheRegistersAsThree)
{
    // The register block by itself accepts 4, as its own test shows. The enclave's lower limit of
    // 3 is applied before the value is handed on.
    Rig rig(with({{"BootROM_config", "4"}}));
    EXPECT_EQ(3u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
}

} // namespace

namespace {

TEST(RavikSE, TheFlashHoldsItsMinimumWhateverItIsAskedFor)
{
    // These settings ask for 16, 32 and 128 KiB, yet the flash reports 256 KiB each time. The size
    // parameter and the size of the device can therefore differ for this child.
    for (const char* config : {"0", "1", "3"}) {
        Rig rig(with({{"BootROM_config", config}}));
        EXPECT_EQ(0x40000u, rig.child<IoT_Velmora_NMS::Component__IntelStrataFlashJ3>("trustedBootROM").getSize())
            << config;
    }
    Rig rig;
    // The RAM, in contrast, has exactly the size it was given.
    EXPECT_EQ(131072u, rig.child<IoT_Velmora_NMS::Component__RAMDevice>("trustedSRAM").getSize());
}

} // namespace

namespace {

// Where `decoder` sends `address`: the target offset, or -1 when unmapped.
int64_t routed(Rig& rig, const char* decoder, uint64_t address)
{
    auto& d = rig.child<pv::BusDecoder>(decoder);
    const pv::BusDecoder::BusMapping* m = d.lookup(address);
    // Finding an entry is not enough: it must also cover the address, or the address counts as
    // unmapped.
    if (m == nullptr || !m->covers(address))
        return -1;
    // The distance into the mapping, modulo its size, is added to the target base. That base
    // decides whether the receiver sees an offset or the full address: 0x5008D010 arrives as 0x10,
    // but 0x50004010 arrives unchanged.
    return static_cast<int64_t>(m->targetBase + (address - m->base) % m->size);
}

TEST(RavikSE, AddressMaps)
{
    // No init is needed: the maps are complete once the enclave is constructed.
    Rig rig;
    struct Case {
        const char* decoder;
        uint64_t address;
        int64_t offset;
    };
    // Many rows sit on the two sides of an edge: 0x0001FFFF is mapped and 0x00020000 is not,
    // likewise 0x300FFFFF and 0x30100000, or 0xDFFFFFFF and 0xE0000000. In the Mailo map
    // 0x40150000 lies in a hole between two mapped frames.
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
    rig.init();
    rig.reset();
    struct Case {
        uint64_t address;
        uint32_t status;
        uint64_t value;
    };
    // The first row is the build configuration word of SysCtrlRegs, offset 0x0F8 from 0x50080000,
    // read with the default settings. The rows with status 2 hit unmapped addresses and also
    // expect a value of 0.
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
    // The byte written at offset 0xFFFFF lands at 0xFFFFF mod 0x20000 = 0x1FFFF in the device, so
    // it is found again at 0x3001FFFF.
    EXPECT_EQ(0x5Au, rig.read(0x3001FFFF, 1).value);
    EXPECT_EQ(2u, rig.read(0x30100000, 1).status);
    // The host and the external system share the receiver frames' map.
    EXPECT_EQ(ok, rig.hostRead(0x40140000).status);
    EXPECT_EQ(2u, rig.hostRead(0x1B820000).status);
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
    // Size 0 selects a single byte. The result of the read is not looked at, and since data starts
    // zeroed, a read that delivers nothing returns 0.
    descriptor.accessSize = 0;
    descriptor.data = data;
    master.read(attributes, head, address, descriptor);
    // The master is a local object, so the memory's port has to let go of it before the function
    // returns.
    master.disconnect(*memory.findPort("pvbus"));
    return data[0];
}

TEST(RavikSE, AccessesLeaveForTheHostAtTheirOwnAddress)
{
    Rig rig;
    ke::ComponentFactory* factory = IoT_Velmora_NMS::RAMDevice_GetFactory();
    ke::Params size;
    // With size 0 the devices answer at addresses as high as 0x60000004 and keep 0x10 apart from
    // 0x50004010. A device that wrapped could make a wrong address look right.
    size["size"] = "0";
    std::unique_ptr<ke::ComponentBase> host(factory->instantiate("top:hostmem", nullptr, size));
    std::unique_ptr<ke::ComponentBase> access(factory->instantiate("top:hostaccess", nullptr, size));
    factory->release();
    // These memories are not children of the enclave, so the rig does not bring them up; the test
    // runs their init itself through the control port.
    for (ke::ComponentBase* memory : {host.get(), access.get()}) {
        ke::KEControlProtocol control;
        control.connect(*memory->findPort("$control"));
        control.init();
        control.disconnect(*memory->findPort("$control"));
    }
    // The enclave has two ways out to the host. 0x50004010 leaves through the first port and
    // 0x60000004 through the second, so separate memories show which one was taken.
    rig.se().findPort("se_to_host_pvbus_m")->connect(*host->findPort("pvbus"));
    rig.se().findPort("se_to_host_access_pvbus_m")->connect(*access->findPort("pvbus"));

    EXPECT_EQ(ok, rig.write(0x50004010, 0xA5, 1));
    EXPECT_EQ(0xA5u, rig.read(0x50004010, 1).value);
    EXPECT_EQ(ok, rig.write(0x60000004, 0x3C, 1)) << "through firewall component 1";
    EXPECT_EQ(0x3Cu, rig.read(0x60000004, 1).value);
    EXPECT_EQ(0x3Cu, readByte(*access, 0x60000004));
    // Reading the memory directly, past the enclave's decoder, shows the address that really went
    // out. Had the window's base been subtracted, the byte would be at 0x10.
    EXPECT_EQ(0xA5u, readByte(*host, 0x50004010)) << "not at 0x10";
    EXPECT_NE(0xA5u, readByte(*host, 0x10)) << "0x10 keeps the fill";
    // Both memories are declared after the rig and so are destroyed before it. The enclave's ports
    // must be detached while the memories still exist.
    rig.se().findPort("se_to_host_pvbus_m")->disconnect(*host->findPort("pvbus"));
    rig.se().findPort("se_to_host_access_pvbus_m")->disconnect(*access->findPort("pvbus"));
}

TEST(RavikSE, ExternalInterruptsReachTheChassisAndTheCollator)
{
    Rig rig;
    rig.init();
    rig.reset();
    // The probe is added after init and reset, so the log holds just what the interrupt lines
    // cause.
    rig.probe("output", "interrupt_collator");
    rig.drive("ext_interrupts[5]", ke::Signal::Set);
    // Input 5 is bit 5 of this word, 0x20. The same input also goes to the collator, whose output
    // follows it.
    EXPECT_EQ(0x20u, rig.read(0x5008E010).value);
    EXPECT_EQ((Log{"interrupt_collator.output Set"}), rig.take());
    rig.drive("ext_interrupts[5]", ke::Signal::Clear);
    EXPECT_EQ((Log{"interrupt_collator.output Clear"}), rig.take());

    // Input 64 has two sources: the enclave's line and the Mailo unit's
    // sender interrupt; the last level wins.
    rig.drive("ext_interrupts[64]", ke::Signal::Set);
    // Two words above 0x5008E010 the bits begin at input 64, so that input is bit 0 here.
    EXPECT_EQ(0x1u, rig.read(0x5008E018).value);
    auto* unit = rig.se().findChild("se_to_extsys0_mailo_s");
    ASSERT_NE(nullptr, unit);
    // The cast gives null if the port is missing or is not a signal, and the assertion then ends
    // the test before the line is used.
    auto* line = dynamic_cast<ke::Signal*>(unit->lookupPort("snd_combined_irq"));
    ASSERT_NE(nullptr, line);
    line->setValue(ke::Signal::Clear);
    EXPECT_EQ(0x0u, rig.read(0x5008E018).value);
    line->setValue(ke::Signal::Set);
    EXPECT_EQ(0x1u, rig.read(0x5008E018).value);
    rig.drive("extsys0_to_se_mailo1_intr_rec_s", ke::Signal::Set);
    // Input 67 is bit 67 - 64 = 3, so 0x8 joins the 0x1 still set for input 64.
    EXPECT_EQ(0x9u, rig.read(0x5008E018).value) << "input 67";
}

TEST(RavikSE, WiringTableCounts)
{
    uint32_t connections = 0;
    std::map<std::string, int> ranges;
    // The table ends at the row whose source is null. Range rows are address map entries and are
    // counted per decoder; another row can stand for several connections, so its count is added
    // instead of one.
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

namespace {

TEST(RavikSE, Description)
{
    ke::ComponentFactory* factory = Ravik_SE_GetFactory();
    const uint32_t n = factory->getInstanceInfoCount();
    ASSERT_GT(n, 32u);
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    EXPECT_EQ("", own->instancePath);
    // Asserted, not just expected, since the loop below reads six entries.
    ASSERT_EQ(6u, own->parameterCount);
    const char* names[] = {"diagnostics",      "BootROM_config",   "trustedSRAM_config",
                           "monitor_clocks",   "SECENC_FW_BYPASS", "HOST_CPUWAIT_WEN"};
    // The ids do not rise with the order of the parameters, so names and ids must stay paired by
    // position.
    const uint32_t ids[] = {0x10000000, 0x100000A7, 0x1000003C, 0x10000026, 0x100000A8, 0x100000A9};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(names[i], own->parameters[i].name);
        EXPECT_EQ(ids[i], own->parameters[i].id);
    }
    // The published maximum agrees with the limit that the constructor applies to larger values.
    EXPECT_EQ(3, own->parameters[1].maxValue);
    EXPECT_STREQ("true", own->parameters[4].defaultText);
    EXPECT_EQ("ClkCtrl", factory->getInstanceInfo(1u)->instancePath.substr(0, 7));

    // Collects the parameters of the instances under their full dotted names. The map points into
    // the factory's own records, so the factory is not released until the last lookup is done.
    std::map<std::string, const eslapi::TUVOParameterInfo_t*> listed;
    for (uint32_t i = 0; i < n; ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            listed[info->instancePath + (info->instancePath.empty() ? "" : ".") + info->parameters[p].name] =
                &info->parameters[p];
    }
    // The assertion guards the next lines: indexing the map with a missing name would insert a
    // null pointer, which they would then follow.
    ASSERT_TRUE(listed.count("cpu.VTOR"));
    EXPECT_EQ(1, listed["cpu.VTOR"]->defaultValue);
    EXPECT_STREQ("true", listed["cpu.VTOR"]->defaultText);
    // These remain open to the user, so the description must list them.
    for (const char* shown : {"SysCtrlRegs.diagnostics", "ChassisCtrlRegs.diagnostics", "firewall.ADDR_WIDTH", "firewall.BYPASS_VLD",
                              "interrupt_collator.diagnostics", "uart0.baud_rate"})
        EXPECT_TRUE(listed.count(shown)) << shown;
    // These are kept out of the description. For many of them the tests above show why: the
    // enclave supplies the value itself, and one set from outside would be replaced.
    for (const char* hidden :
         {"cpu.NUM_MPU_REGION", "cpu.WIC", "cpu_labeller.label", "clk32Mhz.mul", "clk25khz.div",
          "SysCtrlRegs.BootROM_config", "SysCtrlRegs.trustedSRAM_config", "ChassisCtrlRegs.HOST_CPUWAIT_WEN",
          "SysCtrlRegs.pvbusslave.size", "uart0.revision", "trustedBootROM.size", "trustedSRAM.size",
          "clockWatcher.diagnostics", "qelt.revision", "qelt.mem_ret", "secenc2ap_mailo_s.NUM_CH",
          "se_to_extsys0_mailo_ns.product_id", "firewall.NUM_FC", "firewall.BYPASS_IF_ST", "firewall.PROT_SIZE"})
        EXPECT_FALSE(listed.count(hidden)) << hidden;
    factory->release();
}

TEST(RavikSE, ParameterIdsByName)
{
    Rig rig;
    // The order has to match the columns of Row::ids, because the loop pairs them by index.
    KelvorComponent* blocks[] = {&rig.se(), &rig.child<Component__Ravik_SE_Chassis_CtrlRegs>("ChassisCtrlRegs"),
                                 &rig.child<Component__Ravik_SE_Interrupt_Collator>("interrupt_collator"),
                                 &rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs")};
    struct Row {
        const char* name;
        uint32_t ids[4]; // Ravik_SE, chassis, collator, system
    };
    // A name shared by two blocks has the same id in both, as HOST_CPUWAIT_WEN shows, while a
    // block without the parameter answers 0. Names are case-sensitive, so "Diagnostics" is unknown
    // everywhere.
    const Row rows[] = {
        {"diagnostics", {0x10000000, 0x10000000, 0x10000000, 0x10000000}},
        {"BootROM_config", {0x100000A7, 0, 0, 0x100000A7}},
        {"trustedSRAM_config", {0x1000003C, 0, 0, 0x1000003C}},
        {"monitor_clocks", {0x10000026, 0, 0, 0}},
        {"SECENC_FW_BYPASS", {0x100000A8, 0, 0, 0}},
        {"HOST_CPUWAIT_WEN", {0x100000A9, 0x100000A9, 0, 0}},
        {"Diagnostics", {0, 0, 0, 0}},
        {"", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const Row& r : rows)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r.ids[c], blocks[c]->parameterIdFromName(r.name)) << r.name << " " << c;

    // A debug write stores the value and nothing else.
    const int64_t three = 3;
    EXPECT_EQ(0, rig.se().parameter_write_func(0x100000A7, &three));
    EXPECT_EQ(3, rig.se().BootROM_config);
    // The child took its value at construction and keeps the default 1, although the enclave now
    // holds 3.
    EXPECT_EQ(1u, rig.child<Component__Ravik_SE_System_CtrlRegs>("SysCtrlRegs").BootROM_config);
    testing::internal::CaptureStdout();
    // An unknown id makes the function return 1 instead of 0 and print a message on stdout.
    EXPECT_EQ(1, rig.se().parameter_write_func(0x10000099, &three));
    EXPECT_EQ("error: Component__Ravik_SE::parameter_write_func: undefined parameter id '0x10000099'\n",
              testing::internal::GetCapturedStdout());
}

TEST(RavikSE, ProxiesFollowTheFiltersAndTerminateReleasesThemOnce)
{
    {
        Rig rig;
        // The 16 slots exist from construction on, but stay null until the enclave is configured.
        EXPECT_EQ(16u, rig.se().getParameterProxyCount());
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(nullptr, rig.se().getParameterProxy(i));
        // Terminate before any population, and again: nothing to release.
        rig.terminate();
        rig.terminate();
    }
    Rig rig;
    rig.configure();
    std::size_t made = 0;
    // Which slots get filled depends on the filters, so the test asks for at least one and not for
    // a fixed number.
    for (std::size_t i = 0; i < 16; ++i)
        made += rig.se().getParameterProxy(i) != nullptr ? 1 : 0;
    EXPECT_GT(made, 0u);
    rig.terminate();
    // Terminate must leave null in the slots: that is how a second call can tell there is nothing
    // left to release.
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(nullptr, rig.se().getParameterProxy(i)) << i;
    EXPECT_EQ(nullptr, rig.se().getDebugAdaptor());
    rig.terminate();
}

} // namespace

namespace {

// The enclave after init and a control reset, with probes on the
// processor's reset lines and the peripheral reset; stdout not captured.
struct ResetRig : Rig {
    // Probes go on before init so that nothing is missed, and the final take() throws away what
    // init and reset produced. A test's log then begins with its own action.
    explicit ResetRig(const ke::Params& params = ke::Params()) : Rig(params)
    {
        Component__Ravik_SE::Ports& p = se().getPorts();
        probe("cpu_poreset", p.cpu_poreset);
        probe("cpu_sysreset", p.cpu_sysreset);
        probe("peripherals", p.secenc_peripherals_reset);
        init();
        reset();
        take();
    }
};

std::size_t count(const std::string& text, const std::string& line)
{
    // The search resumes one character after the start of the last match, so overlapping matches
    // would count too.
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

TEST(RavikSE, DirectResetSetPulsesTheProcessor)
{
    // The lines checked below are trace output, which the enclave's diagnostics parameter turns
    // on.
    ResetRig rig(with({{"diagnostics", "1"}}));
    testing::internal::CaptureStdout();
    rig.drive("poreset", ke::Signal::Set);
    const std::string text = testing::internal::GetCapturedStdout();
    const std::string first = "se::secenc_peripherals_reset(Set) enter\n";
    const std::string second = "se::directreset: pulsing PravisS0Plus sysreset & poreset\n";
    // The text is searched for the first line before positions are compared, because a line that
    // is not found would have npos as its position.
    ASSERT_NE(std::string::npos, text.find(first)) << text;
    EXPECT_LT(text.find(first), text.find(second)) << text;
    EXPECT_EQ(std::string::npos, text.find("directreset(Set) enter"));
    // Both processor lines go up before either comes down, and the peripheral reset comes first.
    // It stays Set, while the processor lines are pulsed within the one call.
    EXPECT_EQ((Log{"peripherals Set", "cpu_poreset Set", "cpu_sysreset Set", "cpu_poreset Clear",
                   "cpu_sysreset Clear"}),
              rig.take());
}

TEST(RavikSE, DirectResetClearResetsNoChild)
{
    ResetRig rig(with({{"diagnostics", "1"}}));
    // The value serves as a marker: a reset of SysCtrlRegs would bring this register back to 0, so
    // finding 0x55 afterwards proves that the child was left alone.
    EXPECT_EQ(ok, rig.write(0x50080014, 0x55));
    testing::internal::CaptureStdout();
    rig.se().directreset(ke::Signal::Clear);
    const std::string text = testing::internal::GetCapturedStdout();
    // The whole text is compared, so a message from a child being reset would also fail the test.
    EXPECT_EQ("se::secenc_peripherals_reset(Clear) enter\n"
              "se::directreset: clearing PravisS0Plus sysreset & poreset\n",
              text);
    EXPECT_EQ((Log{"peripherals Clear", "cpu_poreset Clear", "cpu_sysreset Clear"}), rig.take());
    EXPECT_EQ(0x55u, rig.read(0x50080014).value) << "SE_GP0 kept";
}

TEST(RavikSE, TwoSetsResetTheChildrenTwiceAndTheChassisInputOnce)
{
    ResetRig rig;
    const std::string line = "se.ChassisCtrlRegsHOST_SYS_RST_CTRL set to 0x1\n";
    // Resetting the children prints the line once per Set. The first Set also changes the level of
    // the chassis input, which prints it again, 1 + 1 = 2. The second Set finds that level already
    // there, leaving 1.
    for (std::size_t expected : {2u, 1u}) {
        // The marker is written anew in each round, since the reset of the round before cleared
        // it.
        EXPECT_EQ(ok, rig.write(0x50080014, 0x55));
        testing::internal::CaptureStdout();
        rig.se().directreset(ke::Signal::Set);
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, rig.read(0x50080014).value) << "the control reset of SysCtrlRegs";
        EXPECT_EQ(expected, count(text, line)) << text;
    }
}

TEST(RavikSE, ControlResetSelectsTheFirstClock)
{
    ResetRig rig;
    hosttest::ValuePeer clksel("secenc_clksel", rig.log);
    rig.se().findChild("ChassisCtrlRegs")->lookupPort("secenc_clksel")->connect(clksel);
    EXPECT_EQ(ok, rig.write(0x5008E800, 0x3));
    // The 3 written reads back in two bytes of the register, 0x303.
    EXPECT_EQ(0x303u, rig.read(0x5008E800).value);
    rig.take();
    rig.reset();
    const Log log = rig.take();
    // Just the first two entries and the last are fixed: the processor's lines are released first
    // and the clock selection comes at the end. What the children drive in between is left open.
    EXPECT_EQ((Log{"cpu_poreset Clear", "cpu_sysreset Clear"}), Log(log.begin(), log.begin() + 2));
    EXPECT_EQ("secenc_clksel 0", log.back());
    EXPECT_EQ(0x101u, rig.read(0x5008E800).value);
}

// Loops the enclave's soc_reset_out back into its poreset, as the top
// level does, and records the levels that go round.
struct Loop {
    explicit Loop(Rig& r) : rig(r)
    {
        // The enclave calls relay directly when it drives soc_reset_out, so the reset comes back
        // in while the write that requested it is still running.
        input.setValue.bind<&Loop::relay>(this);
        rig.se().findPort("soc_reset_out")->connect(input);
        output.connect(*rig.se().findPort("poreset"));
    }
    // The two signals belong to this object, so they are detached from the enclave before they
    // disappear. A Loop has to be declared after its rig, which must still be alive here.
    ~Loop()
    {
        rig.se().findPort("soc_reset_out")->disconnect(input);
        output.disconnect(*rig.se().findPort("poreset"));
    }
    void relay(ke::Signal::State state)
    {
        // The level is logged before it is passed on; otherwise the entries of the reset it causes
        // would come ahead of it.
        rig.log.push_back(std::string("soc_reset_out ") + (state == ke::Signal::Set ? "Set" : "Clear"));
        output.setValue(state);
    }
    Rig& rig;
    ke::Signal input;
    ke::Signal output;
};

TEST(RavikSE, ASocResetRequestSurvivesTheResetItCauses)
{
    ResetRig rig;
    Loop loop(rig);
    // Captured merely to keep the reset's messages out of the test output; the text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ok, rig.write(0x5008E008, 0x2));
    testing::internal::GetCapturedStdout();
    const Log log = rig.take();
    // front() on an empty log would be undefined, hence the assertion.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("soc_reset_out Set", log.front());
    std::string last;
    for (const std::string& entry : log)
        if (entry.rfind("soc_reset_out", 0) == 0)
            last = entry;
    EXPECT_EQ("soc_reset_out Clear", last);
    // The recorded cause outlives the reset that the request brought about, while the request
    // register is back at 0. If the request stayed set, the line could not end at Clear.
    EXPECT_EQ(0x1u, rig.read(0x5008E00C).value) << "SOC_RST_SYN";
    EXPECT_EQ(0x0u, rig.read(0x5008E008).value);
}

TEST(RavikSE, AWatchdogResetSurvivesTheResetItCauses)
{
    ResetRig rig;
    Loop loop(rig);
    testing::internal::CaptureStdout();
    // The line is driven at the child, where the enclave's watchdog would drive it, and the output
    // of SysCtrlRegs carries the reset on from there.
    rig.drive("secenc_watchdog_reset", ke::Signal::Set, "SysCtrlRegs");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0x2u, rig.read(0x50080000).value) << "SE_RST_SYN";
    EXPECT_EQ(ok, rig.write(0x5008E008, 0x2));
    // After the watchdog's round the loop still works: a further request goes round and leaves its
    // own cause.
    EXPECT_EQ(0x1u, rig.read(0x5008E00C).value);
}

// The enclave watchdog on the reference clock: loaded 1000 with interrupt
// and reset enabled, its reset request comes after 2000 ticks, goes round
// the loop as a reset of the whole enclave, and the cause survives it.
TEST(RavikSE, TheWatchdogsResetIsRecordedAcrossTheLoop)
{
    ResetRig rig;
    Loop loop(rig);
    rig.clockReference();
    EXPECT_EQ(ok, rig.write(0x50081000, 1000));
    EXPECT_EQ(ok, rig.write(0x50081008, 0x3));
    // The load value has to run out twice, 2 x 1000 ticks, before the reset is requested, so after
    // 1999 no cause may be recorded yet.
    rig.ticks(1999);
    EXPECT_EQ(0x0u, rig.read(0x50080000).value);
    testing::internal::CaptureStdout();
    // Two ticks bring the total to 2001, one past the 2000 that are needed.
    rig.ticks(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0x2u, rig.read(0x50080000).value) << "SE_RST_SYN";
}

} // namespace

namespace {

TEST(RavikSE, PropertiesFromTheFixedTable)
{
    Rig rig;
    const std::map<std::string, std::string>& p = rig.se().getProperties();
    const std::pair<const char*, const char*> rows[] = {
        {"component_name", "Ravik_SE"}, {"version", "1.0"},  {"default_view", "auto"}, {"dso_safe", "1"},
        {"executes_software", "0"},     {"has_tuvo", "1"},   {"component_type", ""},   {"description", ""},
        {"expose_extern_sub_component_tuvo", "1"},           {"has_implicit_clk_in", "1"},
    };
    for (const auto& r : rows) {
        // The assertion comes first because at() throws for a missing key. Properties beyond these
        // rows do not fail the test.
        ASSERT_TRUE(p.count(r.first)) << r.first;
        EXPECT_EQ(r.second, p.at(r.first)) << r.first;
    }
}

} // namespace

// The enclave's power policy unit at 0x5008D000, as its processor sees it, on
// the listener the enclave gives it (with that listener's diagnostics on).
TEST(RavikSE, ThePowerPolicyUnitAnswersOnItsListener)
{
    // The dotted name addresses the child, so the enclave hands this setting on to the listener.
    ke::Params params;
    params["qelt_pchannel_listener.diagnostics"] = "1";
    Rig rig(params);
    rig.init();
    rig.reset();
    rig.take();
    EXPECT_EQ(0x10530500u, rig.read(0x5008DFB0).value);
    EXPECT_EQ(0x4u, rig.read(0x5008DFB4).value);
    // The register that has just been read as a whole word is aborted when read as a single byte.
    EXPECT_EQ(2u, rig.read(0x5008DFB0, 1).status);

    testing::internal::CaptureStdout();
    // The 0x8 in the low digits is the state that the listener reports as PSTATE. The request
    // reaches it within the write, so the message is there as soon as the write returns.
    EXPECT_EQ(ok, rig.write(0x5008D000, 0x108));
    const std::string printed = testing::internal::GetCapturedStdout();
    const hosttest::Log messages = rig.take();
    const std::string info = "se:qelt_pchannel_listener: Got PREQ with PSTATE: 0x8: ON - Executing Static transition";
    // The message is accepted from stdout or from the rig's log, and as part of a longer line, so
    // the test does not depend on how it is reported.
    EXPECT_TRUE(printed.find(info) != std::string::npos ||
                std::any_of(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.find(info) != std::string::npos; }))
        << printed;
    EXPECT_EQ(0x108u, rig.read(0x5008D008).value);
    // This request is turned down without a bus error: the write completes with ok, the policy
    // register keeps 0x108, and bit 0 at 0x5008D03C reports it. The mask leaves the other bits of
    // that register open.
    EXPECT_EQ(ok, rig.write(0x5008D000, 0xB));
    EXPECT_EQ(0x108u, rig.read(0x5008D000).value);
    EXPECT_EQ(0x1u, rig.read(0x5008D03C).value & 0x1);
}
