// The system counter's frames, driven through their device ports: reset
// values, counting, scaling, count writes, the access rules and the
// identification registers.

#include <gtest/gtest.h>

#include "bus/access_descriptor.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "components/clocks/memory_mapped_counter_module_tuvo.h"
#include "framework/trace/component_trace.h"
#include "tests/components/clocks/counter_test_support.h"

namespace {

using countertest::CounterBench;
using countertest::UnknownListener;
using countertest::withParam;
typedef MemoryMappedCounterModule M;

// Results are compared through their status member, against these two throughout the file.
const pv::Tx_Result ok(1);
const pv::Tx_Result abortResult(2);

TEST(MemoryMappedCounter, AfterResetEachFrameReadsItsResetValues)
{
    CounterBench b;
    // The offsets 0x100 and 0x008 have no register constant; they stand for the gaps in the
    // frames, which read as 0 with an OK status instead of aborting.
    struct Row {
        const char* frame;
        uint32_t offset;
        uint64_t value;
    } rows[] = {
        {"control", M::CNTCR, 0},          {"control", M::CNTSR, 0},    {"control", M::CNTCV_LO, 0},
        {"control", M::CNTCV_HI, 0},       {"control", M::CNTSCR, 0},   {"control", M::CNTID, 0},
        {"control", M::CNTFID0, 100000000}, {"control", 0x100, 0},       {"read", M::READ_CNTCV_LO, 0},
        {"read", M::READ_CNTCV_HI, 0},     {"read", 0x008, 0},
    };
    // Time passes before the reads, so a counter that had started by itself would not read 0.
    b.ticks(1000);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.frame) + " " + std::to_string(r.offset));
        const countertest::Access a = std::string(r.frame) == "control" ? b.control(r.offset) : b.readFrame(r.offset);
        EXPECT_EQ(ok.status, a.result.status);
        EXPECT_EQ(r.value, a.value);
    }
    EXPECT_EQ(0u, b.count()) << "the count stays 0 until software sets EN";
}

TEST(MemoryMappedCounter, StartAtDefaultCountsFromReset)
{
    CounterBench b(withParam("non_arch_start_at_default", "true"));
    // 0x101 is EN together with FCREQ0. CNTSR then shows 0x100, the frequency bit without EN.
    EXPECT_EQ(0x101u, b.controlValue(M::CNTCR));
    EXPECT_EQ(0x100u, b.controlValue(M::CNTSR));
    EXPECT_EQ(0u, b.count());
    b.ticks(250);
    EXPECT_EQ(250u, b.count());
    EXPECT_EQ(250u, b.readFrame(M::READ_CNTCV_LO).value);
    EXPECT_EQ((std::vector<bool>{false, true}), b.peer.enabled) << "the reset's two CNTCR writes";
}

TEST(MemoryMappedCounter, WithoutScalingSCENReadsBackZeroAndTheCountIsNotScaled)
{
    CounterBench b;
    // A scale is written as well, so that an SCEN bit wrongly taken would show as 200 counts
    // instead of 100.
    b.setControl(M::CNTSCR, 0x02000000);
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
    EXPECT_EQ(M::CNTCR_EN, b.controlValue(M::CNTCR));
    b.ticks(100);
    EXPECT_EQ(100u, b.count());
}

TEST(MemoryMappedCounter, AScaleOfTwoDoublesTheRate)
{
    CounterBench b(withParam("has_counter_scaling", "true"));
    EXPECT_EQ(1u, b.controlValue(M::CNTID));
    // The scale goes in first, while the counter is stopped, because a CNTSCR write is ignored
    // once EN is set.
    b.setControl(M::CNTSCR, 0x02000000);
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
    EXPECT_EQ(M::CNTCR_SCEN | M::CNTCR_EN, b.controlValue(M::CNTCR));
    b.ticks(100);
    EXPECT_EQ(200u, b.count());
}

TEST(MemoryMappedCounter, SCENWithTheScaleStillZeroGivesCountZero)
{
    CounterBench b(withParam("has_counter_scaling", "true"));
    // CNTSCR is 0 after reset, and SCEN puts that factor into use: 100 ticks times 0 stay 0.
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
    b.ticks(100);
    EXPECT_EQ(0u, b.count());
}

TEST(MemoryMappedCounter, AScaleWrittenWhileStoppedWaitsForTheNextControlWrite)
{
    CounterBench b(withParam("has_counter_scaling", "true"));
    b.setControl(M::CNTSCR, 0x01000000);
    b.setControl(M::CNTCR, M::CNTCR_SCEN); // scale 1.0 in use, stopped
    b.setControl(M::CNTSCR, 0x03000000);
    b.setControl(M::CNTCV_LO, 0); // any write but CNTCR leaves the scale in use
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
    // Ten ticks at the new scale of 3.0 make 30; with the old scale of 1.0 they would make 10.
    b.ticks(10);
    EXPECT_EQ(30u, b.count()) << "the CNTCR write took the new scale";
}

TEST(MemoryMappedCounter, SettingSCENWhileEnabledIsReportedOnEveryWrite)
{
    CounterBench b(withParam("has_counter_scaling", "true"));
    UnknownListener unknown(b.counter->getUnknownTrace());
    EXPECT_STREQ("ArchMsg.Warning.UnknownBehaviour", b.counter->getUnknownTrace().getName());
    // The same source must be reachable by name through the debug view, and as the same object, or
    // a tool would listen to something that never fires.
    auto* trace = static_cast<ke::ComponentTrace*>(
        b.counter->getDebugView().ObtainInterface("ke.ComponentTrace", 0, nullptr));
    ASSERT_NE(nullptr, trace);
    EXPECT_EQ(&b.counter->getUnknownTrace(), trace->getTraceSourceByName("ArchMsg.Warning.UnknownBehaviour"))
        << "trace tools find the source by name";
    b.setControl(M::CNTSCR, 0x01000000);
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN); // EN was clear: fine
    EXPECT_TRUE(unknown.reasons.empty());
    // Writes the value that CNTCR already holds. SCEN does not change, yet the write is reported:
    // what counts is SCEN in the written value while EN was already set. The next write has SCEN
    // clear and adds nothing, so one text is expected for the two.
    b.setControl(M::CNTCR, M::CNTCR_SCEN | M::CNTCR_EN);
    b.setControl(M::CNTCR, M::CNTCR_EN); // SCEN clear: nothing to report
    EXPECT_EQ((std::vector<std::string>{"changing CNTCR.SCEN while CNTCR.EN is set"}), unknown.reasons);
}

TEST(MemoryMappedCounter, CountWritesWhileStoppedAreWhereCountingContinues)
{
    CounterBench b;
    // Each 4-byte write replaces its own half and leaves the other alone, which makes the count
    // 0x2_00000010.
    EXPECT_EQ(ok.status, b.setControl(M::CNTCV_LO, 0x10).status);
    EXPECT_EQ(ok.status, b.setControl(M::CNTCV_HI, 0x2).status);
    EXPECT_EQ(0x200000010u, b.count());
    b.setControl(M::CNTCR, M::CNTCR_EN);
    b.ticks(5);
    EXPECT_EQ(0x200000015u, b.count());
    EXPECT_EQ(0x15u, b.controlValue(M::CNTCV_LO));
    EXPECT_EQ(0x2u, b.controlValue(M::CNTCV_HI));
    b.setControl(M::CNTCR, 0);
    // An 8-byte write at CNTCV_LO replaces both halves: the 2 left in the high word gives way to
    // 0x12.
    EXPECT_EQ(ok.status, b.setControl(M::CNTCV_LO, 0x1234567890ull, 8).status);
    EXPECT_EQ(0x1234567890u, b.count());
}

TEST(MemoryMappedCounter, CountAndScaleWritesWhileRunningAreIgnoredAndReported)
{
    CounterBench b(withParam("non_arch_start_at_default", "true"));
    UnknownListener unknown(b.counter->getUnknownTrace());
    b.ticks(7);
    // The width matters for the text: at the same offset a 4-byte write names CNTCV_LO and an
    // 8-byte write names CNTCV.
    struct Row {
        uint32_t offset;
        uint32_t bytes;
        const char* reason;
    } rows[] = {
        {M::CNTCV_LO, 4, "a write to CNTCV_LO when counter is enabled"},
        {M::CNTCV_HI, 4, "a write to CNTCV_HI when counter is enabled"},
        {M::CNTCV_LO, 8, "a write to CNTCV when counter is enabled"},
        {M::CNTSCR, 4, "a write to CNTSCR when counter is enabled"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        // Emptied for each row, so the comparison also shows that a write is reported exactly
        // once.
        unknown.reasons.clear();
        EXPECT_EQ(ok.status, b.setControl(r.offset, 0x99, r.bytes).status) << "the bus access still succeeds";
        EXPECT_EQ((std::vector<std::string>{r.reason}), unknown.reasons);
        // No time passes in the loop, so any change from 7 would come from the write itself.
        EXPECT_EQ(7u, b.count());
    }
    EXPECT_EQ(0u, b.controlValue(M::CNTSCR));
    // CNTFID0 is taken while running.
    b.setControl(M::CNTFID0, 50);
    EXPECT_EQ(50u, b.controlValue(M::CNTFID0));
}

TEST(MemoryMappedCounter, MisshapedAccessesAbort)
{
    CounterBench b;
    struct Row {
        const char* what;
        pv::Tx_Result result;
    };
    // The accesses run while this table is built, in the order listed, as the elements of a braced
    // list are evaluated left to right; the loop below just checks the stored results. CNTCV_HI is
    // at 0x00C, which is aligned for 4 bytes but not for 8.
    const Row rows[] = {
        {"16-bit control write", b.setControl(M::CNTCR, 1, 2)},
        {"8-bit control write", b.setControl(M::CNTCR, 1, 1)},
        {"64-bit control write at 0x00C", b.setControl(M::CNTCV_HI, 1, 8)},
        {"32-bit control write off a word", b.setControl(0x002, 1, 4)},
        {"misaligned 32-bit control read", b.control(0x002, 4).result},
        {"misaligned 64-bit control read", b.control(M::CNTCV_HI, 8).result},
        {"read-frame write", b.setReadFrame(M::READ_CNTCV_LO, 1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(abortResult.status, r.result.status);
    }
    // The 16-bit and 8-bit writes carried the EN bit, so a 0 here shows that the aborted writes
    // had no effect.
    EXPECT_EQ(0u, b.controlValue(M::CNTCR));

    // This parameter changes just the answer to a read-frame write, from abort to OK; the count
    // must still not take the value.
    CounterBench ignoring(withParam("readonly_is_WI", "true"));
    EXPECT_EQ(ok.status, ignoring.setReadFrame(M::READ_CNTCV_LO, 1).status);
    EXPECT_EQ(0u, ignoring.count());
}

TEST(MemoryMappedCounter, WideAndNarrowReadsOfTheCount)
{
    CounterBench b;
    // Every byte of the count is different, so each result tells which bytes were read. From
    // CNTCV_LO upwards they are EF CD AB 89 67 45 23 01, which gives 0xCD at offset 1 and 0x89AB
    // for two bytes at offset 2.
    b.setControl(M::CNTCV_LO, 0x89ABCDEFull | (0x01234567ull << 32), 8);
    EXPECT_EQ(0x0123456789ABCDEFu, b.control(M::CNTCV_LO, 8).value) << "the whole count";
    EXPECT_EQ(0x89ABCDEFu, b.readFrame(M::READ_CNTCV_LO, 8).value) << "the low word only";
    EXPECT_EQ(0x01234567u, b.readFrame(M::READ_CNTCV_HI, 8).value);
    EXPECT_EQ(0xCDu, b.control(M::CNTCV_LO + 1, 1).value);
    EXPECT_EQ(0x89ABu, b.control(M::CNTCV_LO + 2, 2).value);
    // The read frame takes misaligned reads; bytes past the word are zero.
    EXPECT_EQ(0x0089u, b.readFrame(M::READ_CNTCV_LO + 3, 2).value);
    EXPECT_EQ(ok.status, b.readFrame(M::READ_CNTCV_LO + 3, 2).result.status);
}

TEST(MemoryMappedCounter, IdentificationBytesInOrder)
{
    // Each parameter packs four registers, with its highest byte at the lowest offset. The
    // registers run from PIDR4 to 7 over PIDR0 to 3 to CIDR0 to 3, so cntpidr4567_C comes before
    // cntpidr0123_C. All bytes within a frame differ, and so do those of the two frames, so a swap
    // of any two would show.
    ke::Params params;
    params["cntpidr4567_C"] = "0x04050607";
    params["cntpidr0123_C"] = "0x00010203";
    params["cntcidr0123_C"] = "0x0D0E0F10";
    params["cntpidr4567_R"] = "0x14151617";
    params["cntpidr0123_R"] = "0x10111213";
    params["cntcidr0123_R"] = "0x1D1E1F20";
    CounterBench b(params);
    const uint32_t control[12] = {4, 5, 6, 7, 0, 1, 2, 3, 0x0D, 0x0E, 0x0F, 0x10};
    const uint32_t read[12] = {0x14, 0x15, 0x16, 0x17, 0x10, 0x11, 0x12, 0x13, 0x1D, 0x1E, 0x1F, 0x20};
    for (uint32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The registers are a word apart, so register i is at firstIdOffset + 4 * i.
        EXPECT_EQ(control[i], b.controlValue(M::firstIdOffset + 4 * i));
        EXPECT_EQ(read[i], b.readFrame(M::firstIdOffset + 4 * i).value);
    }
    EXPECT_EQ(ok.status, b.setControl(M::firstIdOffset, 0xFF).status);
    EXPECT_EQ(4u, b.controlValue(M::firstIdOffset)) << "identification writes are ignored";
}

// 32-bit accesses of a bus master at `address`.
struct BusMaster {
    explicit BusMaster(pv::pvbusslave_t& port)
    {
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(port);
    }
    uint32_t read(uint64_t address)
    {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        uint32_t value = 0;
        pv::AccessDescriptor descriptor;
        // The size is given as a power of two: 2 means 4 bytes, matching the 32-bit value that the
        // descriptor points to.
        descriptor.accessSize = 2;
        descriptor.data = &value;
        // A refused read still returns value, which starts at 0, so a caller has to look at lastOK
        // to tell it from a real 0. write() returns its outcome directly and leaves lastOK alone.
        lastOK = master.read(attributes, head, address, descriptor).isOK();
        return value;
    }
    bool write(uint64_t address, uint32_t value)
    {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        return master.write(attributes, head, address, descriptor).isOK();
    }
    pv::pvbusmaster_t master;
    bool lastOK = false;
};

TEST(MemoryMappedCounterOnTheBus, BothFramesAnswerAMasterThroughTheirSlavePorts)
{
    CounterBench b;
    BusMaster control(b.counter->pvbus_control_s);
    BusMaster read(b.counter->pvbus_read_s);
    EXPECT_EQ(100000000u, control.read(M::CNTFID0));
    EXPECT_TRUE(control.lastOK);
    // The count is set before EN, as it has to be; 40 and two ticks then give the 42 read through
    // the other frame.
    EXPECT_TRUE(control.write(M::CNTCV_LO, 40));
    EXPECT_TRUE(control.write(M::CNTCR, M::CNTCR_EN));
    b.ticks(2);
    EXPECT_EQ(42u, read.read(M::READ_CNTCV_LO));
    EXPECT_FALSE(read.write(M::READ_CNTCV_LO, 0)) << "the read frame refuses writes";
}

// The count read as one two-beat burst of the read frame: the frame's bus
// slave calls the device once per beat, at the beat's own address, and
// every beat's status says OK; the slave offers the master no host memory
// over device registers, so the next read sees the new count.
TEST(MemoryMappedCounterOnTheBus, ABurstReachesTheFrameBeatByBeatAndIsNeverCached)
{
    CounterBench b;
    BusMaster control(b.counter->pvbus_control_s);
    // The halves get different values so that the two beats cannot be mistaken for each other;
    // both are written before EN is set.
    EXPECT_TRUE(control.write(M::CNTCV_HI, 7));
    EXPECT_TRUE(control.write(M::CNTCV_LO, 5));
    EXPECT_TRUE(control.write(M::CNTCR, M::CNTCR_EN));
    pv::pvbusmaster_t master;
    master.init(0, "cpu", nullptr, nullptr);
    master.connect(b.counter->pvbus_read_s);
    // Taking the arrays by reference fixes their length at 2, which has to match the beatCount set
    // below, as the access fills one word and one status for each beat.
    const auto burst = [&master](uint32_t (&words)[2], uint8_t (&status)[2]) {
        pv::TransactionAttributes attributes;
        pv::RequestHead head;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.beatCount = 2;
        descriptor.data = words;
        descriptor.beatStatus = status;
        // The first beat is at CNTCV_LO and the second 4 bytes on, at CNTCV_HI.
        return master.read(attributes, head, M::READ_CNTCV_LO, descriptor).isOK();
    };
    uint32_t words[2] = {};
    // Starts at 0, so a 1 after the burst shows that the beat's status was really written.
    uint8_t status[2] = {};
    EXPECT_TRUE(burst(words, status));
    EXPECT_EQ(5u, words[0]);
    EXPECT_EQ(7u, words[1]);
    EXPECT_EQ(1u, status[0]);
    EXPECT_EQ(1u, status[1]);
    // Three ticks take the low word from 5 to 8, while a remembered copy of the first burst would
    // still give 5.
    b.ticks(3);
    EXPECT_TRUE(burst(words, status));
    EXPECT_EQ(8u, words[0]) << "a device range is read again, not from a grant";
    EXPECT_EQ(7u, words[1]);
}

} // namespace
