// The register-map engine: dispatch by offset (handlers, storage,
// constants, write-only and read-only rules), register arrays through the
// row's index, and the reset values with kept registers.
#include "framework/register_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/component_with_ports.h"

namespace {

// Target for the dispatch tests. Its handlers log their calls, which tells a handled access from
// one served out of storage.
class Block : public ke::ComponentWithPorts {
public:
    Block() : ke::ComponentWithPorts("block") {}

    uint32_t readCounter(const ke::RegisterRow& row)
    {
        calls.push_back(std::string("read ") + row.name);
        return 0x100 + row.index;
    }
    void writeControl(const ke::RegisterRow& row, uint32_t value)
    {
        calls.push_back(std::string("write ") + row.name + "[" + std::to_string(row.index) + "]=" +
                        std::to_string(value));
        // One handler serves both lanes: the row's index picks the element, so it must match the
        // element named in the row's storage address.
        lanes[row.index] = value & 0xF;
    }

    // Each start value differs from its row's reset value, so a reset that skips a register, or
    // touches the kept one, shows.
    uint32_t load = 0x11;
    uint32_t status = 0x22;
    uint32_t lanes[2] = {0x33, 0x44};
    uint32_t kept = 0x55;
    std::vector<std::string> calls;
};

// After the reset value come storage address, read handler, write handler, debugger-writable flag,
// index and reset kind; omitted columns take their defaults. A row without storage or handler
// still answers: PID0 with its reset value, SET with 0.
const ke::RegisterRow rows[] = {
    {0x000, "LOAD", 32, ke::RegisterMapAccess::ReadWrite, 0x7, ke::memberAddress<&Block::load>},
    {0x004, "STATUS", 32, ke::RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Block::status>},
    {0x008, "COUNT", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Block::readCounter>},
    {0x00C, "SET", 32, ke::RegisterMapAccess::WriteOnly, 0},
    {0x010, "LANE0", 32, ke::RegisterMapAccess::ReadWrite, 0x1, ke::elementAddress<&Block::lanes, 0>, nullptr,
     ke::registerWriter<&Block::writeControl>, true, 0},
    {0x014, "LANE1", 32, ke::RegisterMapAccess::ReadWrite, 0x1, ke::elementAddress<&Block::lanes, 1>, nullptr,
     ke::registerWriter<&Block::writeControl>, false, 1},
    {0x018, "KEPT", 32, ke::RegisterMapAccess::ReadWrite, 0x9, ke::memberAddress<&Block::kept>, nullptr, nullptr,
     true, 0, ke::RegisterReset::Kept},
    {0xFE0, "PID0", 32, ke::RegisterMapAccess::ReadOnly, 0x78},
};
// The map refers to this array instead of copying it, since find returns the address of a row in
// it; the rows must outlive the map.
const ke::RegisterMap registerMap(rows);

TEST(RegisterMap, ReadsByOffset)
{
    Block b;
    struct Case {
        uint32_t offset;
        bool found;
        uint32_t value;
    } cases[] = {
        {0x000, true, 0x11},  // stored
        {0x004, true, 0x22},  // stored, read-only
        {0x008, true, 0x100}, // handler
        {0x00C, true, 0},     // write-only reads 0
        {0x014, true, 0x44},  // array element
        {0xFE0, true, 0x78},  // a constant: its reset value
        {0x020, false, 0},    // no row
        {0x002, false, 0},    // offsets are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The nonzero start value shows that read sets the output even when no row matches: it
        // becomes 0 and the result is false.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(c.found, registerMap.read(b, c.offset, value));
        EXPECT_EQ(c.value, value);
    }
    EXPECT_EQ((std::vector<std::string>{"read COUNT"}), b.calls);
}

TEST(RegisterMap, WritesByOffset)
{
    Block b;
    EXPECT_TRUE(registerMap.write(b, 0x000, 0xAB));
    EXPECT_EQ(0xABu, b.load);
    // The result tells whether a row exists at the offset, not whether anything changed, so a
    // dropped write still gives true.
    EXPECT_TRUE(registerMap.write(b, 0x004, 0xAB));
    EXPECT_EQ(0x22u, b.status) << "read-only storage is not written without a handler";
    EXPECT_TRUE(registerMap.write(b, 0xFE0, 0xAB));
    uint32_t value = 0;
    registerMap.read(b, 0xFE0, value);
    EXPECT_EQ(0x78u, value);
    EXPECT_TRUE(registerMap.write(b, 0x014, 0x123));
    EXPECT_EQ(0x3u, b.lanes[1]) << "the handler decides what is stored";
    EXPECT_EQ(0x33u, b.lanes[0]);
    EXPECT_FALSE(registerMap.write(b, 0x100, 1));
    EXPECT_EQ((std::vector<std::string>{"write LANE1[1]=291"}), b.calls);
}

TEST(RegisterMap, ResetPutsStoredRegistersAtTheirResetValuesAndKeepsKeptOnes)
{
    Block b;
    registerMap.reset(b);
    EXPECT_EQ(0x7u, b.load);
    // Reset writes storage whatever the row's access: read-only STATUS goes from 0x22 to 0, and
    // the lanes get 1 without passing through writeControl.
    EXPECT_EQ(0u, b.status);
    EXPECT_EQ(1u, b.lanes[0]);
    EXPECT_EQ(1u, b.lanes[1]);
    EXPECT_EQ(0x55u, b.kept);
    EXPECT_TRUE(b.calls.empty()) << "reset calls no handler";
}

TEST(RegisterMap, RowsInTableOrder)
{
    ASSERT_EQ(8u, registerMap.size());
    EXPECT_STREQ("LOAD", registerMap.begin()->name);
    EXPECT_EQ(&rows[5], registerMap.find(0x014));
    EXPECT_FALSE(registerMap.find(0x014)->debuggerWritable);
    EXPECT_EQ(nullptr, registerMap.find(0x01C));
}

} // namespace

// ---- the kit's store rules: masked rows, rows of implemented bits, handlers ----

namespace {

class KitBlock : public ke::ComponentWithPorts {
public:
    KitBlock() : ke::ComponentWithPorts("kit") {}
    // A handler can store through the map's own store, which still applies the row's store rule
    // and mask to the adjusted value.
    void keepHigh(const ke::RegisterRow& row, uint32_t value) { ke::RegisterMap::store(*this, row, value & 0xFF00); }
    uint32_t word = 0;
};

ke::RegisterRow kitRow(ke::RegisterStore store, ke::RegisterMapAccess access, uint32_t reset, uint32_t mask,
                       ke::RegisterWriteHandler write = nullptr)
{
    return {0x0, "R", 32, access, reset, ke::memberAddress<&KitBlock::word>, nullptr, write, true, 0,
            ke::RegisterReset::Value, nullptr, {}, mask, store};
}

} // namespace

// Both rules take the written bits inside the mask and differ outside it. Masked keeps the stored
// bits, so 0x10 with mask 0x1 becomes 0x11 after writing 1; Field clears them, so writing 2 with
// mask 0x1 leaves 0. At reset, Masked takes the reset value whole, while Field takes only its
// masked bits, turning 0xFFFFFFFE into 0.
TEST(RegisterMapKit, StoreRulesFromResetThroughWrites)
{
    using S = ke::RegisterStore;
    const ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite, RO = ke::RegisterMapAccess::ReadOnly;
    struct Case {
        const char* what;
        ke::RegisterRow row;
        std::vector<std::pair<uint32_t, uint32_t>> writes; // value written, value read after
        uint32_t afterReset;
    } cases[] = {
        {"masked, mask 0 ignores writes", kitRow(S::Masked, RW, 0x5, 0x0), {{0xFFFFFFFF, 0x5}, {0, 0x5}}, 0x5},
        {"masked, reset unmasked, bit 4 kept", kitRow(S::Masked, RW, 0x10, 0x1), {{0, 0x10}, {1, 0x11}, {0, 0x10}},
         0x10},
        {"field keeps implemented bits, reset masked", kitRow(S::Field, RW, 0xFFFFFFFE, 0x1),
         {{0xFFFFFFFF, 1}, {2, 0}}, 0},
        {"read-only row written directly changes", kitRow(S::Masked, RO, 0, 0xFF), {{0x1234, 0x34}}, 0},
        {"handler decides what is stored",
         kitRow(S::Masked, RW, 0, 0xFFFFFFFF, ke::registerWriter<&KitBlock::keepHigh>), {{0x1234, 0x1200}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ke::RegisterRow rows[] = {c.row};
        const ke::RegisterMap map(rows);
        KitBlock b;
        // Leftover bits show that a Masked reset replaces the whole word: applying mask 0x1 as a
        // write does would turn 0xDEAD into 0xDEAC, not 0x10.
        b.word = 0xDEAD;
        map.reset(b);
        EXPECT_EQ(map.readRow(b, rows[0]), c.afterReset);
        for (const auto& w : c.writes) {
            // Unlike write by offset, writeRow does not stop at a read-only row, so that case
            // stores 0x1234 & 0xFF = 0x34. The writes of a case build on one another.
            map.writeRow(b, rows[0], w.first);
            EXPECT_EQ(map.readRow(b, rows[0]), w.second) << "after writing " << w.first;
        }
    }
}

// A write-only row reads 0, yet keeps what its writes stored.
TEST(RegisterMapKit, AWriteOnlyRowKeepsItsValueBehindTheZeroRead)
{
    const ke::RegisterRow rows[] = {kitRow(ke::RegisterStore::Field, ke::RegisterMapAccess::WriteOnly, 0, 0x3)};
    const ke::RegisterMap map(rows);
    KitBlock b;
    map.reset(b);
    map.writeRow(b, rows[0], 0x7);
    EXPECT_EQ(map.readRow(b, rows[0]), 0u);
    // valueOf returns the stored value whatever the row's access; the Field rule cut 0x7 to 0x3 on
    // the way in.
    EXPECT_EQ(ke::RegisterMap::valueOf(b, rows[0]), 0x3u);
}

TEST(RegisterMapKit, AccessValuesOtherThanReadOnlyAndWriteOnlyBehaveAsReadWrite)
{
    const auto odd = static_cast<ke::RegisterMapAccess>(7);
    EXPECT_TRUE(ke::registerReadable(odd));
    EXPECT_TRUE(ke::registerWritable(odd));
    EXPECT_EQ(ke::registerDebugMode(odd), 0u);
    EXPECT_EQ(ke::registerDebugMode(ke::RegisterMapAccess::ReadOnly), 1u);
    EXPECT_EQ(ke::registerDebugMode(ke::RegisterMapAccess::WriteOnly), 2u);
    EXPECT_EQ(ke::registerDebugMode(ke::RegisterMapAccess::ReadWrite), 0u);
    // The enumerators and the debug modes are numbered differently: ReadOnly is 0 here but debug
    // mode 1, so a cast cannot replace registerDebugMode.
    EXPECT_EQ(static_cast<uint32_t>(ke::RegisterMapAccess::ReadOnly), 0u);
    EXPECT_EQ(static_cast<uint32_t>(ke::RegisterMapAccess::WriteOnly), 1u);
    EXPECT_EQ(static_cast<uint32_t>(ke::RegisterMapAccess::ReadWrite), 2u);
}
