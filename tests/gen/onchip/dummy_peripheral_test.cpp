// The placeholder peripheral "p" alone on a test master: its answering and
// failing modes, the identification frames, generic addresses and their
// configuration errors.
#include "gen/onchip/component_dummy_peripheral.h"

#include <gtest/gtest.h>

#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__DummyPeripheral;
using IoT_Velmora_NMS::DummyPeripheral_GetFactory;

const uint32_t ok = 1, abort_ = 2;
const char ids[] = "0102030405060708090A0B0C";
const std::string readWarning = "0:p: read access to defined peripheral-bus interface at 0x";
const std::string writeWarning = "0:p: write of 0x";
const char notImplemented[] = " not implemented in model.";
const char once[] = " The 'warn_once' parameter is set, so subsequent warnings will be suppressed.";
const char absent[] = " instance not present in this model configuration, aborting\n";

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

struct Step {
    enum Kind { Read, Write, DebugRead } kind;
    uint64_t address;
    uint32_t bytes;
    uint32_t data; // written, or the value a read must give
    uint32_t status;
};

struct Case {
    const char* label;
    ke::Params params;
    std::vector<Step> steps;
    hosttest::Log log; // after init and the steps
};

TEST(DummyPeripheral, Behaviour)
{
    const Step::Kind R = Step::Read, W = Step::Write, DR = Step::DebugRead;
    const Case cases[] = {
        {"unconfigured: one warning each way",
         {},
         {{R, 0x0, 4, 0, ok}, {R, 0x40, 4, 0, ok}, {W, 0x8, 4, 5, ok}, {W, 0xC, 4, 6, ok}},
         {readWarning + "0000000000" + notImplemented + once + "\n",
          writeWarning + "00000005 to defined peripheral-bus interface at 0x0000000008" + notImplemented + once + "\n"}},
        {"without warn_once every access warns",
         with({{"warn_once", "false"}}),
         {{R, 0x0, 4, 0, ok}, {R, 0x4, 4, 0, ok}},
         {readWarning + "0000000000" + notImplemented + "\n", readWarning + "0000000004" + notImplemented + "\n"}},
        {"a debugger read uses the allowance up",
         {},
         {{DR, 0x20, 4, 0, ok}, {R, 0x24, 4, 0, ok}},
         {readWarning + "0000000020" + notImplemented + once + "\n"}},
        {"periphid_24 without a frame size",
         with({{"periphid_24", ids}}),
         {},
         {"-2:p: periph_framesize value -1 should be 4 or 64\n"}},
        {"periphid_24 of 23 digits",
         with({{"periphid_24", "0102030405060708090A0B0"}, {"periph_framesize", "4"}}),
         {},
         {"-2:p: periph_id string 0102030405060708090A0B0 is not 24 characters long\n"}},
        {"frame 4: every 4 KiB frame",
         with({{"periphid_24", ids}, {"periph_framesize", "4"}}),
         {{R, 0x12FD0, 4, 0x01, ok}, {R, 0xFFC, 4, 0x0C, ok}, {R, 0xFD1, 1, 0, ok}, {R, 0xFC0, 4, 0, ok}},
         {readWarning + "0000000fc0" + notImplemented + once + "\n"}},
        {"frame 64: only the top of each 64 KiB",
         with({{"periphid_24", ids}, {"periph_framesize", "64"}}),
         {{R, 0x1FFD0, 4, 0x01, ok}, {R, 0xFFE8, 4, 0x07, ok}, {R, 0xFD0, 4, 0, ok}},
         {readWarning + "0000000fd0" + notImplemented + once + "\n"}},
        {"writable pairs on one address",
         with({{"ram_generic", "100:5 100:7"}}),
         {{R, 0x100, 4, 5, ok}, {W, 0x100, 4, 9, ok}, {R, 0x100, 4, 9, ok}},
         {}},
        {"two digits repeat every 256 bytes",
         with({{"ram_generic", "10:1"}}),
         {{R, 0x10, 4, 1, ok}, {R, 0x210, 4, 1, ok}, {W, 0x210, 4, 7, ok}, {R, 0x10, 4, 7, ok}},
         {}},
        {"identification pairs, 0x optional",
         with({{"periphid_generic", "fd0:4 0xfe0:0x2a"}}),
         {{R, 0xFD0, 4, 4, ok}, {R, 0xFE0, 4, 0x2A, ok}, {W, 0xFD0, 4, 1, ok}, {R, 0xFD0, 4, 4, ok}},
         {writeWarning + "00000001 to defined peripheral-bus interface at 0x0000000fd0" + notImplemented + once + "\n"}},
        {"a trailing space",
         with({{"ram_generic", "10:1 "}}),
         {},
         {"-2:p: field '' in a generic-addresses definition has no colon\n"}},
        {"a field that is not hexadecimal drops the definition",
         with({{"ram_generic", "10:1 2g:3"}}),
         {{R, 0x10, 4, 0, ok}},
         {"-2:p: field '2g:3' in a generic-addresses definition is not hexadecimal\n",
          readWarning + "0000000010" + notImplemented + once + "\n"}},
        {"an empty value is not hexadecimal",
         with({{"ram_generic", "10:"}}),
         {},
         {"-2:p: field '10:' in a generic-addresses definition is not hexadecimal\n"}},
        {"an over-32-bit value is not hexadecimal",
         with({{"ram_generic", "10:100000000"}}),
         {},
         {"-2:p: field '10:100000000' in a generic-addresses definition is not hexadecimal\n"}},
        {"a non-hexadecimal identification pair",
         with({{"periphid_24", "0102030405060708090A0BZZ"}, {"periph_framesize", "4"}}),
         {},
         {"-2:p: periph_id string 0102030405060708090A0BZZ is not hexadecimal\n"}},
        {"overlap",
         with({{"periphid_generic", "fd0:4"}, {"ram_generic", "fd0:1"}}),
         {},
         {"-2:Overlap between fd0/fff and fd0/fff\n"}},
        {"both identification sources",
         with({{"periphid_24", ids}, {"periph_framesize", "4"}, {"periphid_generic", "fd0:4"}}),
         {},
         {"-2:p: can't use both periphid_24 and periphid_generic\n"}},
        {"failing mode aborts identification reads too, each time",
         with({{"fail", "true"}, {"periphid_24", ids}, {"periph_framesize", "4"}}),
         {{R, 0xFD0, 4, 0, abort_}, {R, 0xFD0, 4, 0, abort_}},
         {readWarning + "0000000fd0" + absent, readWarning + "0000000fd0" + absent}},
        {"failing mode with a message",
         with({{"fail", "true"}, {"failmsg", "gone"}}),
         {{W, 0x10, 4, 9, abort_}},
         {writeWarning + "00000009 to defined peripheral-bus interface at 0x0000000010 gone\n"}},
        {"widths: aborted silently",
         with({{"fail", "true"}}),
         {{R, 0x0, 8, 0, abort_}, {R, 0x1, 2, 0, abort_}, {W, 0x0, 2, 0, abort_}, {W, 0x2, 4, 0, abort_}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hosttest::Bench b(&DummyPeripheral_GetFactory, "p", c.params);
        b.init();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Write) {
                EXPECT_EQ(s.status, b.write(s.address, s.data, s.bytes));
            } else {
                const hosttest::Access a = b.read(s.address, s.bytes, s.kind == Step::DebugRead);
                EXPECT_EQ(s.status, a.status) << std::hex << s.address;
                EXPECT_EQ(s.data, a.value) << std::hex << s.address;
            }
        }
        EXPECT_EQ(c.log, b.log);
    }
}

TEST(DummyPeripheral, InitRebuildsTheTablesAndWarnings)
{
    hosttest::Bench b(&DummyPeripheral_GetFactory, "p", with({{"ram_generic", "10:1"}}));
    auto& p = b.as<Component__DummyPeripheral>();
    b.init();
    b.write(0x10, 5);
    b.read(0x20);
    b.reset();
    EXPECT_EQ(5u, b.value(0x10)) << "a reset keeps the words";
    b.init();
    EXPECT_EQ(1u, b.value(0x10));
    ASSERT_EQ(1u, p.writableTable().size());
    EXPECT_EQ(0xFFu, p.writableTable()[0].mask);
    b.take();
    b.read(0x20);
    EXPECT_EQ(1u, b.log.size()) << "the warning allowance is back";
}

} // namespace
