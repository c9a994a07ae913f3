// The external system harness built alone through its factory on the fake
// scheduler: what its children receive, its published parameters and debug
// accesses, its phase order, both decoders' routes with test masters on its
// three bus inputs and RAMs on its two outputs, and its reset lines.
#include "gen/extsys/component_ravik_external_system_harness_0.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/kelvor/kelvor_component.h"
#include "gen/system/component_ram_device.h"
#include "tests/gen/extsys/extsys_rig.h"

namespace {

using extsystest::expectCleanWiring;
using extsystest::given;
using extsystest::Log;
using extsystest::Master;
using extsystest::Rig;
using extsystest::with;
using IoT_Velmora_NMS::Component__Ravik_External_System_Harness_0;
using IoT_Velmora_NMS::Ravik_External_System_Harness_0_GetFactory;

const ke::Signal::State Set = ke::Signal::Set;
// The order matters: the sender-frame test pairs units[u] with windows[u], and the child list and
// the expected init and reset logs name the four units in this same sequence.
const char* const units[] = {"extsys_to_host_mailo_s", "extsys_to_host_mailo_ns", "extsys_to_se_mailo_s",
                             "extsys_to_se_mailo_ns"};

// Each test that constructs this rig, directly or through Routed, repeats the wiring check on the
// construction output before its own expectations run. Parameters must be passed in here, because
// the children are created with them.
struct Harness : Rig {
    explicit Harness(const ke::Params& params = ke::Params())
        : Rig(&Ravik_External_System_Harness_0_GetFactory, "extsys_harness0", params)
    {
        expectCleanWiring(constructionOutput());
    }
    Component__Ravik_External_System_Harness_0& harness() { return as<Component__Ravik_External_System_Harness_0>(); }
};

TEST(RavikExternalSystemHarness, FixedValuesWinAndOthersPass)
{
    // Comes before the harness is built, since the children receive their values during
    // construction and given() looks them up afterwards.
    extsystest::logParameters();
    Harness h(with({{"extsys_flash.size", "0x1000"},
                    {"extsys_to_se_mailo_s.NUM_CH", "2"},
                    {"extsys_to_host_mailo_ns.minor_revision", "0"},
                    {"extsys_to_se_mailo_ns.product_id", "0x5C"},
                    {"extsys_flashloader.fname", "boot.img"},
                    {"extsys_flash.enable_read_status_logic", "true"}}));
    // The composition's own size wins: 262144 is 256 * 1024, or 0x40000, not the 0x1000 passed in.
    // The decoder test for the flash depends on the same size, with 0x0003FFFF as its last byte.
    EXPECT_EQ("262144", given("extsys_flash", "size"));
    EXPECT_EQ("true", given("extsys_flash", "enable_read_status_logic"));
    EXPECT_EQ("boot.img", given("extsys_flashloader", "fname"));
    // Each of the three outside overrides above aims at a different unit, yet all four units must
    // hold the same fixed values. The expected product_id 118 is 0x76, whereas the overridden unit
    // was offered 0x5C, which is 92.
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        EXPECT_EQ("4", given(unit, "NUM_CH"));
        EXPECT_EQ("1", given(unit, "minor_revision"));
        EXPECT_EQ("118", given(unit, "product_id"));
    }
}

TEST(RavikExternalSystemHarness, PublishedParameterList)
{
    ke::ComponentFactory* factory = Ravik_External_System_Harness_0_GetFactory();
    // Index 0 describes the harness itself, with an empty instance path; the entries after it
    // describe the children and whatever they contain.
    const ke::InstanceInfo* own = factory->getInstanceInfo(0u);
    ASSERT_EQ(1u, own->parameterCount);
    EXPECT_STREQ("diagnostics", own->parameters[0].name);
    EXPECT_EQ(0x10000000u, own->parameters[0].id);
    EXPECT_EQ(0, own->parameters[0].minValue);
    EXPECT_EQ(4, own->parameters[0].maxValue);
    std::map<std::string, int> listed;
    std::vector<std::string> children;
    for (uint32_t i = 0; i < factory->getInstanceInfoCount(); ++i) {
        const ke::InstanceInfo* info = factory->getInstanceInfo(i);
        // A path with no dot belongs to a direct child. The empty path of the harness itself and
        // dotted paths of deeper instances are left out, so the list can be compared with the
        // eight children, order included.
        if (!info->instancePath.empty() && info->instancePath.find('.') == std::string::npos)
            children.push_back(info->instancePath);
        // Builds the name a user would type. The harness's own entry has no path and gets no dot,
        // giving "diagnostics", while a child's gives for example "extsys_flashloader.fname".
        for (uint32_t p = 0; p < info->parameterCount; ++p)
            ++listed[info->instancePath + (info->instancePath.empty() ? "" : ".") + info->parameters[p].name];
    }
    EXPECT_EQ((std::vector<std::string>{"extsys_flash", "extsys_flashloader", "common_decoder", "mailo_busdecoder",
                                        units[0], units[1], units[2], units[3]}),
              children);
    EXPECT_TRUE(listed.count("extsys_flashloader.fname"));
    EXPECT_TRUE(listed.count("extsys_flashloader.fnameWrite"));
    EXPECT_TRUE(listed.count("extsys_flash.enable_read_status_logic"));
    // Values fixed by the composition are not published, because setting them from outside has no
    // effect, as FixedValuesWinAndOthersPass shows.
    EXPECT_FALSE(listed.count("extsys_flash.size"));
    for (const char* unit : units)
        for (const char* fixed : {"NUM_CH", "minor_revision", "product_id"})
            EXPECT_FALSE(listed.count(std::string(unit) + "." + fixed)) << unit << "." << fixed;
    // The infos read above come from the factory, so it is released after the last use of them.
    factory->release();
}

TEST(RavikExternalSystemHarness, DebugAccessesByIdAndTheClampedLevel)
{
    Harness h(with({{"diagnostics", "9"}}));
    // Starts at a value outside the 0 to 4 range, so a read that reported success without storing
    // anything would fail the next check.
    int64_t value = -1;
    EXPECT_EQ(0, h.harness().parameter_read_func(0x10000000, &value));
    EXPECT_EQ(4, value);
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, h.harness().parameter_read_func(0x10000001, &value));
    EXPECT_EQ("error: Component__Ravik_External_System_Harness_0::parameter_read_func: undefined parameter id "
              "'0x10000001'\n",
              testing::internal::GetCapturedStdout());
    // The id is valid here, so the 3 comes from the null destination alone and differs from the 1
    // returned for an unknown id.
    EXPECT_EQ(3, h.harness().parameter_read_func(0x10000000, nullptr));
    EXPECT_EQ(0x10000000u, h.harness().parameterIdFromName("diagnostics"));
    // The two failed lookups differ: a name that is not a parameter of the harness gives 0, even
    // one that a child has, while an empty name gives 0xFFFFFFFF.
    EXPECT_EQ(0u, h.harness().parameterIdFromName("size"));
    EXPECT_EQ(0xFFFFFFFFu, h.harness().parameterIdFromName(""));
    // Reads again after the failed calls to show that the held level is still the clamped 4.
    EXPECT_EQ(0, h.harness().parameter_read_func(0x10000000, &value));
    EXPECT_EQ(4, value);
}

TEST(RavikExternalSystemHarness, PhasesReachTheEightChildrenInOrder)
{
    Harness h;
    // The recorders go in before init(), otherwise the first phase would be missing from the log.
    // The expected log has all eight init lines ahead of the first reset line, and reset(0) hands
    // its level on to the children unchanged.
    h.recordChildControls();
    h.init();
    h.reset(0);
    EXPECT_EQ((Log{"extsys_flash init", "extsys_flashloader init", "common_decoder init", "mailo_busdecoder init",
                   "extsys_to_host_mailo_s init", "extsys_to_host_mailo_ns init", "extsys_to_se_mailo_s init",
                   "extsys_to_se_mailo_ns init", "extsys_flash reset(0)", "extsys_flashloader reset(0)",
                   "common_decoder reset(0)", "mailo_busdecoder reset(0)", "extsys_to_host_mailo_s reset(0)",
                   "extsys_to_host_mailo_ns reset(0)", "extsys_to_se_mailo_s reset(0)",
                   "extsys_to_se_mailo_ns reset(0)"}),
              h.take());
}

// The harness with RAMs beyond its two outgoing buses and test masters on
// its three inputs.
struct Routed : Harness {
    // The RAM rigs are members, so they exist before the body connects the outgoing buses to them.
    // Buses and masters are attached before any of the three rigs is started.
    Routed()
        : host(&IoT_Velmora_NMS::RAMDevice_GetFactory, "host_side"),
          se(&IoT_Velmora_NMS::RAMDevice_GetFactory, "se_side")
    {
        port("extsys_to_host_pvbus_m").connect(host.port("pvbus"));
        port("extsys_to_se_pvbus_m").connect(se.port("pvbus"));
        cpu = &masterOn("extsys_pvbus_s");
        fromHost = &masterOn("host_to_extsys_pvbus_s");
        fromSe = &masterOn("se_to_extsys_pvbus_s");
        // These two masters sit directly on the RAMs, so a test can see what arrived there without
        // going through the harness decoders.
        hostRam = &host.masterOn("pvbus");
        seRam = &se.masterOn("pvbus");
        start();
        host.start();
        se.start();
    }
    Rig host;
    Rig se;
    Master* cpu;
    Master* fromHost;
    Master* fromSe;
    Master* hostRam;
    Master* seRam;
};

TEST(RavikExternalSystemHarness, TheFlashFillsTheFirst256KiB)
{
    Routed r;
    Master& flash = r.masterOn("extsys_flash.pvbus");
    for (uint64_t address : {0x00000000ull, 0x0003FFFCull, 0x0003FFFFull}) {
        SCOPED_TRACE(address);
        // At 0x0003FFFF a four-byte read would run past the end of the flash to 0x00040002, so one
        // byte is read.
        const uint32_t bytes = address == 0x0003FFFF ? 1 : 4;
        const extsystest::Access routed = r.cpu->read(address, bytes);
        ASSERT_TRUE(routed.ok());
        EXPECT_EQ(flash.read(address, bytes).value, routed.value);
        // The host RAM must hold something different at this address; otherwise a read wrongly
        // routed to the host would still pass the comparison above.
        EXPECT_NE(r.hostRam->read(address, bytes).value, routed.value);
    }
    // The next byte is the host's.
    EXPECT_EQ(r.hostRam->read(0x00040000, 1).value, r.cpu->read(0x00040000, 1).value);
}

TEST(RavikExternalSystemHarness, PassThroughRangesKeepTheAddress)
{
    const struct {
        uint64_t address;
        bool toHost;
    } cases[] = {{0x00040000, true},  {0x1FFFFFFC, true}, {0x40100000, true}, {0x40120FFC, true},
                 {0x60000000, true},  {0x9FFFFFFC, true}, {0xA0010000, true}, {0xDFFFFFFC, true},
                 {0x40140000, false}, {0x40160000, false}};
    Routed r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Derives a distinct value for each case from the address. The shift binds before the
        // mask, so 0x40100000 gives 0x401000 and the value written is 0x7E401000.
        const uint64_t value = 0x7E000000 | (c.address >> 8 & 0xFFFFFF);
        ASSERT_TRUE(r.cpu->write(c.address, value).ok());
        // The RAM is read at the address the processor side used, so a decoder that subtracted a
        // window base would fail here. The check after it makes sure the other RAM did not receive
        // the write as well.
        EXPECT_EQ(value, (c.toHost ? r.hostRam : r.seRam)->read(c.address).value);
        EXPECT_NE(value, (c.toHost ? r.seRam : r.hostRam)->read(c.address).value);
    }
}

TEST(RavikExternalSystemHarness, AddressesNoRangeCoversReachNothing)
{
    Routed r;
    // These addresses border on ranges that PassThroughRangesKeepTheAddress shows to be mapped:
    // 0x20000000 follows 0x1FFFFFFC, and 0x5FFFFFFC is the last word before 0x60000000. A range
    // that is one page too long would answer here.
    for (uint64_t address : {0x20000000ull, 0xE0000000ull, 0x40101000ull, 0x5FFFFFFCull, 0xA0000000ull})
        EXPECT_FALSE(r.cpu->read(address).ok()) << std::hex << address;
}

TEST(RavikExternalSystemHarness, SenderFramesSitInTheirWindowsFromOffsetZero)
{
    const uint64_t windows[] = {0x40110000, 0x40130000, 0x40150000, 0x40170000};
    Routed r;
    for (int u = 0; u < 4; ++u) {
        SCOPED_TRACE(units[u]);
        Master& frame = r.masterOn(std::string(units[u]) + ".pvbus_s_snd");
        // Four channels, whatever the unit's own default.
        EXPECT_EQ(4u, r.cpu->read(windows[u] + 0xF80).value & 0xFF);
        // The sender asks for access (0xF88); then channel 0's set
        // register raises its status word at offset 0.
        ASSERT_TRUE(r.cpu->write(windows[u] + 0xF88, 1).ok());
        EXPECT_EQ(1u, frame.read(0xF88).value);
        // The value differs by unit, from 0x10 to 0x13, so a window leading to the wrong unit
        // shows up. The status is then read both directly at the frame and through the decoder.
        ASSERT_TRUE(r.cpu->write(windows[u] + 0x00C, 0x10u + u).ok());
        EXPECT_EQ(0x10u + u, frame.read(0x000).value);
        EXPECT_EQ(0x10u + u, r.cpu->read(windows[u]).value);
    }
}

TEST(RavikExternalSystemHarness, BothOtherSidesReachTheReceiverFrames)
{
    const struct {
        const char* unit;
        uint64_t sender;
        uint64_t receiver;
        // Offset of the last byte in the receiver window: the host units have 64 KiB windows,
        // ending for example at 0x1B01FFFF, and the se units 4 KiB windows, ending for example at
        // 0x50011FFF.
        uint64_t last;
    } cases[] = {{units[0], 0x40110000, 0x1B010000, 0xFFFF},
                 {units[1], 0x40130000, 0x1B030000, 0xFFFF},
                 {units[2], 0x40150000, 0x50011000, 0xFFF},
                 {units[3], 0x40170000, 0x50013000, 0xFFF}};
    Routed r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        Master& frame = r.masterOn(std::string(c.unit) + ".pvbus_s_rec");
        ASSERT_TRUE(r.cpu->write(c.sender + 0xF88, 1).ok());
        ASSERT_TRUE(r.cpu->write(c.sender + 0x00C, 0x6).ok());
        EXPECT_EQ(0x6u, frame.read(0x000).value);
        EXPECT_EQ(0x6u, r.fromHost->read(c.receiver).value);
        EXPECT_EQ(0x6u, r.fromSe->read(c.receiver).value);
        // The window's last byte is the frame's byte at the same offset.
        const extsystest::Access direct = frame.read(c.last, 1);
        for (Master* side : {r.fromHost, r.fromSe}) {
            const extsystest::Access routed = side->read(c.receiver + c.last, 1);
            // The status is compared with that of the direct read rather than with success, so the
            // check holds whatever the frame answers at this offset.
            EXPECT_EQ(direct.status, routed.status);
            EXPECT_EQ(direct.value, routed.value);
        }
    }
    // The receiver windows are not on the processor's side.
    EXPECT_FALSE(r.cpu->read(0x50011000).ok());
}

TEST(RavikExternalSystemHarness, ResetInputsReachTheirUnits)
{
    const struct {
        const char* input;
        Log lines;
    } cases[] = {
        {"extsys_harness_reset",
         {"extsys_to_host_mailo_s.reset_snd Set", "extsys_to_host_mailo_ns.reset_snd Set",
          "extsys_to_se_mailo_s.reset_snd Set", "extsys_to_se_mailo_ns.reset_snd Set", "extsys_mailo_reset Set"}},
        {"host_mailo_reset", {"extsys_to_host_mailo_s.reset_rec Set", "extsys_to_host_mailo_ns.reset_rec Set"}},
        {"se_mailo_reset", {"extsys_to_se_mailo_s.reset_rec Set", "extsys_to_se_mailo_ns.reset_rec Set"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // A new harness for each input keeps lines left Set by one case out of the next. Both
        // reset inputs of all four units are recorded, so a reset that reaches the wrong side or
        // unit adds a line and fails the comparison.
        Harness h;
        for (const char* unit : units) {
            h.recordSignal(std::string(unit) + ".reset_snd");
            h.recordSignal(std::string(unit) + ".reset_rec");
        }
        h.recordSignal("extsys_mailo_reset");
        h.start();
        h.drive(c.input, Set);
        EXPECT_EQ(c.lines, h.take());
    }
}

TEST(RavikExternalSystemHarness, UnitInterruptsLeaveOnTheirOutputs)
{
    // For the sender interrupts, the digit in the output name separates _s (0) from _ns (1), and
    // the index separates the host unit [0] from the se unit [1]. So extsys_to_se_mailo_ns leaves
    // on extsys_mailo1_irq_m[1].
    const struct {
        const char* source;
        const char* output;
    } cases[] = {
        {"extsys_to_host_mailo_s.snd_combined_irq", "extsys_mailo0_irq_m[0]"},
        {"extsys_to_host_mailo_ns.snd_combined_irq", "extsys_mailo1_irq_m[0]"},
        {"extsys_to_se_mailo_s.snd_combined_irq", "extsys_mailo0_irq_m[1]"},
        {"extsys_to_se_mailo_ns.snd_combined_irq", "extsys_mailo1_irq_m[1]"},
        {"extsys_to_host_mailo_s.mailo_combined_irq", "extsys_to_host_mailo0_intr_rec_m"},
        {"extsys_to_host_mailo_ns.mailo_combined_irq", "extsys_to_host_mailo1_intr_rec_m"},
        {"extsys_to_se_mailo_s.mailo_combined_irq", "extsys_to_se_mailo0_intr_rec_m"},
        {"extsys_to_se_mailo_ns.mailo_combined_irq", "extsys_to_se_mailo1_intr_rec_m"},
    };
    Harness h;
    for (const auto& c : cases)
        h.recordSignal(c.output);
    h.start();
    // Drops whatever the start recorded, so each case below sees just the change it causes.
    h.take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Sets the unit's outgoing line directly, with no register access. Since all eight outputs
        // are recorded, a source wired to two of them would produce a second line and fail.
        static_cast<ke::Signal&>(h.port(c.source)).setValue(Set);
        EXPECT_EQ((Log{std::string(c.output) + " Set"}), h.take());
    }
}

} // namespace
