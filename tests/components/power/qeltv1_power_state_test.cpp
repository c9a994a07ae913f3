// The power-mode state machine: which policies a PWPR write takes, how the
// next mode is chosen, held power-downs, refusals and dynamic targets.

#include <gtest/gtest.h>

#include "tests/components/power/qelt_fixture.h"

namespace {

using namespace qelttest;
using clocktest::TraceListener;
using Qeltv1NS::TRANS_ACCEPT;
using Qeltv1NS::TRANS_DENY;
using Qeltv1NS::TRANS_IGNORED;
using Qeltv1NS::TRANS_PEND;
using Qeltv1NS::TRANS_RESUME;
using Qeltv1NS::TRANS_START;
using Qeltv1NS::TRANS_UNSUPPORTED;

// Puts a fresh unit through policy writes and activity changes and checks the mode it ends in and
// the steps it traces. A policy the unit takes traces TRANS_START followed by its outcome (accept,
// deny, pend or ignored), while one it refuses traces TRANS_UNSUPPORTED alone and leaves PWPR as
// it was. In static operation the policy names the mode; in dynamic operation it is a floor above
// which the device activity chooses. Listeners are attached after the set-up, or emptied, so that
// a compared sequence starts with the action under test.
typedef std::vector<uint64_t> Values;

// One write to PWPR on a unit built with `params`; an empty list keeps the unit's defaults.
// `accepted` selects which of the two sets of checks the row goes through.
struct PolicyCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> params;
    uint32_t pwpr;
    bool accepted;
};

TEST(Qeltv1PowerState, WhichPoliciesAWriteTakes)
{
    // In `pwpr` the low four bits name the mode, bit 8 asks for dynamic operation and bits 16 to
    // 19 hold the operating policy. So 0x102 is mode 2 asked dynamically: it needs mem_ret 2,
    // while mem_ret 1 takes just the static 0x2.
    const PolicyCase cases[] = {
        {"policy 11", {}, 11, false},
        {"policy 15", {}, 15, false},
        {"static ON", {}, 0x8, true},
        {"static WARM_RST", {}, 0x9, true},
        {"MEM_RET unsupported", {{"mem_ret", "0"}}, 0x2, false},
        {"MEM_RET static", {{"mem_ret", "1"}}, 0x2, true},
        {"MEM_RET static asked dynamically", {{"mem_ret", "1"}}, 0x102, false},
        {"MEM_RET dynamic", {{"mem_ret", "2"}}, 0x102, true},
        {"ON dynamic without dynamic_on", {}, 0x108, false},
        {"LOGIC_RET with a device channel", {{"logic_ret", "1"}, {"device_channels", "1"}}, 0x4, false},
        {"OP_POLICY at the count", {{"num_opmode_cfg", "3"}}, 0x00030000, true},
        {"OP_POLICY above the count", {{"num_opmode_cfg", "3"}}, 0x00040000, false},
        {"OP_POLICY without operating modes", {}, 0x000F0000, true},
    };
    for (const PolicyCase& c : cases) {
        ke::Params p;
        for (const auto& v : c.params)
            p[v.first] = v.second;
        Unit u(p);
        u.reset();
        TraceListener status(u.unit->traceTransitionStatus);
        TraceListener keys(u.unit->traceKeyRegisters);
        // Read after the reset, so a refused write can be shown to leave PWPR unchanged.
        const uint32_t before = u.read(PWPR);
        u.write(PWPR, c.pwpr);
        if (c.accepted) {
            uint32_t expected = c.pwpr;
            // Bits 4 to 7 of IDR0 give the operating mode count. When it is 0, a write of
            // 0x000F0000 is taken but reads back as 0.
            if ((u.read(IDR0) & 0xF0) == 0)
                expected &= ~0x000F0000u; // no operating modes: the operating bits go
            EXPECT_EQ(expected, u.read(PWPR)) << c.what;
            EXPECT_EQ(0u, u.read(AISR)) << c.what;
            EXPECT_EQ(1u, keys.records.size()) << c.what;
            // The first step is what the accepted rows have in common; a row that stays in OFF
            // ends differently from one that moves to ON.
            EXPECT_EQ(TRANS_START, status.records.at(0)[0]) << c.what;
        } else {
            EXPECT_EQ(before, u.read(PWPR)) << c.what;
            EXPECT_EQ(0x1u, u.read(AISR)) << c.what;
            // No mask was written, so a refusal is reported with the masks as the reset leaves
            // them: AISR bit 0, the summary in ISR and the interrupt line.
            EXPECT_EQ(0x80u, u.read(ISR)) << c.what;
            EXPECT_EQ(ke::Signal::Set, u.irq.state) << c.what;
            EXPECT_EQ(Values{TRANS_UNSUPPORTED}, column(status)) << c.what;
            EXPECT_TRUE(keys.records.empty()) << c.what;
            EXPECT_EQ(0u, u.status()) << c.what;
        }
    }
}

TEST(Qeltv1PowerState, OffToOffWithANewOperatingPolicyOnlyChangesTheOperatingStatus)
{
    ke::Params p;
    p["num_opmode_cfg"] = "2";
    Unit u(p);
    u.reset();
    TraceListener status(u.unit->traceTransitionStatus);
    u.write(PWPR, 0x00010000);
    EXPECT_EQ((Values{TRANS_START, TRANS_IGNORED}), column(status));
    // The power mode stays 0, so the device is not asked at all, yet PWSR takes operating mode 1
    // in bits 16 to 19.
    EXPECT_TRUE(u.device.requests.empty());
    EXPECT_EQ(0x00010000u, u.read(PWSR));
}

TEST(Qeltv1PowerState, AHeldPowerDownResumesOnTheNextActivityChange)
{
    Unit u;
    u.reset();
    u.write(PWPR, 0x8);
    ASSERT_EQ(8u, u.status());
    u.write(PWCR, 1u << 16); // activity of ON holds a power-down
    // Bit 8 of the activity asks for ON. With PWCR bit 16 set this is what keeps the unit from
    // powering down on the next write.
    u.device.activity(0x100);
    TraceListener status(u.unit->traceTransitionStatus);
    u.write(PWPR, 0x0);
    EXPECT_EQ((Values{TRANS_START, TRANS_PEND}), column(status));
    EXPECT_EQ(8u, u.status());
    // Emptied so that the next comparison starts at TRANS_RESUME.
    status.records.clear();
    u.device.activity(0x1);
    // A resumed power-down runs through the full sequence again, so TRANS_START appears a second
    // time for one PWPR write.
    EXPECT_EQ((Values{TRANS_RESUME, TRANS_START, TRANS_ACCEPT}), column(status));
    EXPECT_EQ(0u, u.status());

    // Without the enable bit the same power-down proceeds at once.
    Unit free;
    free.reset();
    free.write(PWPR, 0x8);
    free.device.activity(0x100);
    free.write(PWPR, 0x0);
    EXPECT_EQ(0u, free.status());
}

TEST(Qeltv1PowerState, EnablingDynamicOperationTakesOverAHeldPowerDown)
{
    ke::Params p;
    // dynamic_on is left out on purpose of the case: the activity asks for ON, but dynamic
    // operation cannot choose it here.
    p["dynamic_off"] = "true";
    Unit u(p);
    u.reset();
    u.write(PWPR, 0x8);
    u.write(PWCR, 1u << 16);
    u.device.activity(0x100);
    u.write(PWPR, 0x0);
    ASSERT_EQ(8u, u.status()) << "held";
    // The activity has not changed since the power-down was held. It is the change to dynamic
    // operation that ends the hold, and the unit goes to the floor instead of waiting for the next
    // activity change.
    u.write(PWPR, 0x100);
    EXPECT_TRUE(u.unit->powerDynamicallyEnabled());
    EXPECT_EQ(0u, u.status()) << "ON is not dynamically supported: the floor, OFF";
    EXPECT_EQ(0x100u, u.read(PWSR) & 0x100);
}

TEST(Qeltv1PowerState, ADeniedStaticRequestIsWithdrawn)
{
    Unit u;
    u.reset();
    u.device.answers = {1};
    TraceListener status(u.unit->traceTransitionStatus);
    u.write(PWPR, 0x8);
    // Exactly one request for mode 8 went out, so a denied static request is not repeated.
    EXPECT_EQ((std::vector<uint32_t>{0x08}), u.device.requests);
    EXPECT_EQ((Values{TRANS_START, TRANS_DENY}), column(status));
    EXPECT_EQ(0u, u.status());
    // PWPR does not keep the refused 8, so software that reads it back after the write sees the
    // mode the unit stayed in.
    EXPECT_EQ(0u, u.read(PWPR) & 0xF); // reads the status back
}

TEST(Qeltv1PowerState, DynamicTargetIsTheHighestSupportedModeAskedForAboveThePolicy)
{
    // Bit n of the activity asks for mode n. 0x104 asks for 8 and 2 and the higher wins; 0x010
    // asks for mode 4, which this unit does not enter, so the floor 0 remains.
    const struct {
        uint32_t activity;
        uint32_t mode;
    } cases[] = {{0x104, 8}, {0x004, 2}, {0x001, 0}, {0x010, 0}};
    for (const auto& c : cases) {
        Unit u(dynamicParams());
        u.reset();
        u.device.activity(c.activity);
        EXPECT_EQ(c.mode, u.status()) << std::hex << c.activity;
    }
}

TEST(Qeltv1PowerState, OperatingTargetsOfTheLadderAndIndependentModels)
{
    // 0x00050001 carries 5 (binary 101) in its operating bits. The ladder, configuration 0, gives
    // 3, one above the highest set bit, number 2; configuration 1 takes the 5 as it stands. A
    // policy of 4 acts as a floor and lifts the ladder's 3 to 4.
    const struct {
        const char* opActiveCfg;
        uint32_t activity;
        uint32_t opPolicy;
        uint32_t op;
    } cases[] = {{"0", 0x00050001, 0, 3}, {"1", 0x00050001, 0, 5}, {"0", 0x00050001, 4, 4}, {"0", 0x1, 0, 0}};
    for (const auto& c : cases) {
        ke::Params p;
        p["num_opmode_cfg"] = "8";
        p["default_op_dyn_en"] = "true";
        p["op_active_cfg"] = c.opActiveCfg;
        // The floor is given as a reset default, so no PWPR write is needed before the activity
        // change.
        p["default_op_policy"] = std::to_string(c.opPolicy);
        Unit u(p);
        u.reset();
        u.device.activity(c.activity);
        EXPECT_EQ(c.op, (u.read(PWSR) >> 16) & 0xF) << c.opActiveCfg << " " << std::hex << c.activity;
    }
}

TEST(Qeltv1PowerState, OperatingTargetWithoutOperatingModesWarnsAtEachEvaluation)
{
    ke::Params p;
    // Dynamic operating selection is switched on while num_opmode_cfg is not given, the
    // contradiction that the warning reports.
    p["default_op_dyn_en"] = "true";
    Unit u(p);
    u.reset();
    testing::internal::CaptureStdout();
    u.device.activity(0x00010001);
    // The operating bits differ from the line before, so the target is worked out a second time.
    u.device.activity(0x00030001);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "qelt : tried changing opmode when opmode is disabled (NUM_OPMODE=0)";
    const size_t first = out.find(line);
    ASSERT_NE(std::string::npos, first) << out;
    // The search goes on behind the first match, so it succeeds only if the line was printed
    // twice.
    EXPECT_NE(std::string::npos, out.find(line, first + line.size()));
    EXPECT_EQ(0u, (u.read(PWSR) >> 16) & 0xF);
}

TEST(Qeltv1PowerState, ResetStartsInOffOrMovesToOn)
{
    Unit off;
    off.reset();
    EXPECT_EQ(0u, off.read(PWSR));
    EXPECT_EQ(0u, off.read(PWPR));
    // `powerdown` is set in OFF and clear in ON, the opposite of the seven outputs, which are all
    // clear in OFF and all set in ON.
    EXPECT_EQ(ke::Signal::Set, off.powerdown.state);
    EXPECT_EQ("CCCCCCC", off.outputLevels());

    ke::Params p;
    p["default_power_state_on"] = "true";
    Unit on(p);
    on.reset();
    EXPECT_EQ(8u, on.status());
    EXPECT_EQ(ke::Signal::Clear, on.powerdown.state);
    EXPECT_EQ("SSSSSSS", on.outputLevels());

    // Dynamic operation is in force before PWSR shows it.
    Unit dyn(dynamicParams());
    dyn.reset();
    EXPECT_TRUE(dyn.unit->powerDynamicallyEnabled());
    EXPECT_EQ(0u, dyn.read(PWSR) & 0x100);
    // The write of PWPR brings bit 8 into PWSR; the reset alone does not.
    dyn.write(PWPR, 0x100);
    EXPECT_EQ(0x100u, dyn.read(PWSR) & 0x100);
}

} // namespace
