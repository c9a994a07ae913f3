// The access path of a frame: byte lanes, width and alignment refusals,
// reserved, aborted, read-only and write-only rows, debugger accesses.
#include <gtest/gtest.h>

#include "tests/components/clocks/trace_listener.h"
#include "tests/components/mailbox/mailbox_fixture.h"

using mailotest::Unit;
using mailotest::unitParams;

namespace {

// A sender frame of revision 1 with its message registers open, channel 0's
// int enable row (read-write, mask 0x1) at 0x018 and iidr at 0xFC8.
struct Open : Unit {
    Open() : Unit(unitParams(1, 1)) { handshake(); }
    Mailov2NS::mailov2_snd_register_handler& frame() { return unit->senderFrame(); }
};

} // namespace

TEST(MailoRegisterInterface, NarrowReadsTakeTheirLanesAndTraceTheWord)
{
    Open u;
    // Four different bytes, so a value read shows which lanes it came from: 0x11 is lane 0 and
    // 0x44 is lane 3.
    u.frame().ch_st[0] = 0x44332211; // ch_st 0 at 0x000
    // Attached after the constructor's handshake, so the records hold the reads below and nothing
    // earlier.
    clocktest::TraceListener reads(u.unit->senderInterface().readTrace);
    // The width is the power of two of the byte count: 0 is one byte, 1 is two, 2 is four. Width 1
    // at 0x002 takes lanes 2 and 3, which gives 0x4433.
    struct Case {
        uint64_t address;
        int width;
        uint32_t value;
    } cases[] = {{0x003, 0, 0x44}, {0x000, 0, 0x11}, {0x002, 1, 0x4433}, {0x000, 2, 0x44332211}};
    for (const Case& c : cases) {
        const mailotest::Access a = Unit::read(u.snd(), c.address, c.width);
        EXPECT_TRUE(a.ok());
        EXPECT_EQ(a.value, c.value) << c.address;
    }
    ASSERT_EQ(reads.records.size(), 4u);
    // A record keeps the address as it was asked for, 0x3 and not the row's 0x000, but the value
    // of the whole register.
    EXPECT_EQ(reads.records[0][0], 0x3u);
    EXPECT_EQ(reads.records[0][1], 0x44332211u);
    EXPECT_EQ(reads.records[2][0], 0x2u);
}

TEST(MailoRegisterInterface, NarrowWriteZeroesTheOtherLanes)
{
    Open u;
    // An old value with no zero byte, so any lane the narrow write preserved would show up.
    u.frame().ch_set[0] = 0x12345678;
    clocktest::TraceListener writes(u.unit->senderInterface().writeTrace);
    EXPECT_TRUE(Unit::write(u.snd(), 0x00D, 0, 0x5A).isOK());
    // A byte at 0x00D falls in lane 1: 0x5A << 8 is 0x5A00. Nothing of 0x12345678 is merged in.
    EXPECT_EQ(u.frame().ch_set[0], 0x00005A00u);
    // The message sent to the channel is this widened word, so the status has the bit positions of
    // the lane and not the bare byte 0x5A.
    EXPECT_EQ(u.frame().ch_st[0], 0x00005A00u);
    ASSERT_EQ(writes.records.size(), 1u);
    EXPECT_EQ(writes.records[0][0], 0x00Du);
    EXPECT_EQ(writes.records[0][1], 0x5A00u);
}

TEST(MailoRegisterInterface, WidthAndAlignmentRefusalsAbortSilently)
{
    Open u;
    clocktest::TraceListener reads(u.unit->senderInterface().readTrace);
    clocktest::TraceListener reserved(u.unit->senderInterface().readReservedTrace);
    testing::internal::CaptureStdout();
    // 0x001 is odd for a halfword and 0x012 is not a multiple of 4 for a word. Width 3 is eight
    // bytes and is refused even at the aligned 0x008.
    struct Case {
        uint64_t address;
        int width;
    } cases[] = {{0x001, 1}, {0x012, 2}, {0x000, 3}, {0x008, 3}};
    for (const Case& c : cases) {
        EXPECT_FALSE(Unit::read(u.snd(), c.address, c.width).ok()) << c.address;
        EXPECT_FALSE(Unit::write(u.snd(), c.address, c.width, 0).isOK()) << c.address;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A refusal comes before the row is looked at, so neither the normal nor the reserved trace
    // gets a record.
    EXPECT_TRUE(reads.records.empty());
    EXPECT_TRUE(reserved.records.empty());

    testing::internal::CaptureStdout();
    // A negative width is the one refusal here that prints a warning.
    EXPECT_FALSE(Unit::read(u.snd(), 0x000, -1).ok());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: Unsupported accesswidth\n");
}

TEST(MailoRegisterInterface, ReservedAndAbortedRows)
{
    // No handshake here, since the test needs ch_st in its blocked state.
    Unit u(unitParams(1, 1));
    clocktest::TraceListener reserved(u.unit->senderInterface().readReservedTrace);
    clocktest::TraceListener aborted(u.unit->senderInterface().abortTrace);
    // A nonzero value behind the blocked row, so that reading 0 shows the block and not an empty
    // register.
    u.unit->senderFrame().ch_st[0] = 0x77;
    // A missing row (0x004) and a Reserved one (ch_st before the handshake).
    for (uint64_t address : {0x004u, 0x000u}) {
        testing::internal::CaptureStdout();
        const mailotest::Access a = Unit::read(u.snd(), address, 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "WARNING: Mailov2 RegisterInterface : register is Reserved\n");
        // A reserved read succeeds on the bus and answers 0; the warning and the trace are what
        // tell it from a real zero.
        EXPECT_TRUE(a.ok());
        EXPECT_EQ(a.value, 0u);
    }
    EXPECT_EQ(reserved.records.size(), 2u);

    u.sndWrite(0xF84, 1); // ABORT_EN: blocked message rows abort
    for (bool isRead : {true, false}) {
        testing::internal::CaptureStdout();
        const bool ok = isRead ? Unit::read(u.snd(), 0x000, 2).ok() : Unit::write(u.snd(), 0x00C, 2, 1).isOK();
        EXPECT_FALSE(ok);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "WARNING: Mailov2 RegisterInterface : access to register is Aborted\n");
    }
    // One trace takes both directions: one record from the read and one from the write.
    EXPECT_EQ(aborted.records.size(), 2u);
    EXPECT_EQ(u.unit->senderFrame().ch_st[0], 0x77u);

    // A debugger reads the Aborted row's value.
    uint32_t value = 0;
    // The debugger gets 0 for success and sees the stored value, although the bus is refused the
    // same row.
    EXPECT_EQ(u.unit->senderFrame().debugRegRead(0x000, &value), 0);
    EXPECT_EQ(value, 0x77u);
}

TEST(MailoRegisterInterface, WriteOnlyReadsZeroReadOnlyWritesChangeNothingSilently)
{
    Open u;
    u.frame().ch_set[0] = 0x99;
    clocktest::TraceListener wo(u.unit->senderInterface().readWriteOnlyTrace);
    clocktest::TraceListener ro(u.unit->senderInterface().writeReadOnlyTrace);
    testing::internal::CaptureStdout();
    EXPECT_EQ(u.sndRead(0x00C), 0u);
    // The bus answers OK to a write that has no effect, so only the trace and the unchanged value
    // below show that it was ignored.
    EXPECT_TRUE(u.sndWrite(0xFC8, 0xFFFFFFFF));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(u.sndRead(0xFC8), 0x0001172Eu);
    EXPECT_EQ(wo.records.size(), 1u);
    ASSERT_EQ(ro.records.size(), 1u);
    // The trace keeps the value that was attempted, not the one the register holds.
    EXPECT_EQ(ro.records[0][1], 0xFFFFFFFFu);

    uint32_t value = 5;
    // A debugger access answers 1 when it is refused: a write-only row read, a read-only row
    // written, and 0x004, where there is no row.
    EXPECT_EQ(u.frame().debugRegRead(0x00C, &value), 1);
    EXPECT_EQ(u.frame().debugRegWrite(0xFC8, &value), 1);
    EXPECT_EQ(u.frame().debugRegRead(0x004, &value), 1);
}

// A write-only register keeps what a bus write left in it: the write trace
// shows that as the updated value, while a bus read still answers 0.
TEST(MailoRegisterInterface, WritesToWriteOnlyRowsTraceTheStoredValue)
{
    // `value` is what goes over the bus, `stored` what the register keeps of it. `sender` picks
    // the frame, because the same offset can be another register on the other side: 0x014 is
    // ch_int_clr on one and ch_msk_set on the other.
    struct Case {
        bool sender;
        uint64_t offset;
        const char* name;
        uint32_t value;
        uint32_t stored;
    } cases[] = {
        {true, 0x00C, "ch_set", 0x80000001, 0x80000001},
        {true, 0x014, "ch_int_clr", 0x1, 0x1},
        {true, 0xF94, "int_access_clr", 0x2, 0x2},
        {true, 0xF94, "int_access_clr", 0x7, 0x3}, // two bits are kept
        {false, 0x008, "ch_clr", 0xA5A5A5A5, 0xA5A5A5A5},
        {false, 0x014, "ch_msk_set", 0x00FF00FF, 0x00FF00FF},
        {false, 0x018, "ch_msk_clr", 0x0000FFFF, 0x0000FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each row, so one write leaves exactly one record and no earlier row's
        // effect carries over.
        Open u;
        MailoBase::register_interface& side = c.sender ? u.unit->senderInterface() : u.unit->receiverInterface();
        clocktest::TraceListener writes(side.writeTrace);
        clocktest::TraceListener writeOnlyReads(side.readWriteOnlyTrace);
        EXPECT_TRUE(c.sender ? u.sndWrite(c.offset, c.value) : u.recWrite(c.offset, c.value));
        ASSERT_EQ(writes.records.size(), 1u);
        EXPECT_EQ(writes.records[0][0], c.offset);
        EXPECT_EQ(writes.records[0][1], c.value);
        // Field 1 is the written value and field 2 the register afterwards. They differ for 0x7,
        // of which 0x7 & 0x3 = 0x3 is kept.
        EXPECT_EQ(writes.records[0][2], c.stored);
        EXPECT_EQ(c.sender ? u.sndRead(c.offset) : u.recRead(c.offset), 0u);
        EXPECT_EQ(writeOnlyReads.records.size(), 1u);
    }
}
