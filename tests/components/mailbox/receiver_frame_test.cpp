// The receiver frame: set messages against the mask, clears, the combined
// interrupt in both revisions, reset.
#include <gtest/gtest.h>

#include "tests/components/mailbox/mailbox_fixture.h"

using mailotest::Unit;
using mailotest::unitParams;

namespace {

// Two channels, with the handshake already done, because the message registers stay blocked until
// the sender has asked for access. `post` writes channel 0's set register from the sender's side,
// so the bits arrive as a message and not as a poke into the receiver.
struct Receiver : Unit {
    explicit Receiver(uint32_t minor = 1) : Unit(unitParams(2, minor)) { handshake(); }
    void post(uint32_t bits) { sndWrite(0x00C, bits); }
    Mailov2NS::mailov2_rec_register_handler& frame() { return unit->receiverFrame(); }
};

} // namespace

TEST(MailoReceiver, SetMessagesAgainstTheMask)
{
    Receiver u;
    u.recWrite(0x014, 0x4); // mask bit 2
    u.post(0x5);
    EXPECT_EQ(u.recRead(0x000), 0x5u);
    // The raw status holds all of 0x5 (bits 0 and 2). The mask 0x4 takes bit 2 away, which leaves
    // 0x1, and a nonzero rest raises the line.
    EXPECT_EQ(u.recRead(0x004), 0x1u);
    EXPECT_EQ(u.recIrq[0].state, ke::Signal::Set);
    EXPECT_EQ(u.recRead(0xFA0), 0x1u);

    Receiver masked;
    masked.recWrite(0x014, 0xFFFFFFFF);
    masked.post(0x3);
    EXPECT_EQ(masked.recRead(0x004), 0u);
    EXPECT_EQ(masked.recIrq[0].calls, 0);
    // The summary register has one bit per channel and follows the raw status: channel 0 shows
    // here although every one of its bits is masked.
    EXPECT_EQ(masked.recRead(0xFA0), 0x1u);
    // Unmasking raises nothing.
    masked.recWrite(0x018, 0xFFFFFFFF);
    EXPECT_EQ(masked.recRead(0x010), 0u);
    EXPECT_EQ(masked.recIrq[0].calls, 0);
}

TEST(MailoReceiver, MaskedStatusIsTheLatestMessage)
{
    Receiver u;
    u.post(0x1);
    u.post(0x2);
    EXPECT_EQ(u.recRead(0x000), 0x3u);
    // The raw status gathers messages (0x1 | 0x2 = 0x3), while the masked status is replaced by
    // each one, so only 0x2 is left.
    EXPECT_EQ(u.recRead(0x004), 0x2u);
}

TEST(MailoReceiver, ClearDropsTheLineAndTellsTheSender)
{
    Receiver u;
    u.post(0x3);
    ASSERT_EQ(u.recCombined.state, ke::Signal::Set);
    u.recWrite(0x008, 0x1);
    // Bit 1 is still pending in the raw status, yet the line drops: any clear message lowers it,
    // whatever bits remain.
    EXPECT_EQ(u.recIrq[0].state, ke::Signal::Clear);
    EXPECT_EQ(u.recRead(0x000), 0x2u);
    EXPECT_EQ(u.sndRead(0x000), 0x2u);
    EXPECT_EQ(u.recCombined.state, ke::Signal::Clear);
    EXPECT_EQ(u.recRead(0xF90), 0u);

    u.post(0x4);
    // Enables the sender's acknowledge interrupt on channel 0, the only way to see that a clear
    // message carrying 0 arrived.
    u.sndWrite(0x018, 1);
    u.recWrite(0x008, 0); // 0 still clears the line and sends 0
    EXPECT_EQ(u.recIrq[0].state, ke::Signal::Clear);
    EXPECT_EQ(u.sndIrq[0].state, ke::Signal::Set);
}

TEST(MailoReceiver, ClearRemovesTheClearedBitsFromTheMaskedStatusOnly)
{
    Receiver u;
    u.recWrite(0x014, 0x4);
    u.post(0x7); // ch_st 0x7, ch_st_msk 0x3
    u.recWrite(0x008, 0x1);
    // 0x3 without the cleared 0x1 is 0x2. Bit 2 is still set in the raw status but stays hidden by
    // the mask.
    EXPECT_EQ(u.recRead(0x004), 0x2u);
}

TEST(MailoReceiver, CombinedInterruptByRevision)
{
    // Revision 0 drives the combined line with no enable written first.
    Receiver rev0(0);
    rev0.post(0x1);
    EXPECT_EQ(rev0.recCombined.state, ke::Signal::Set);
    rev0.recWrite(0x008, 0x1);
    EXPECT_EQ(rev0.recCombined.state, ke::Signal::Clear);

    Receiver off;
    off.recWrite(0xF98, 0); // CHCOMB_EN 0
    off.post(0x1);
    // Counts calls instead of reading the state, since a line raised and dropped again would also
    // end up Clear.
    EXPECT_EQ(off.recCombined.calls, 0);
    EXPECT_EQ(off.recRead(0xF90), 0u);
}

TEST(MailoReceiver, IntClearIsReadOnlyInRevisionOneAndReservedInRevisionZero)
{
    Receiver rev1;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(rev1.recWrite(0xF94, 0xFFFFFFFF));
    EXPECT_EQ(rev1.recRead(0xF94), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    Receiver rev0(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rev0.recRead(0xF94), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: Mailov2 RegisterInterface : register is Reserved\n");
}

TEST(MailoReceiver, ResetKeepsAnAssertedLineAndDropsReady)
{
    Receiver u;
    // Mask bit 3 does not touch the posted bit 0, so the line is already asserted when reset
    // comes.
    u.recWrite(0x014, 0x8);
    u.post(0x1);
    u.resetRec.setValue(ke::Signal::Set);
    EXPECT_EQ(u.frame().ch_st[0], 0u);
    EXPECT_EQ(u.frame().ch_msk_st[0], 0u);
    EXPECT_EQ(u.recIrq[0].state, ke::Signal::Set);
    // The sender saw ready withdrawn and blocks its message registers again.
    EXPECT_EQ(u.sndRead(0xF8C), 0u);
    EXPECT_EQ(u.unit->senderFrame().state(*u.unit->senderFrame().find(0x000)), MailoBase::AccessState::Reserved);
}

TEST(MailoReceiver, EveryRequestIsAnsweredAtOnce)
{
    // A plain unit without the handshake, so that the ready line is connected before the first
    // request and both calls are counted.
    Unit u(unitParams(1, 1));
    mailotest::Line ready;
    u.unit->receiverFrame().access_ready_out.connect(ready.port);
    u.sndWrite(0xF88, 1);
    // Repeating the same value is a new request and gets its own answer, hence two calls.
    u.sndWrite(0xF88, 1);
    EXPECT_EQ(ready.calls, 2);
    EXPECT_EQ(ready.state, ke::Signal::Set);
    u.sndWrite(0xF88, 0);
    EXPECT_EQ(ready.state, ke::Signal::Clear);
}

TEST(MailoReceiver, DebuggerClearOnlyStores)
{
    Receiver u;
    u.post(0x3);
    uint32_t bits = 0x1;
    EXPECT_EQ(u.frame().debugRegWrite(0x008, &bits), 0);
    // The value lands in the register, but no clear runs: status, line and the sender's copy stay
    // as the post left them.
    EXPECT_EQ(u.frame().ch_clr[0], 0x1u);
    EXPECT_EQ(u.recRead(0x000), 0x3u);
    EXPECT_EQ(u.recIrq[0].state, ke::Signal::Set);
    EXPECT_EQ(u.sndRead(0x000), 0x3u);
}
