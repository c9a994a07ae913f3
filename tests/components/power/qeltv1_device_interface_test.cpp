// The device side: which transitions ask the device, the activity vector,
// the wake request and its deferred form, the outputs and the hardware
// status.

#include <gtest/gtest.h>

#include "tests/components/power/qelt_fixture.h"

namespace {

using namespace qelttest;
using clocktest::TraceListener;

// Braces give a list of PSTATE values, so Requests{0x08} is one request of 8. Lists with several
// values need extra parentheses inside the test macros, because the preprocessor would split them
// at the commas.
typedef std::vector<uint32_t> Requests;

TEST(Qeltv1DeviceInterface, StaticTransitionsAskTheDeviceUpwardsOrWithTheChannelEnabled)
{
    Unit u;
    u.reset();
    u.write(PWPR, 0x8);
    EXPECT_EQ(Requests{0x08}, u.device.requests);
    u.write(PWPR, 0x0);
    EXPECT_EQ(Requests{0x08}, u.device.requests) << "down without a channel: no request";
    EXPECT_EQ(0u, u.status());
    // Going up asks again although no channel is enabled, so the final list is 8, 8 and then 0,
    // the last one coming from the downward step with PWCR set.
    u.write(PWPR, 0x8);
    u.write(PWCR, 0x80); // any of the eight channel bits counts in Base
    u.write(PWPR, 0x0);
    EXPECT_EQ((Requests{0x08, 0x08, 0x00}), u.device.requests);

    // In PellorCluster only bit 0 is a channel.
    Unit cluster(ke::Params(), Qeltv1NS::Qeltv1PellorClusterRegisters);
    cluster.reset();
    cluster.write(PWPR, 0x8);
    cluster.write(PWCR, 0x80);
    cluster.write(PWPR, 0x0);
    EXPECT_EQ(Requests{0x08}, cluster.device.requests);
}

TEST(Qeltv1DeviceInterface, WarmResetAsksOnlyWithChannelAndHandshakeEnabled)
{
    // Both enables are needed: bit 0 of PWCR and bit 0 of PTCR. Either alone leaves the device
    // unasked, even though 0x9 is a higher mode number than 0x8.
    const struct {
        uint32_t pwcr;
        uint32_t ptcr;
        bool asks;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        Unit u;
        u.reset();
        u.write(PWPR, 0x8);
        u.write(PWCR, c.pwcr);
        u.write(PTCR, c.ptcr);
        // Entering mode 8 has already asked the device, so that request is dropped before the warm
        // reset steps are counted.
        u.device.requests.clear();
        u.write(PWPR, 0x9);
        u.write(PWPR, 0x8);
        EXPECT_EQ(c.asks ? (Requests{0x09, 0x08}) : Requests{}, u.device.requests) << c.pwcr << c.ptcr;
        EXPECT_EQ(8u, u.status());
    }
}

TEST(Qeltv1DeviceInterface, DynamicOperationFollowsTheActivityVector)
{
    Unit u(dynamicParams());
    u.reset();
    TraceListener port(u.unit->tracePactivePortStatus);
    // The highest active input picks the mode: bit 8 leads to mode 8, and with only bit 0 left the
    // unit goes back to mode 0. The traced vector has bit 0 set besides the 0x100 that was sent,
    // while DISR reads 0x100.
    u.device.activity(0x100);
    EXPECT_EQ(8u, u.status());
    EXPECT_EQ(0x100u, u.read(DISR));
    u.device.activity(0x1);
    EXPECT_EQ(0u, u.status());
    EXPECT_EQ((Requests{0x08, 0x00}), u.device.requests);
    ASSERT_EQ(4u, port.records.size());
    EXPECT_EQ((std::vector<uint64_t>{Qeltv1NS::RECEIVE_SIG, 0x101}), port.records[0]);
    EXPECT_EQ((std::vector<uint64_t>{Qeltv1NS::SEND_SIG, 0x08}), port.records[1]);
}

TEST(Qeltv1DeviceInterface, RepeatedWakeLevelsAreIgnored)
{
    Unit u(dynamicParams());
    u.reset();
    TraceListener wake(u.unit->traceWakeRequest);
    TraceListener port(u.unit->tracePactivePortStatus);
    u.wake.setValue(ke::Signal::Set);
    // A snapshot is compared instead of a fixed number, since the first Set may trace port events
    // itself and only the repeat must add none.
    const size_t portEvents = port.records.size();
    u.wake.setValue(ke::Signal::Set);
    EXPECT_EQ(1u, wake.records.size());
    EXPECT_EQ(portEvents, port.records.size());
    EXPECT_EQ(8u, u.status());
    u.wake.setValue(ke::Signal::Clear);
    EXPECT_EQ(2u, wake.records.size());
    EXPECT_EQ(0u, u.status());
}

TEST(Qeltv1DeviceInterface, ACoreUnitAppliesAWakeRequestOnlyFromOffThroughThePostedCallback)
{
    // default_pwr_dyn_en is not given, so the unit starts in static operation and the write of 0x2
    // moves it directly to mode 2.
    ke::Params p;
    p["is_core_qelt"] = "true";
    p["mem_ret"] = "1";
    p["dynamic_off"] = "true";
    p["dynamic_on"] = "true";
    Unit u(p);
    u.reset();
    u.write(PWPR, 0x2);
    ASSERT_EQ(2u, u.status());
    TraceListener failed(u.unit->traceWakeRequestFail);
    u.wake.setValue(ke::Signal::Set);
    EXPECT_EQ(1u, failed.records.size()) << "not ON: traced at once";
    EXPECT_EQ(2u, u.status());
    u.runCallbacks();
    EXPECT_EQ(2u, u.status());

    // The wake line is still set from above and is not driven again. Bit 8 of the value turns on
    // dynamic operation, after which the held request takes the unit to mode 8 without another
    // failure record.
    u.write(PWPR, 0x100); // dynamic from OFF
    EXPECT_EQ(0u, u.status()) << "the request waits for the posted callback";
    u.runCallbacks();
    EXPECT_EQ(8u, u.status());
    EXPECT_EQ(1u, failed.records.size());
}

TEST(Qeltv1DeviceInterface, OutputsPerPowerMode)
{
    ke::Params p;
    // These eight parameters add the modes that are off by default to 0, 8 and 9, so all of 0 to
    // 10 can be entered.
    for (const char* mode : {"off_emu", "mem_ret", "mem_ret_emu", "logic_ret", "full_ret", "mem_off", "func_ret",
                             "dbg_recov"})
        p[mode] = "1";
    // Each letter is one output in the order of the fixture's array. Mode 1, CSSCCCS, has
    // emu_clk_en, poresetn and emu_isolaten set and the other four clear.
    const char* expected[] = {"CCCCCCC", "CSSCCCS", "CCCCCCC", "CSSCCCS", "CCSCSCC", "CCSCSCC",
                              "SSSSSSS", "SSSSSSS", "SSSSSSS", "SSSCCSS", "SSSCCSS"};
    Unit u(p);
    u.reset();
    for (uint32_t mode = 0; mode <= 10; ++mode) {
        u.write(PWPR, mode == 0 ? 0x8 : 0x0); // from elsewhere, so each mode is entered
        u.write(PWPR, mode);
        // The mode is confirmed first because levels alone cannot prove it: modes 6, 7 and 8 share
        // one pattern, as do 0 and 2.
        ASSERT_EQ(mode, u.status());
        EXPECT_EQ(expected[mode], u.outputLevels()) << "mode " << mode;
    }
    // The loop ends in mode 10, so the unit leaves for mode 8 and enters again with PTCR bit 1
    // set. Only the third letter, poresetn, changes from S to C.
    u.write(PTCR, 0x2);
    u.write(PWPR, 0x8);
    u.write(PWPR, 10);
    EXPECT_EQ("SSCCCSS", u.outputLevels()) << "DBG_RECOV holds the power-on reset";
}

TEST(Qeltv1DeviceInterface, HardwareStatusIsPublishedLaterAndOnlyOnChange)
{
    Unit u(dynamicParams());
    u.reset();
    u.device.activity(0x100);
    EXPECT_TRUE(u.hwstat.values.empty());
    u.runCallbacks();
    u.device.activity(0x1);
    u.runCallbacks();
    // The same vector again leaves the status at 0x1, so running the callbacks adds no third
    // value.
    u.device.activity(0x1);
    u.runCallbacks();
    EXPECT_EQ((std::vector<uint32_t>{0x100, 0x1}), u.hwstat.values);
}

TEST(Qeltv1DeviceInterface, EnabledActivityEdgesSetInterruptStatus)
{
    Unit u;
    u.reset();
    // IESR has two bits for each input, so input 8 uses bits 16 and 17. With only the falling edge
    // enabled, the rise to 0x101 leaves ISR at 0, and the drop to 0x1 sets ISR bit 16.
    u.write(IESR, 1u << 17); // falling edge of input 8
    u.device.activity(0x101);
    EXPECT_EQ(0u, u.read(ISR));
    u.device.activity(0x1);
    EXPECT_EQ(1u << 16, u.read(ISR));
    EXPECT_EQ(ke::Signal::Set, u.irq.state);
    u.write(IESR, 0); // drops the ON edge event
    EXPECT_EQ(0u, u.read(ISR));
    EXPECT_EQ(ke::Signal::Clear, u.irq.state);
}

TEST(Qeltv1DeviceInterface, ResetInResetsOnEverySet)
{
    Unit u;
    u.resetIn.setValue(ke::Signal::Set);
    EXPECT_EQ(0x3Au, u.read(IMR));
    u.write(PMER, 1);
    u.resetIn.setValue(ke::Signal::Clear);
    EXPECT_EQ(1u, u.read(PMER));
    u.resetIn.setValue(ke::Signal::Set);
    u.write(PMER, 1);
    // The line was not cleared in between, yet this Set resets the unit again and wipes PMER. The
    // wake request differs, as it ignores a repeated level.
    u.resetIn.setValue(ke::Signal::Set);
    EXPECT_EQ(0u, u.read(PMER));
}

} // namespace
