// The boot instruction registers alone on a test master: write-once words
// of one master, their mirrors, the identification words, the access rule
// (pending aborts, widths, alignment), re-arming by "poreset" and by the
// control protocol's reset, and the debugger's reads and writes.
#include "gen/host/component_ravik_boot_instruction_regs.h"

#include <gtest/gtest.h>

#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Boot_InstructionRegs;
using IoT_Velmora_NMS::Ravik_Boot_InstructionRegs_GetFactory;

// Bus statuses as the bench reports them: 1 for an access that completed, 2 for one that aborted.
const uint32_t ok = 1, abortStatus = 2;

// The constructor runs init and then reset, so a test starts with zeroed words that can still be
// written. The log is not cleared here: the exact log comparisons below also rely on these two
// steps logging nothing.
struct Bir : hosttest::Bench {
    explicit Bir(const ke::Params& params = ke::Params())
        : hosttest::Bench(&Ravik_Boot_InstructionRegs_GetFactory, "bir", params)
    {
        init();
        reset();
    }
    Component__Ravik_Boot_InstructionRegs& regs() { return as<Component__Ravik_Boot_InstructionRegs>(); }
};

// Sets a single parameter; the others keep the component's defaults.
ke::Params with(const char* key, const char* value)
{
    ke::Params p;
    p[key] = value;
    return p;
}

TEST(RavikBootInstructionRegs, AWordIsWrittenOnceByItsMaster)
{
    Bir b;
    EXPECT_EQ(ok, b.write(0x004, 0x12345678));
    EXPECT_EQ(0x12345678u, b.value(0x004));
    // Words are numbered by offset / 4, so 0x014 is BIR[5]. A mirror shows the word whose index is
    // its own modulo 4: 5 % 4 = 1.
    EXPECT_EQ(0x12345678u, b.value(0x014)) << "BIR[5] mirrors BIR[1]";
    // The second write must abort and also leave the first value in place. take() then empties the
    // log, so the emptiness check at the end covers just the steps after it.
    EXPECT_EQ(abortStatus, b.write(0x004, 0x1));
    EXPECT_EQ(0x12345678u, b.value(0x004));
    EXPECT_EQ((hosttest::Log{"0:bir: Write access error : Attempt to write register more than once at 0x4\n"}),
              b.take());

    b.drive("poreset", ke::Signal::Set);
    EXPECT_EQ(0x12345678u, b.value(0x004)) << "poreset re-arms and keeps the word";
    // This write is what proves the re-arming: without it a second write to 0x004 would abort as
    // above.
    EXPECT_EQ(ok, b.write(0x004, 0xCAFE));
    EXPECT_EQ(0xCAFEu, b.value(0x004));
    b.reset();
    EXPECT_EQ(0u, b.value(0x004)) << "the control protocol's reset zeroes it";
    EXPECT_TRUE(b.log.empty());
}

TEST(RavikBootInstructionRegs, OnlyTheMasterRwAccessWrites)
{
    // Master 5 becomes the writer, so the write below with master id 0 is refused for its id,
    // although the word is still unwritten.
    Bir b(with("RW_ACCESS", "5"));
    EXPECT_EQ(abortStatus, b.write(0x000, 0x1, 4, 0));
    EXPECT_EQ((hosttest::Log{"0:bir: Write access error : Attempt to write by master id=0at addr=0x0\n"}), b.take());
    EXPECT_EQ(0u, b.value(0x000));
    // A refusal by master id must not use up the single write, otherwise the rightful master could
    // no longer set the word.
    EXPECT_EQ(ok, b.write(0x000, 0x77, 4, 5)) << "the word stayed writable";
    EXPECT_EQ(0x77u, b.value(0x000));
}

// One access and its expected outcome. The value is compared for reads alone, and an aborted read
// is expected to give 0; writes leave it at 0.
struct AccessCase {
    const char* label;
    bool isWrite;
    uint64_t offset;
    uint32_t bytes;
    uint32_t status;
    uint64_t value;
    hosttest::Log log;
};

TEST(RavikBootInstructionRegs, AccessRules)
{
    // Refusals for width or alignment expect an empty log at the default diagnostics, while
    // reserved and read-only refusals are logged. The 8-byte read returns the word at 0x000 with
    // zeros above it, not the next word in the upper half.
    const AccessCase cases[] = {
        {"write to an identification word", true, 0xFE0, 4, abortStatus, 0,
         {"0:bir: Write access error : Read Only register at 0xfe0\n"}},
        {"write to a mirror", true, 0x03C, 4, abortStatus, 0, {"0:bir: Write access error : Read Only register at 0x3c\n"}},
        {"write to reserved space", true, 0x040, 4, abortStatus, 0,
         {"0:bir: Write access error : Reserved space at 0x40\n"}},
        {"2-byte write", true, 0x000, 2, abortStatus, 0, {}},
        {"unaligned 4-byte write", true, 0x002, 4, abortStatus, 0, {}},
        {"byte of an identification word", false, 0xFE0, 1, ok, 0x72, {}},
        {"reserved byte", false, 0x001, 1, abortStatus, 0, {"0:bir: Read access error : Reserved space at 0x1\n"}},
        {"reserved halfword", false, 0x002, 2, abortStatus, 0, {"0:bir: Read access error : Reserved space at 0x2\n"}},
        {"unaligned halfword", false, 0x001, 2, abortStatus, 0, {}},
        {"doubleword zero-extended", false, 0x000, 8, ok, 0xA5A5A5A5u, {}},
        {"byte of a word", false, 0x000, 1, ok, 0xA5, {}},
        {"16 bytes", false, 0x000, 16, abortStatus, 0, {}},
        {"PID4", false, 0xFD0, 4, ok, 0x04, {}},
        {"no word at 0xFD4", false, 0xFD4, 4, abortStatus, 0, {"0:bir: Read access error : Reserved space at 0xfd4\n"}},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new block for each case, because the two setup writes below would be refused on words
        // already written.
        Bir b;
        b.write(0x000, 0xA5A5A5A5);
        // Fills BIR[3], the word behind the mirror at 0x03C: 0x3C / 4 = 15 and 15 % 4 = 3.
        b.write(0x00C, 0x11);
        if (c.isWrite) {
            EXPECT_EQ(c.status, b.write(c.offset, 0xFFFFFFFF, c.bytes));
        } else {
            const hosttest::Access a = b.read(c.offset, c.bytes);
            EXPECT_EQ(c.status, a.status);
            EXPECT_EQ(c.value, a.value);
        }
        EXPECT_EQ(c.log, b.log);
        EXPECT_EQ(0xA5A5A5A5u, b.value(0x000)) << "no failure changes a word";
        // A refused access records a pending abort. If it were not consumed by that access, this
        // valid read would fail in its place.
        EXPECT_EQ(ok, b.read(0x000).status) << "no abort is left pending";
    }
}

TEST(RavikBootInstructionRegs, DiagnosticsTextsOfRefusedReads)
{
    // At diagnostics 2 the width and alignment refusals that are silent in AccessRules each log a
    // line.
    Bir b(with("diagnostics", "2"));
    EXPECT_EQ(abortStatus, b.read(0x001, 2).status);
    EXPECT_EQ(abortStatus, b.read(0x000, 16).status);
    EXPECT_EQ((hosttest::Log{"0:bir: unaligned read - aborting\n", "0:bir: ignoring read of unsupported size access\n"}),
              b.log);
}

TEST(RavikBootInstructionRegs, DebugReadsOfReservedSpaceAnswerZero)
{
    Bir b;
    // The last argument marks the read as a debug access, which turns the abort for reserved space
    // into a logged read of 0.
    const hosttest::Access debug = b.read(0x100, 4, true);
    EXPECT_EQ(ok, debug.status);
    EXPECT_EQ(0u, debug.value);
    EXPECT_EQ((hosttest::Log{"0:bir: Debugging allows accesing reserved space at 0x100\n"}), b.take());
    EXPECT_EQ(abortStatus, b.read(0x100).status) << "the debug flag ended with the debug read";
    EXPECT_EQ(ok, b.read(0x000).status);
}

TEST(RavikBootInstructionRegs, DebuggerReadsAndWritesTheWords)
{
    Bir b;
    auto& bir = b.regs();
    ke::DebugTableRecords records;
    bir.makeDebugTableRecords(records);
    ASSERT_EQ(18u, records.registers.size()) << "BIR[0] to BIR[15], ETFR, the closing record";
    EXPECT_STREQ("BIR[7]", records.registers[7].name);
    // A word's register id is its byte offset, 7 * 4 = 28, and the debug calls below take the same
    // id.
    EXPECT_EQ(28u, records.registers[7].registerId);
    EXPECT_EQ(1u, records.registers[16].registerId) << "ETFR";

    b.write(0x00C, 0xBEEF);
    uint64_t words[1] = {};
    bir.registerDebugRead(28, words, false);
    EXPECT_EQ(0xBEEFu, words[0]) << "BIR[7] shows BIR[3]";
    bir.registerDebugRead(0x100, words, false);
    EXPECT_EQ((hosttest::Log{"0:bir: Debugging allows accesing reserved space at 0x100\n"}), b.take());

    const uint64_t value[1] = {0x1234};
    // Uses up the single write of BIR[2] from the bus, so the debugger's write to the same offset
    // is refused. That refusal shows in the log alone, since the call still returns 0.
    b.write(0x008, 0x1);
    EXPECT_EQ(0u, bir.registerDebugWrite(8, value, false));
    EXPECT_EQ((hosttest::Log{"0:bir: Write access error : Attempt to write register more than once at 0x8\n"}),
              b.take());
    EXPECT_EQ(ok, b.read(0x000).status) << "a debugger write leaves no abort behind";
    // BIR[1] has not been written yet, so the debugger's write takes effect and counts as coming
    // from the permitted master.
    EXPECT_EQ(0u, bir.registerDebugWrite(4, value, false));
    EXPECT_EQ(0x1234u, b.value(0x004)) << "written as the master RW_ACCESS";
}

TEST(RavikBootInstructionRegs, ParametersAreClampedIntoTheirRanges)
{
    ke::Params p;
    p["diagnostics"] = "7";
    p["RW_ACCESS"] = "40";
    p["RO_ACCESS"] = "3";
    // A plain bench without init or reset: the clamped values must already be in place after
    // construction. 7 is cut to 4 and 40 to 32, while 3 lies in range and is kept.
    hosttest::Bench b(&Ravik_Boot_InstructionRegs_GetFactory, "bir", p);
    auto& bir = b.as<Component__Ravik_Boot_InstructionRegs>();
    EXPECT_EQ(4u, bir.diagnostics);
    EXPECT_EQ(32u, bir.RW_ACCESS);
    EXPECT_EQ(3u, bir.RO_ACCESS);
    EXPECT_EQ(0x10000067u, bir.parameterIdFromName("RW_ACCESS"));
}

TEST(RavikBootInstructionRegs, PoresetLinesWithDiagnostics)
{
    Bir b(with("diagnostics", "4"));
    // Capturing starts after the constructor, whose own reset would otherwise add its trace lines
    // to the text.
    testing::internal::CaptureStdout();
    // Clear prints its entry line and does nothing more; Set goes on into reset().
    b.drive("poreset", ke::Signal::Clear);
    b.drive("poreset", ke::Signal::Set);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("bir::bir_reset(Clear) enter\n"
              "bir::bir_reset(Set) enter\n"
              "bir::reset() enter\n"
              "bir::reset() about to trigger composition.reset()\n"
              "bir::reset() leave\n",
              out);
}

} // namespace
