// The PHY's management frames, clocked bit by bit through MGMT low.

#include "components/network/smsc/phy.h"
#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace smsctest;

struct Management {
    explicit Management(Rig& r) : rig(r) { rig.bank(3); }
    // One clock cycle with `bit` on the data line; answers the data output
    // sampled after the rising edge.
    uint32_t clock(uint32_t bit)
    {
        rig.wr(MGMT, bit);
        rig.wr(MGMT, 0x04 | bit);
        return (rig.rd(MGMT) >> 1) & 1;
    }
    void bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            clock((value >> i) & 1);
    }
    void start(bool read, uint32_t phy, uint32_t reg)
    {
        bits(0xFFFFFFFF, 32);
        bits(0x1, 2); // 0 then 1
        clock(read ? 1 : 0);
        clock(read ? 0 : 1);
        bits(phy, 5);
        bits(reg, 5);
    }
    Rig& rig;
};

TEST(PHY, AReadFrameShiftsTheRegisterOutMostSignificantBitFirst)
{
    Rig rig;
    Management m(rig);
    m.start(true, 0, 2);
    m.clock(0); // first turnaround
    uint32_t value = m.clock(0); // second turnaround: bit 15
    for (int i = 0; i < 15; ++i)
        value = value << 1 | m.clock(0);
    EXPECT_EQ(value, 0x0016u);
}

TEST(PHY, WritingControlClearsResetAndSwitchesLoopback)
{
    Rig rig;
    Management m(rig);
    m.start(false, 0, 0);
    m.bits(0x2, 2);
    m.bits(0xC000, 16);
    EXPECT_EQ(rig.core().phy().reg(0), 0x4000u);
    EXPECT_TRUE(rig.core().phy().loopback());
    EXPECT_TRUE(rig.smsc->hostInterface().loopback());
}

TEST(PHY, AnotherPhyAddressIsIgnored)
{
    Rig rig;
    Management m(rig);
    m.start(false, 1, 0);
    m.bits(0x2, 2);
    m.bits(0xC000, 16);
    EXPECT_EQ(rig.core().phy().reg(0), 0x3000u);
    // The machine waits for a new preamble: a full frame now works.
    m.start(false, 0, 5);
    m.bits(0x2, 2);
    m.bits(0xBEEF, 16);
    EXPECT_EQ(rig.core().phy().reg(5), 0xBEEFu);
}

} // namespace
