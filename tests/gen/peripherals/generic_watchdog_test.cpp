// The generic watchdog alone: both frames driven by test masters, a fake
// system counter on "cntvalueb" and probes on WS0 and WS1.
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gen/peripherals/peripheral_rig.h"

namespace {

using IoT_Velmora_NMS::Component__MemoryMappedGenericWatchdog;
using periphtest::Message;
typedef Component__MemoryMappedGenericWatchdog D;

// One device with its fakes, taken through init and reset. Members are destroyed in reverse order:
// the drivers built on the watchdog go first, then the watchdog, then the signals, counter and
// environment it is attached to. Keep that order when adding members.
struct WatchdogRig {
    // The ports are connected and the ControlDriver exists before init() and reset(), so a test
    // sees what the device drives or logs in these phases. DiagnosticMessages needs this for its
    // first message.
    explicit WatchdogRig(const ke::Params& params = ke::Params())
    {
        watchdog.reset(new D("top:generic_watchdog", &env.context, params));
        counter.port.connect(*watchdog->findPort("cntvalueb"));
        ws0.line.connect(*watchdog->findPort("WS0"));
        ws1.line.connect(*watchdog->findPort("WS1"));
        resetIn.connect(*watchdog->findPort("reset_in"));
        control.reset(new periphtest::ControlDriver(*watchdog));
        ctl.reset(new periphtest::BusProbe(*watchdog->findPort("ctl_pvbus_s")));
        ref.reset(new periphtest::BusProbe(*watchdog->findPort("ref_pvbus_s")));
        control->port.init();
        control->port.reset(0);
    }
    // Runs before the members are destroyed, so the device still exists when it is terminated.
    ~WatchdogRig() { control->port.terminate(); }

    fakeenv::Environment env;
    periphtest::FakeCounter counter;
    periphtest::LineProbe ws0;
    periphtest::LineProbe ws1;
    ke::Signal resetIn;
    std::unique_ptr<D> watchdog;
    std::unique_ptr<periphtest::ControlDriver> control;
    std::unique_ptr<periphtest::BusProbe> ctl;
    std::unique_ptr<periphtest::BusProbe> ref;
};

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// Offset N enabled at count C: WS0 at C + N, WS1 N after that unless a
// refresh comes first.
TEST(GenericWatchdog, TwoStagesUnlessRefreshed)
{
    WatchdogRig r;
    // The count is set before the enable, because enabling takes the compare value from it: 1000 +
    // 500 = 1500.
    r.counter.count = 1000;
    r.ctl->write(D::GWD_OFFSET, 500);
    r.ctl->write(D::GWD_CS, D::CsEnable);
    EXPECT_EQ(1500u, r.ctl->value(D::GWD_COMPARE));
    r.counter.setCount(1499);
    EXPECT_FALSE(r.ws0.raised());
    r.counter.setCount(1500);
    EXPECT_TRUE(r.ws0.raised());
    EXPECT_FALSE(r.ws1.raised());
    EXPECT_EQ(D::CsEnable | D::CsStage0, r.ctl->value(D::GWD_CS));
    r.counter.setCount(1999);
    EXPECT_FALSE(r.ws1.raised());
    r.counter.setCount(2000);
    EXPECT_TRUE(r.ws1.raised());
    EXPECT_EQ(D::CsEnable | D::CsStage0 | D::CsStage1, r.ctl->value(D::GWD_CS));

    // A refresh after WS0 lowers it and re-arms from the current count.
    WatchdogRig f;
    f.ctl->write(D::GWD_OFFSET, 100);
    f.ctl->write(D::GWD_CS, D::CsEnable);
    f.counter.setCount(100);
    ASSERT_TRUE(f.ws0.raised());
    f.counter.setCount(150);
    // Status 1 means the access was accepted, 2 that it was aborted. The data is 0: the write
    // itself refreshes and needs no special value.
    EXPECT_EQ(1u, f.ref->write(D::GWD_REFRESH, 0));
    EXPECT_FALSE(f.ws0.raised());
    // The new compare is the count at the refresh plus the offset, 150 + 100 = 250. The old second
    // stage was due at 100 + 100 = 200, the next count tried.
    EXPECT_EQ(250u, f.ctl->value(D::GWD_COMPARE));
    f.counter.setCount(200);
    EXPECT_FALSE(f.ws1.raised()) << "the old request does nothing";
    f.counter.setCount(250);
    EXPECT_TRUE(f.ws0.raised());
    EXPECT_FALSE(f.ws1.raised());
}

// With offset 0 the compare is 42 + 0, which the count has already reached, so WS0 rises; the
// re-armed compare is 42 again, so WS1 follows. Both happen without a counter update.
TEST(GenericWatchdog, OffsetZeroRaisesBothStagesAtOnce)
{
    WatchdogRig r;
    r.counter.count = 42;
    r.ctl->write(D::GWD_CS, D::CsEnable);
    EXPECT_TRUE(r.ws0.raised());
    EXPECT_TRUE(r.ws1.raised());
}

TEST(GenericWatchdog, ACompareBelowTheCountGivesTheNextStageAtOnce)
{
    WatchdogRig r;
    r.ctl->write(D::GWD_OFFSET, 1000);
    r.ctl->write(D::GWD_CS, D::CsEnable);
    r.counter.setCount(300);
    EXPECT_FALSE(r.ws0.raised());
    // 200 lies below the count of 300, so the stage fires on this write and the compare is set
    // again from the current count, 300 + 1000, which replaces the 200.
    r.ctl->write(D::GWD_COMPARE, 200);
    EXPECT_TRUE(r.ws0.raised());
    EXPECT_EQ(1300u, r.ctl->value(D::GWD_COMPARE)) << "re-armed";
    EXPECT_EQ(1u, r.ctl->write(D::GWD_COMPARE, 0x700000005ull, 8));
    EXPECT_EQ(0x7u, r.ctl->value(D::GWD_COMPARE_HI)) << "a 64-bit write sets both halves";
    EXPECT_TRUE(r.ws0.raised()) << "compare writes do not lower the stages";
}

TEST(GenericWatchdog, DisablingLowersBothAndIgnoresOldRequests)
{
    WatchdogRig r;
    r.ctl->write(D::GWD_OFFSET, 10);
    r.ctl->write(D::GWD_CS, D::CsEnable);
    r.counter.setCount(10);
    ASSERT_TRUE(r.ws0.raised());
    // 0x100 has the enable bit clear and another bit set, so one write checks both the lowering of
    // the outputs and the storing of other bits.
    r.ctl->write(D::GWD_CS, 0x100);
    EXPECT_FALSE(r.ws0.raised());
    EXPECT_FALSE(r.ws1.raised());
    EXPECT_EQ(0x100u, r.ctl->value(D::GWD_CS)) << "other bits kept as written";
    // The second stage would have been due at 10 + 10 = 20; a count far past it shows that the
    // pending request has no effect.
    r.counter.setCount(1000);
    EXPECT_FALSE(r.ws1.raised());
}

TEST(GenericWatchdog, ResetInputAndResetClearEverything)
{
    WatchdogRig r;
    r.ctl->write(D::GWD_OFFSET, 10);
    r.ctl->write(D::GWD_CS, D::CsEnable);
    r.counter.setCount(10);
    ASSERT_TRUE(r.ws0.raised());
    r.resetIn.setValue(ke::Signal::Clear);
    EXPECT_TRUE(r.ws0.raised());
    r.resetIn.setValue(ke::Signal::Set);
    EXPECT_FALSE(r.ws0.raised());
    EXPECT_EQ(0u, r.ctl->value(D::GWD_CS));
    EXPECT_EQ(0u, r.ctl->value(D::GWD_OFFSET));
    // The offset is now 0, which would raise both stages at once on an enabled device, so the
    // quiet output also shows that the enable is gone.
    r.counter.setCount(100000);
    EXPECT_FALSE(r.ws0.raised()) << "after reset nothing is ever raised";
}

TEST(GenericWatchdog, OffsetHighIsReservedInVersionZeroAnd16BitsInVersionOne)
{
    WatchdogRig v0;
    v0.control->messages.clear();
    EXPECT_EQ(0u, v0.ctl->value(D::GWD_OFFSET_HI));
    EXPECT_EQ(1u, v0.ctl->write(D::GWD_OFFSET_HI, 5));
    const Message reserved{"generic_watchdog : Address 0xc is reserved in architecture version 0\n", 0};
    // Two equal messages, one for the read and one for the write: the register reads as zero and
    // drops the 5, yet neither access aborts.
    EXPECT_EQ((std::vector<Message>{reserved, reserved}), v0.control->messages);
    EXPECT_EQ(0u, v0.watchdog->offsetHigh);

    WatchdogRig v1(with({{"arch_version", "1"}}));
    // Bits 15:0 are kept: 0xABCD1234 becomes 0x1234, which offset() places above the low word as
    // 0x1234 << 32.
    v1.ctl->write(D::GWD_OFFSET_HI, 0xABCD1234);
    EXPECT_EQ(0x1234u, v1.ctl->value(D::GWD_OFFSET_HI));
    EXPECT_EQ(0x123400000000ull, v1.watchdog->offset());
    // Unlike GWD_COMPARE, an 8-byte write here does not reach the high register: 0x22 is stored
    // and the upper 0x11 is dropped.
    EXPECT_EQ(1u, v1.ctl->write(D::GWD_OFFSET, 0x1100000022ull, 8));
    EXPECT_EQ(0x22u, v1.ctl->value(D::GWD_OFFSET)) << "only the low half";
    EXPECT_EQ(0x1234u, v1.ctl->value(D::GWD_OFFSET_HI));
}

TEST(GenericWatchdog, IdentificationRegisters)
{
    WatchdogRig r;
    EXPECT_EQ(0x0000043Bu, r.ctl->value(D::GWD_IIDR));
    EXPECT_EQ(0x0000043Bu, r.ref->value(D::GWD_IIDR));
    EXPECT_EQ(0xB1u, r.ctl->value(0xFE0));
    EXPECT_EQ(0xB0u, r.ref->value(0xFE0));
    EXPECT_EQ(0x2Bu, r.ref->value(0xFE8));
    // These narrow reads are not shifted by their byte address: 0xFCD gives 0x3B and not 0x04, and
    // 0xFCE gives 0x043B and not the upper half 0x0000.
    EXPECT_EQ(0x3Bu, r.ctl->value(0xFCD, 1)) << "bits 7:0 of GWD_IIDR";
    EXPECT_EQ(0x043Bu, r.ctl->value(0xFCE, 2));
    EXPECT_EQ(0xB1ull, r.ctl->value(0xFE0, 8)) << "8-byte reads are zero above bit 31";

    // The product identifier takes any 64-bit value and shows its low 8 bits.
    for (const char* id : {"0x34", "0x1234"}) {
        // The product id sits in bits 31:24 and the architecture version starts at bit 16, above
        // the 0x43B of the default device. 0x1234 is cut to 0x34, so both ids read alike.
        WatchdogRig p(with({{"product_id", id}, {"arch_version", "1"}}));
        EXPECT_EQ(0x3401043Bu, p.ctl->value(D::GWD_IIDR)) << id;
    }
}

TEST(GenericWatchdog, AccessRules)
{
    WatchdogRig r;
    r.ctl->write(D::GWD_OFFSET, 0x5566);
    r.control->messages.clear();
    EXPECT_EQ(2u, r.ctl->write(D::GWD_OFFSET, 1, 1));
    EXPECT_EQ(2u, r.ctl->write(D::GWD_OFFSET, 1, 2));
    EXPECT_EQ(2u, r.ref->write(D::GWD_REFRESH, 1, 1));
    EXPECT_EQ(2u, r.ref->write(D::GWD_REFRESH, 1, 8));
    EXPECT_EQ(2u, r.ctl->read(0x2, 4).status);
    EXPECT_EQ(0x5566u, r.ctl->value(D::GWD_OFFSET));
    EXPECT_EQ(1u, r.ctl->write(0x004, 7)) << "no register, no message";
    EXPECT_TRUE(r.control->messages.empty()) << "aborts are silent at diagnostics 0";

    // Unassigned addresses do not abort: these reads give 0 and the write gets status 1, with one
    // message for each of the three. The write to 0x004 above logs nothing.
    EXPECT_EQ(0u, r.ctl->value(0x018));
    EXPECT_EQ(0u, r.ref->value(0x006, 2));
    EXPECT_EQ(1u, r.ref->write(0xFE0, 7));
    EXPECT_EQ((std::vector<std::string>{"generic_watchdog: Control Frame access(read) error: Invalid address 0x18\n",
                                        "generic_watchdog: Refresh Frame access(read) error: Invalid address 0x6\n",
                                        "generic_watchdog: Refresh Frame access(write) error: invalid address 0xfe0\n"}),
              r.control->texts());
}

TEST(GenericWatchdog, ASecureDeviceAnswersNonSecureAccessesWithNothing)
{
    WatchdogRig r;
    r.ctl->write(D::GWD_OFFSET, 0x77);
    EXPECT_EQ(0u, r.ctl->value(D::GWD_OFFSET, 4, true));
    // The last argument marks the access as non-secure. A 2-byte write at 0x003 gets status 1
    // here, although narrow secure writes abort, so the security check comes before the width
    // check.
    EXPECT_EQ(1u, r.ctl->write(0x003, 9, 2, true)) << "no width check";
    EXPECT_EQ(1u, r.ctl->write(D::GWD_OFFSET, 9, 4, true));
    EXPECT_EQ(0x77u, r.ctl->value(D::GWD_OFFSET));

    WatchdogRig open(with({{"NONSECURE", "true"}}));
    open.ctl->write(D::GWD_OFFSET, 0x77, 4, true);
    EXPECT_EQ(0x77u, open.ctl->value(D::GWD_OFFSET, 4, true));
}

TEST(GenericWatchdog, DiagnosticMessages)
{
    WatchdogRig r(with({{"diagnostics", "1"}}));
    EXPECT_EQ((std::vector<Message>{{"generic_watchdog: device is configured Secure", 1}}), r.control->messages);
    r.control->messages.clear();
    r.ctl->write(D::GWD_OFFSET, 0x10, 4);
    // The printed width is the base-2 logarithm of the byte count: 4 bytes show 2, 2 bytes show 1
    // and 1 byte shows 0. An aborted write is traced first and then followed by the abort line.
    r.ctl->write(D::GWD_OFFSET, 0x10, 2);
    r.ctl->read(0xFE0, 1);
    EXPECT_EQ((std::vector<std::string>{
                  "generic_watchdog: Control Frame write at offset 0x8, width=2, data=0x10",
                  "generic_watchdog: Control Frame write at offset 0x8, width=1, data=0x10",
                  "==> generating Abort",
                  "generic_watchdog: Control Frame read at offset 0xfe0, width=0",
              }),
              r.control->texts());
    r.counter.setCount(0x10);
    EXPECT_EQ("generic_watchdog: CounterInterface::signalUpdate() invoked: watchdog is disabled",
              r.control->messages.back().text);
    EXPECT_EQ(0x10u, r.watchdog->offsetLow);

    WatchdogRig ns(with({{"diagnostics", "1"}, {"NONSECURE", "1"}}));
    EXPECT_EQ("generic_watchdog: device is configured Non-Secure", ns.control->messages.front().text);
}

TEST(GenericWatchdog, ParametersAndTheirIds)
{
    // Values above the range are clamped and not refused: 9 becomes 4 and 3 becomes 1.
    WatchdogRig r(with({{"diagnostics", "9"}, {"arch_version", "3"}}));
    EXPECT_EQ(4u, r.watchdog->diagnostics);
    EXPECT_EQ(1u, r.watchdog->arch_version);
    EXPECT_EQ(0x10000066u, r.watchdog->parameterIdFromName("NONSECURE"));
    EXPECT_EQ(0x1000003au, r.watchdog->parameterIdFromName("product_id"));
    EXPECT_EQ(0x1000009du, r.watchdog->parameterIdFromName("arch_version"));
    EXPECT_EQ(4u, r.watchdog->getParameterDescriptions().size());
}

} // namespace
