// Packet memory through the device behaviours: allocation, receive
// layouts, transmission, completions, DATA and the self check after each.

#include "tests/components/network/smsc/smsc_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace smsctest;

TEST(PacketMemory, FourAllocationsFillEightKilobytes)
{
    Rig rig(enabledParams(8192));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rig.allocate(), i);
    EXPECT_EQ(rig.allocate(), 0x80u);
    EXPECT_NE(rig.rd(INTERRUPT) & SMSCcore::allocationDone, 0u);
    rig.bank(0);
    EXPECT_EQ(rig.rd(MIR), 4u);
    EXPECT_EQ(rig.rd(MIR + 1), 0u);
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(PacketMemory, ReceiveLeavesOneTransmitAllocation)
{
    Rig rig(enabledParams(8192)); // 32 pages
    rig.allocate();
    rig.allocate(); // 16 free
    ASSERT_EQ(rig.mmu().freePages(), 16u);
    // Fill down to 12 free pages with a 1,000-byte frame's worth (4 pages).
    EXPECT_TRUE(rig.mmu().canReceive(1000));
    rig.mmu().receive(1000, 0, frameOf(1000).data());
    ASSERT_EQ(rig.mmu().freePages(), 12u);
    EXPECT_TRUE(rig.mmu().canReceive(1000));
    rig.mmu().receive(1, 0, frameOf(1).data()); // one page: 11 free
    ASSERT_EQ(rig.mmu().freePages(), 11u);
    EXPECT_FALSE(rig.mmu().canReceive(1000));
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(PacketMemory, ReceivedLayouts)
{
    struct Case {
        uint32_t length;
        std::vector<uint8_t> stored;
    } cases[] = {
        {3, {0x34, 0x12 | 0x10, 8, 0, 1, 2, 3, 0x60}},
        {4, {0x34, 0x12, 10, 0, 1, 2, 3, 4, 0x00, 0x40}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.mmu().receive(c.length, 0x1234, frameOf(c.length).data());
        EXPECT_EQ(rig.readReceived(static_cast<uint32_t>(c.stored.size())), c.stored) << c.length;
        EXPECT_EQ(rig.rd(FIFO_PORTS + 1), 0u);
        EXPECT_EQ(rig.selfCheck(), "");
    }
}

TEST(PacketMemory, TransmissionByByteCount)
{
    struct Case {
        uint32_t byteCount;
        uint8_t control;
        bool sent;
        std::size_t length;
    } cases[] = {{6, 0x00, true, 0}, {0, 0x00, false, 0}, {5, 0x00, false, 0}, {7, 0x20, true, 2}};
    for (const Case& c : cases) {
        Rig rig;
        rig.enableTransmit();
        const uint32_t packet = rig.allocate();
        std::vector<uint8_t> bytes = {0, 0, static_cast<uint8_t>(c.byteCount), 0, 0xA1, 0xA2, 0xA3, 0xA4};
        bytes[c.byteCount > 0 ? c.byteCount - 1 : 0] = c.control;
        rig.fillPacket(packet, bytes);
        rig.wr(MMU_COMMAND, 0xC0);
        ASSERT_EQ(rig.bridge.frames.size(), c.sent ? 1u : 0u) << c.byteCount;
        if (c.sent)
            EXPECT_EQ(rig.bridge.frames[0].size(), c.length);
        else
            EXPECT_FALSE(diagnostics().empty());
        EXPECT_EQ(rig.rd(FIFO_PORTS), packet) << "completes either way";
        EXPECT_NE(rig.rd(INTERRUPT) & SMSCcore::transmitDone, 0u);
        EXPECT_EQ(rig.selfCheck(), "");
    }
}

TEST(PacketMemory, AutoReleaseFreesThePacketWithoutCompletion)
{
    Rig rig;
    rig.enableTransmit();
    rig.bank(1);
    rig.wr(CONTROL + 1, 0x12 | 0x08);
    const uint32_t freeBefore = rig.mmu().freePages();
    rig.transmit(frameOf(10));
    EXPECT_EQ(rig.bridge.frames.size(), 1u);
    EXPECT_EQ(rig.rd(FIFO_PORTS), 0x80u);
    EXPECT_EQ(rig.rd(INTERRUPT) & SMSCcore::transmitDone, 0u);
    EXPECT_EQ(rig.mmu().freePages(), freeBefore);
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(PacketMemory, TwoCompletionsAndTheirAcknowledges)
{
    Rig rig;
    rig.enableTransmit();
    const uint32_t first = rig.transmit(frameOf(20));
    const uint32_t second = rig.transmit(frameOf(20));
    EXPECT_EQ(rig.rd(FIFO_PORTS), first);
    rig.wr(INTERRUPT, SMSCcore::transmitDone);
    EXPECT_EQ(rig.rd(FIFO_PORTS), second);
    EXPECT_EQ(rig.core().storedByte(SMSCcore::interruptIndex) & SMSCcore::transmitDone, 0u);
    rig.wr(INTERRUPT, SMSCcore::transmitDone);
    EXPECT_EQ(rig.rd(FIFO_PORTS), second) << "bit 1 was clear: nothing popped";
    rig.wr(MMU_COMMAND, 0xE0); // reset the transmit FIFOs
    EXPECT_EQ(rig.rd(FIFO_PORTS), 0x80u);
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(PacketMemory, DataPointerWrapsAndTheEmptyReceiveAreaReadsZero)
{
    Rig rig;
    const uint32_t packet = rig.allocate();
    rig.wr(PNR, packet);
    rig.wr(POINTER, 0x47FF, 2);
    rig.rd(DATA);
    EXPECT_EQ(rig.rd(POINTER, 2), 0x4000u);
    rig.wr(POINTER, 0xC005, 2);
    EXPECT_EQ(rig.rd(DATA), 0u);
    EXPECT_EQ(rig.rd(POINTER, 2), 0xC005u);
    EXPECT_EQ(rig.mmu().lastDataByte(), 0u);
    EXPECT_EQ(rig.selfCheck(), "");
}

TEST(PacketMemory, OversizedFramesAreRefused)
{
    Rig rig(enabledParams(131072));
    EXPECT_TRUE(rig.mmu().canReceive(2041));
    EXPECT_FALSE(rig.mmu().canReceive(2042));
    EXPECT_FALSE(rig.mmu().canReceive(65568));
    std::vector<uint8_t> big(4000, 0x55);
    rig.bridge.deliver(big); // dropped, and the next one still arrives
    rig.bridge.deliver(frameOf(64));
    EXPECT_EQ(rig.rd(FIFO_PORTS + 1), 0u);
    EXPECT_EQ(rig.readReceived(4), (std::vector<uint8_t>{0, 0, 70, 0}));
    EXPECT_EQ(rig.selfCheck(), "");
}

} // namespace
