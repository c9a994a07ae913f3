// The sender frame: configuration, the access handshake, set and clear
// messages, the acknowledge and combined interrupts, identification.
#include <gtest/gtest.h>

#include "tests/components/mailbox/mailbox_fixture.h"

using mailotest::Unit;
using mailotest::unitParams;

TEST(MailoSender, ConfigurationAndBlockedMessageRegisters)
{
    Unit u(unitParams(1, 1));
    testing::internal::CaptureStdout();
    EXPECT_EQ(u.sndRead(0xF80), 1u);
    // Channels are 0x20 apart, so 0x020 would be channel 1's ch_st.
    EXPECT_EQ(u.sndRead(0x020), 0u); // channel 1 does not exist
    EXPECT_EQ(u.sndRead(0x000), 0u); // ch_st blocked: reserved
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Mailov2 RegisterInterface : register is Reserved\n"
              "WARNING: Mailov2 RegisterInterface : register is Reserved\n");
    u.sndWrite(0xF84, 1);
    testing::internal::CaptureStdout();
    // With aborts enabled, the blocked row that just read as 0 now fails the access.
    EXPECT_FALSE(Unit::read(u.snd(), 0x000, 2).ok());
    testing::internal::GetCapturedStdout();
}

TEST(MailoSender, HandshakeOpensAndClosesTheMessageRegisters)
{
    Unit u(unitParams(2, 1));
    // Written ahead of the handshake, so the first change to ready already happens with its
    // interrupt enabled.
    u.sndWrite(0xF98, 0x7); // NR2R_EN, R2NR_EN, CHCOMB_EN
    u.handshake();
    EXPECT_EQ(u.sndRead(0xF8C), 1u);
    // Bits 0 and 1 are the two access interrupts. Only NR2R may be pending, as ready has risen but
    // not yet fallen.
    EXPECT_EQ(u.sndRead(0xF90) & 0x3, 0x1u);
    EXPECT_EQ(u.unit->senderFrame().state(*u.unit->senderFrame().find(0x020)), MailoBase::AccessState::Normal);
    EXPECT_EQ(u.sndCombined.state, ke::Signal::Set); // NR2R pending

    u.sndWrite(0xF94, 0x3);
    // Clearing the pending bits also drops the combined line, which had no other source.
    EXPECT_EQ(u.sndRead(0xF90), 0u);
    EXPECT_EQ(u.sndCombined.state, ke::Signal::Clear);
    // Access is still open here. A repeated request is answered afresh, which raises NR2R a second
    // time.
    u.handshake();
    EXPECT_EQ(u.sndRead(0xF90) & 0x1, 0x1u); // NR2R again
    // Takes NR2R away, so that the R2NR bit further down comes from the withdrawal alone.
    u.sndWrite(0xF94, 0x1);

    u.sndWrite(0xF88, 0);
    EXPECT_EQ(u.unit->senderFrame().access_request, 0u);
    EXPECT_EQ(u.unit->senderFrame().access_ready, 0u);
    EXPECT_EQ(u.unit->senderFrame().int_access_stat & 0x2, 0x2u); // R2NR
    EXPECT_EQ(u.unit->senderFrame().state(*u.unit->senderFrame().find(0x000)), MailoBase::AccessState::Reserved);
}

TEST(MailoSender, ChannelSetSendsTheWrittenBits)
{
    Unit u(unitParams(1, 1));
    u.handshake();
    EXPECT_TRUE(Unit::write(u.snd(), 0x00D, 0, 0x01).isOK());
    // The byte 0x01 written to lane 1 is bit 8 of the word, so both sides show 0x100.
    EXPECT_EQ(u.sndRead(0x000), 0x100u);
    EXPECT_EQ(u.recRead(0x000), 0x100u);
    u.sndWrite(0x00C, 0); // a set message carrying 0 still arrives
    // The receiver's masked status follows the latest message, so going from 0x100 to 0 is the
    // proof that the empty message arrived.
    EXPECT_EQ(u.recRead(0x004), 0u);
}

TEST(MailoSender, ClearMessagesRaiseTheAcknowledgeInterruptWhileEnabled)
{
    Unit u(unitParams(2, 1));
    u.handshake();
    // Channel 1's rows are channel 0's plus 0x20: enable 0x018 becomes 0x038, set 0x00C becomes
    // 0x02C and clear 0x008 becomes 0x028.
    u.sndWrite(0x038, 1); // ch_int_en 1
    u.sndWrite(0x02C, 0x3);
    u.recWrite(0x028, 0x1);
    EXPECT_EQ(u.sndRead(0x020), 0x2u);
    EXPECT_EQ(u.sndRead(0x030), 1u);
    // One bit per channel, so channel 1 shows as 0x2.
    EXPECT_EQ(u.sndRead(0xFA0), 0x2u);
    // Bit 2 is the channel part of the combined status, next to the two access bits.
    EXPECT_EQ(u.sndRead(0xF90) & 0x4, 0x4u);
    EXPECT_EQ(u.sndIrq[1].state, ke::Signal::Set);
    EXPECT_EQ(u.sndCombined.state, ke::Signal::Set);

    // Bit 0 clear changes nothing.
    u.sndWrite(0x034, 0x2);
    EXPECT_EQ(u.sndRead(0x030), 1u);
    EXPECT_EQ(u.sndIrq[1].state, ke::Signal::Set);
    u.sndWrite(0x034, 0x1);
    EXPECT_EQ(u.sndRead(0x030), 0u);
    EXPECT_EQ(u.sndRead(0xFA0), 0u);
    EXPECT_EQ(u.sndIrq[1].state, ke::Signal::Clear);
    EXPECT_EQ(u.sndCombined.state, ke::Signal::Clear);

    // Channel 0 not enabled: a clear only clears bits.
    u.sndWrite(0x00C, 0x1);
    u.recWrite(0x008, 0x1);
    EXPECT_EQ(u.sndRead(0x010), 0u);
    // No call at all, so the line was not even pulsed; the raw status still loses its bit.
    EXPECT_EQ(u.sndIrq[0].calls, 0);
}

TEST(MailoSender, RevisionZeroReservesTheInterruptRegisters)
{
    Unit u(unitParams(1, 0));
    u.handshake();
    testing::internal::CaptureStdout();
    for (uint64_t offset : {0x010u, 0x014u, 0x018u, 0xFA0u})
        EXPECT_EQ(u.sndRead(offset), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    // Compares lengths to make sure there is one warning for each of the four reads and no other
    // output.
    EXPECT_EQ(out.size(), 4 * std::string("WARNING: Mailov2 RegisterInterface : register is Reserved\n").size());
    u.sndWrite(0x00C, 1);
    u.recWrite(0x008, 1);
    // A full set and clear exchange still leaves the sender's combined line undriven in this
    // revision.
    EXPECT_EQ(u.sndCombined.calls, 0);
}

TEST(MailoSender, Identification)
{
    // The product fills iidr from bit 20 and the minor revision sits at bit 12: 0x123 << 20 with
    // minor 1 gives 0x1231172E. pid0 has the product's low byte (0x23) and pid1 its next four bits
    // (0x1). Product 0 leaves the iidr field 0, but the pid registers then answer 0x0E4.
    struct Case {
        uint32_t product, minor, iidr, aidr, pid0, pid1;
    } cases[] = {{0, 0, 0x0001072E, 0x10, 0xE4, 0xE0},
                 {0x123, 1, 0x1231172E, 0x11, 0x23, 0xE1},
                 {118, 1, 0x0761172E, 0x11, 0x76, 0xE0}};
    for (const Case& c : cases) {
        Unit u(unitParams(1, c.minor, c.product));
        // Member pointers run the same checks on both frames, which must identify themselves
        // alike.
        for (auto read : {&Unit::sndRead, &Unit::recRead}) {
            EXPECT_EQ((u.*read)(0xFC8), c.iidr);
            EXPECT_EQ((u.*read)(0xFCC), c.aidr);
            EXPECT_EQ((u.*read)(0xFE0), c.pid0);
            EXPECT_EQ((u.*read)(0xFE4), c.pid1);
            EXPECT_EQ((u.*read)(0xFF0), 0x0Du);
            EXPECT_EQ((u.*read)(0xFFC), 0xB1u);
        }
    }
}

TEST(MailoSender, DebuggerWritesReachNoChannelButRunTheHandshake)
{
    Unit u(unitParams(1, 1));
    uint32_t one = 1;
    EXPECT_EQ(u.unit->senderFrame().debugRegWrite(0xF88, &one), 0);
    // The debugger's write to the request register gets a real answer: ready is up, so the rows
    // below are open and their zeros are true values.
    EXPECT_EQ(u.sndRead(0xF8C), 1u);
    uint32_t bits = 0x5;
    EXPECT_EQ(u.unit->senderFrame().debugRegWrite(0x00C, &bits), 0);
    // Only the register takes the value; no message goes out, so both statuses stay 0.
    EXPECT_EQ(u.unit->senderFrame().ch_set[0], 0x5u);
    EXPECT_EQ(u.sndRead(0x000), 0u);
    EXPECT_EQ(u.recRead(0x000), 0u);
}

TEST(MailoSender, ResetClearsStatusButLeavesAnAssertedLine)
{
    Unit u(unitParams(1, 1));
    u.handshake();
    u.sndWrite(0x018, 1);
    u.sndWrite(0x00C, 0x3);
    // Clearing bit 0 of 0x3 raises the sender's interrupt and leaves 0x2 on both sides for the
    // reset to act on.
    u.recWrite(0x008, 0x1);
    ASSERT_EQ(u.sndIrq[0].state, ke::Signal::Set);
    u.resetSnd.setValue(ke::Signal::Set);
    EXPECT_EQ(u.unit->senderFrame().ch_st[0], 0u);
    // Reset clears the registers without driving the output, so the line keeps its last level.
    EXPECT_EQ(u.sndIrq[0].state, ke::Signal::Set);
    EXPECT_EQ(u.unit->senderFrame().access_request, 0u);
    EXPECT_EQ(u.unit->receiverFrame().ch_st[0], 0x2u); // the receiver is untouched
}
