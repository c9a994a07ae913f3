// A generated component's debug table: the records and hooks its debug
// object receives, the parameter accessors by id, the ids of names, the
// constructor's step, the factory's descriptions and the whole path through
// a real debug object.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/debug/debug_delegates.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/instance_info.h"
#include "framework/kelvor/debug_table_records.h"
#include "framework/register_map.h"
#include "tests/framework/debug/debug_test_support.h"

namespace {

// Stands in for a generated component. Its fields back the tables below, and its two register
// overrides log each call, so a test can tell whether a value came from a field or through a
// callback.
class Board : public KelvorComponent {
public:
    explicit Board(const ke::DebugTable* table, const ke::Params& params = ke::Params(),
                   ke::ComponentFactory* (*factory)() = nullptr)
        : KelvorComponent("top:board", nullptr, params, nullptr, table)
    {
        // Without a factory no description is taken and no value applied, so the fields keep their
        // initialisers. Several tests rely on this, for example when they expect the file text to
        // still be "initial".
        if (factory != nullptr) {
            takeParameterDescriptions(factory);
            applyParameterValues();
        }
    }
    // The factory form: descriptions from a factory of the class.
    Board(const char* name, ke::SimulationContext* context, const ke::Params& params);
    // Terminate deletes the adaptor that configure made.
    ~Board() override { getControlPort().terminate(); }

    uint32_t registerRead(uint32_t offset) override
    {
        reads.push_back(offset);
        // The top bit marks an answer as coming from this function: offset 0xC gives 0x8000000C,
        // which none of the values in regs or held can be mistaken for.
        return 0x80000000u | offset;
    }
    void registerWrite(uint32_t offset, uint32_t value) override
    {
        // Both numbers are logged in decimal, so a write of 0x1234 to offset 0 appears as
        // "0=4660".
        writes.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }

    // Has to run before getDebugAdaptor() is dereferenced, since the adaptor is made here.
    void configure() { getControlPort().configure(ke::Params()); }

    bool halt = false;
    bool enabled = false;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t s32 = 0;
    uint64_t u64 = 0;
    uint32_t diagnostics = 0;
    std::string file = "initial";
    uint32_t regs[3] = {0x11, 0x22, 0x33};
    // Differs from regs[1] (0x22) and from what registerRead answers for DATA (0x80000004), so a
    // read of the held copy can be recognised by its value.
    uint8_t held = 0x5a;
    std::vector<uint32_t> reads;
    std::vector<std::string> writes;
};

// Row order matters: the factory test looks entries up by index, [4] being "xnvm_size" and [8]
// "p_mmc_file". The empty row ends the table. Only "diagnostics" sets the last flag, and only its
// range limits a write made directly through the accessors; the other ranges take effect when the
// constructor applies values.
const ke::DebugParameterRow boardParameters[] = {
    {0x10000023, "simhalt", ke::parameterMember<&Board::halt>(), "Halt on reset", 0, "false", 0, 0, true, false},
    {0x10000001, "enabled", ke::parameterMember<&Board::enabled>(), "Enabled", 1, "true", 0, 0, false, false},
    {0x10000095, "count8", ke::parameterMember<&Board::u8>(), "u8", 0, "0", 0, 255, false, false},
    {0x100000b7, "count16", ke::parameterMember<&Board::u16>(), "u16", 0, "0", 0, 65535, false, false},
    {0x1000000b, "xnvm_size", ke::parameterMember<&Board::u32>(), "u32", 8, "8", 4, 64, false, false},
    {0x100000a1, "framesize", ke::parameterMember<&Board::s32>(), "s32", 0, "0", ke::fullRangeMinimum,
     ke::fullRangeMaximum, false, false},
    {0x1000000e, "size", ke::parameterMember<&Board::u64>(), "u64", 0x40000, "0x40000", 0, ke::fullRangeMaximum,
     false, false},
    {0x10000000, "diagnostics", ke::parameterMember<&Board::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, true},
    {0x10000019, "p_mmc_file", ke::parameterMember<&Board::file>(), "Card image", 0, "mmc.dat", 0, 0, false, false},
    {},
};

// The three rows differ on purpose: CTRL is plain, DATA also names a held copy, and ID is read
// only. In a view they are numbered 0, 1 and 2 by position, whatever their offsets 0, 4 and 8.
const ke::DebugRegisterRow boardRegisters[] = {
    {"CTRL", 0x0, 32, ke::elementAddress<&Board::regs, 0>, ke::RegisterAccess::ReadWrite, "Control", {}},
    {"DATA", 0x4, 32, ke::elementAddress<&Board::regs, 1>, ke::RegisterAccess::ReadWrite, "Data",
     ke::heldValue<&Board::held>()},
    {"ID", 0x8, 32, ke::elementAddress<&Board::regs, 2>, ke::RegisterAccess::ReadOnly, "Identification", {}},
    {},
};

// Starts at offset 8 so that the id given to "ETFR" changes with the table. MASK has neither an
// address nor any access, which must yield a null value pointer and no hooks.
const ke::DebugRegisterRow offsetRegisters[] = {
    {"STATUS", 0x8, 32, ke::memberAddress<&Board::u32>, ke::RegisterAccess::ReadWrite, "Status", {}},
    {"MASK", 0xC, 32, nullptr, ke::RegisterAccess::None, "Mask", {}},
    {},
};

const ke::DebugTable boardTable = {"Quarn_Board", boardRegisters, boardParameters, nullptr};
const ke::DebugTable emptyTable = {"Empty", nullptr, nullptr, nullptr};
// The last field is the text placed between the component's name and a read-only warning.
// boardTable leaves it null, so there the two run together as "boardWrite access error".
const ke::DebugTable offsetTable = {"Offset", offsetRegisters, nullptr, ": "};

// A register map in place of register rows: a writable register, one the
// bus writes but a debugger may not, a constant.
const ke::RegisterRow mapRows[] = {
    {0x0, "CTRL", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Board::regs, 0>},
    {0x4, "UP", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Board::regs, 1>, nullptr, nullptr,
     false},
    {0x10, "PID0", 32, ke::RegisterMapAccess::ReadOnly, 0x78, nullptr, nullptr, nullptr, false},
};
const ke::RegisterMap boardMap(mapRows);
const ke::RegisterRow describedRows[] = {
    {0x8, "LOAD", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Board::regs, 0>, nullptr, nullptr,
     true, 0, ke::RegisterReset::Value, "Load value"},
};
const ke::RegisterMap describedMap(describedRows);
// A register array listed one row per element: [1] and [2] link to the
// element before them.
const ke::RegisterRow arrayRows[] = {
    {0x0, "CTRL", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Board::u32>},
    {0x10, "ID[0]", 8, ke::RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Board::regs, 0>},
    ke::linkedElement(0, {0x14, "ID[1]", 8, ke::RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Board::regs, 1>}),
    ke::linkedElement(1, {0x18, "ID[2]", 8, ke::RegisterMapAccess::ReadOnly, 0x5}),
};
// The number given to linkedElement counts elements, not rows: ID[1] passes 0 for ID[0], although
// ID[0] is row 1 because CTRL stands before it. The same number comes back as the record's
// dwarfIndex.
const ke::RegisterMap arrayMap(arrayRows);
// The fifth field supplies a register map; the register rows are then left null.
const ke::DebugTable arrayTable = {"Quarn_Board", nullptr, nullptr, nullptr, &arrayMap};
const ke::DebugTable describedTable = {"Quarn_Board", nullptr, nullptr, nullptr, &describedMap};
const ke::DebugTable mapTable = {"Quarn_Board", nullptr, nullptr, nullptr, &boardMap};

// The local static is built on the first call and lives until the program ends, so the reference
// stays valid for each factory made from it.
const eslapi::TUVOTargetInfo_t& boardTarget()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Quarn_Board", "", "1.0", "board", "System", 9, 0, 0, nullptr, 0,
                                               nullptr, 0);
    return info;
}

// Makes a new factory on each call. The caller owns it and must call release().
ke::ComponentFactory* boardFactory()
{
    return new ke::GeneratedComponentFactory<Board>(boardTarget(), boardTable);
}

Board::Board(const char* name, ke::SimulationContext* context, const ke::Params& params)
    : KelvorComponent(name, context, params, nullptr, &boardTable)
{
    // This has to happen in the body of the derived constructor. The field initialisers run after
    // the base constructor, so values stored any earlier would be overwritten, for instance by
    // file = "initial". The descriptions come first, then the values are applied.
    takeParameterDescriptions(&boardFactory);
    applyParameterValues();
}

// Runs the action and returns what it wrote to stdout. Calls must not be nested, because
// googletest allows one stdout capture at a time.
template <class F>
std::string printed(F action)
{
    testing::internal::CaptureStdout();
    action();
    // Pushes out text still held in the stdio buffer, so that it counts towards this capture.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// ---- the records ----

struct TableCase {
    const char* label;
    const ke::DebugTable* table;
    std::size_t ownRegisters;
    // In these cases the id is one above the first register's id: 0 gives 1 and 8 gives 9. A table
    // with no registers gives 0.
    uint32_t etfrId;
    std::size_t parameters;
};

TEST(KelvorDebugTables, RecordsOfEveryTable)
{
    const TableCase cases[] = {
        {"no registers, no parameters", &emptyTable, 0, 0, 0},
        {"three registers from offset 0", &boardTable, 3, 1, 9},
        {"registers from offset 8", &offsetTable, 2, 9, 0},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Built without a factory, since the records depend on the table and not on any parameter
        // values.
        Board board(c.table);
        ke::DebugTableRecords records;
        board.makeDebugTableRecords(records);
        EXPECT_EQ(board.extendedTargetFeaturesRegisterId(), c.etfrId);

        // Own registers, "ETFR", the closing record: n + 1 counted.
        ASSERT_EQ(records.registers.size(), c.ownRegisters + 2);
        ASSERT_EQ(records.registerHooks.size(), c.ownRegisters + 2);
        for (std::size_t i = 0; i < c.ownRegisters; ++i) {
            const ke::TUVORegisterDescription& d = records.registers[i];
            EXPECT_STREQ(d.groups, "Default");
            EXPECT_EQ(d.registerId, c.table->registers[i].id);
            EXPECT_EQ(d.bitWidth, 32u);
            EXPECT_EQ(d.type, 0u);
            EXPECT_EQ(d.access, 0u);
            EXPECT_TRUE(d.hasHookEntry);
            EXPECT_EQ(d.compoundRegisterId, -1);
            EXPECT_EQ(d.dwarfIndex, -1);
            // The description itself carries no callbacks. They sit at the same index in
            // registerHooks, which is why the two lists must have equal length.
            EXPECT_FALSE(d.readValue || d.readString || d.writeValue || d.writeString || d.readBytes ||
                         d.writeBytes);
            const ke::TUVORegisterHooks& h = records.registerHooks[i];
            const ke::MemberAddress value = c.table->registers[i].value;
            // A row may have no address function, as MASK does, so it is tested before being
            // called.
            EXPECT_EQ(h.valuePointer, value != nullptr ? value(board) : nullptr);
            // Read-only rows count as hooked too: ID gets a write hook, and it is that hook's path
            // which produces the warning instead of a silent refusal.
            const bool hooked = c.table->registers[i].access != ke::RegisterAccess::None;
            EXPECT_EQ(bool(h.readValue), hooked);
            EXPECT_EQ(bool(h.writeValue), hooked);
            if (hooked) {
                EXPECT_EQ(h.readValue.object, static_cast<void*>(&board));
            }
            EXPECT_FALSE(h.readBytes || h.writeBytes || h.readString || h.writeString);
        }
        // With the empty table, registers[0] is the "ETFR" record, whose id is 0. The check on
        // ownRegisters keeps it from passing for a register at offset 0, where the expected id
        // would be 1.
        EXPECT_EQ(records.registers[0].registerId == 0 && c.ownRegisters > 0, c.etfrId == 1);

        const ke::TUVORegisterDescription& etfr = records.registers[c.ownRegisters];
        EXPECT_STREQ(etfr.name, "ETFR");
        EXPECT_STREQ(etfr.groups, "ExtendedTargetFeatureRegisterGroup");
        EXPECT_STREQ(etfr.description, "Extended Target Features");
        EXPECT_EQ(etfr.registerId, c.etfrId);
        EXPECT_EQ(etfr.bitWidth, 0u);
        EXPECT_EQ(etfr.type, 6u);
        EXPECT_EQ(etfr.access, 1u);
        EXPECT_TRUE(etfr.infoFlag && etfr.groupFlag && etfr.hasHookEntry);
        const ke::TUVORegisterHooks& etfrHooks = records.registerHooks[c.ownRegisters];
        EXPECT_EQ(etfrHooks.valuePointer, nullptr);
        // The value is a text, so the string reader is the one hook this record has; nothing can
        // write it from the debugger's side.
        EXPECT_TRUE(etfrHooks.readString);
        EXPECT_FALSE(etfrHooks.readBytes || etfrHooks.writeBytes || etfrHooks.readValue || etfrHooks.writeValue ||
                     etfrHooks.writeString);

        // The closing record is recognised by its null name, while its groups text is empty but
        // not null.
        const ke::TUVORegisterDescription& closing = records.registers.back();
        EXPECT_EQ(closing.name, nullptr);
        EXPECT_STREQ(closing.groups, "");
        EXPECT_FALSE(closing.hasHookEntry);
        const ke::TUVORegisterHooks& closingHooks = records.registerHooks.back();
        EXPECT_EQ(closingHooks.valuePointer, nullptr);
        EXPECT_FALSE(closingHooks.readBytes || closingHooks.writeBytes || closingHooks.readValue ||
                     closingHooks.readString || closingHooks.writeValue || closingHooks.writeString);

        // The closing record is there even without parameters, so the list is never empty and
        // back() is valid below.
        ASSERT_EQ(records.parameterHooks.size(), c.parameters + 1);
        for (std::size_t i = 0; i < c.parameters; ++i) {
            const ke::TUVOParameterHooks& p = records.parameterHooks[i];
            EXPECT_EQ(p.id, c.table->parameters[i].id);
            // A parameter gets either the two text hooks or the two numeric ones, never both. This
            // decides which kinds of access a debug object can offer for it.
            const bool text = c.table->parameters[i].member.kind == ke::ParameterKind::String;
            EXPECT_EQ(bool(p.getString), text);
            EXPECT_EQ(bool(p.setString), text);
            EXPECT_EQ(bool(p.getValue), !text);
            EXPECT_EQ(bool(p.setValue), !text);
        }
        const ke::TUVOParameterHooks& last = records.parameterHooks.back();
        EXPECT_EQ(last.id, 0u);
        EXPECT_FALSE(last.getValue || last.getString || last.setValue || last.setString);
    }
}

// ---- the accessors ----

struct WriteCase {
    uint32_t id;
    int64_t written;
    // Unsigned, so that a sign-extended result can be written as its full bit pattern: -1 reads
    // back as 0xFFFFFFFFFFFFFFFF.
    uint64_t readBack;
};

TEST(KelvorDebugTables, WritesKeepTheKindsWidthAndReadBackWidened)
{
    // A listed range does not by itself limit these writes. The row of 0x1000000b lists 4 to 64
    // and still keeps 0 and 0xFFFFFFFF, while 0x10000000 turns 7 into 4 and -1 into 0. Narrow
    // fields keep their low bits: 0x12345 in 16 bits is 0x2345.
    const WriteCase cases[] = {
        {0x10000023, 2, 1},                                       // bool: any non-zero is true
        {0x10000023, 0x100000000, 1},                             // ... also beyond 32 bits
        {0x1000000b, 0x100000000, 0},                             // u32 keeps the low 32 bits
        {0x10000095, 0x1FF, 0xFF},                                // u8
        {0x100000b7, 0x12345, 0x2345},                            // u16
        {0x100000a1, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF},             // s32 sign-extended
        {0x1000000b, 0xFFFFFFFF, 0x00000000FFFFFFFF},             // u32 zero-extended
        {0x1000000e, (int64_t(1) << 32) + 5, (uint64_t(1) << 32) + 5}, // u64 unchanged
        {0x10000000, 7, 4},                                       // clamped row 0..4
        {0x10000000, -1, 0},
        {0x10000000, 3, 3},
    };
    Board board(&boardTable);
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " <- " + std::to_string(c.written));
        EXPECT_EQ(board.parameter_write_func(c.id, &c.written), 0);
        // A start value that no case expects back, so a read that left it untouched would fail the
        // comparison.
        int64_t value = 0x77;
        EXPECT_EQ(board.parameter_read_func(c.id, &value), 0);
        EXPECT_EQ(static_cast<uint64_t>(value), c.readBack);
    }
    // Checks the field itself, not just the round trip. It holds because one board serves all the
    // cases and a single case writes this parameter.
    EXPECT_EQ(board.u64, (uint64_t(1) << 32) + 5);
}

TEST(KelvorDebugTables, NullValueAnswers3BeforeTheIdAndPrintsNothing)
{
    Board board(&boardTable);
    const std::string out = printed([&] {
        // A known id, an unknown one and zero. With a valid pointer the last two would print an
        // error and answer 1, so the silent 3 shows that the pointer is tested before the id is
        // looked up.
        for (uint32_t id : {0x10000023u, 0x1000009au, 0u}) {
            EXPECT_EQ(board.parameter_read_func(id, nullptr), 3);
            EXPECT_EQ(board.parameter_write_func(id, nullptr), 3);
            EXPECT_EQ(board.parameter_read_string_func(id, nullptr), 3);
            EXPECT_EQ(board.parameter_write_string_func(id, nullptr), 3);
        }
    });
    EXPECT_EQ(out, "");
}

TEST(KelvorDebugTables, IdsOfTheWrongKindOrNoneAreUndefined)
{
    Board board(&boardTable);
    int64_t value = 0x77;
    std::string text = "kept";
    // In the order of the calls below. The expected text is joined in this order, so the two must
    // stay in step.
    const char* accessors[] = {"parameter_read_func", "parameter_read_string_func", "parameter_write_func",
                               "parameter_write_string_func"};
    struct Unknown {
        uint32_t id;
        bool numericKnows;
        bool textKnows;
    };
    // The last two ids exist, but for one kind of accessor only. A text id given to a numeric
    // accessor is treated just like an id that does not exist, and the other way round.
    const Unknown ids[] = {{0x1000009a, false, false}, {0, false, false}, {0x10000019, false, true},
                           {0x10000023, true, false}};
    for (const Unknown& u : ids) {
        char idText[16];
        std::snprintf(idText, sizeof idText, "0x%08x", u.id);
        SCOPED_TRACE(idText);
        // Results are kept and compared after the capture ends. A failure reported inside it would
        // go to stdout and end up in the text under test.
        int32_t results[4] = {};
        const std::string out = printed([&] {
            results[0] = board.parameter_read_func(u.id, &value);
            results[1] = board.parameter_read_string_func(u.id, &text);
            // Writes back what was just read, so a call that succeeds leaves the board as it was
            // for the next id.
            const int64_t unchanged = value;
            results[2] = board.parameter_write_func(u.id, &unchanged);
            const std::string same = text;
            results[3] = board.parameter_write_string_func(u.id, &same);
        });
        std::string expected;
        // Odd positions are the text accessors. For id 0x10000019 those two answer 0 and print
        // nothing, which leaves two error lines, for parameter_read_func and parameter_write_func.
        for (int i = 0; i < 4; ++i) {
            const bool knows = (i == 1 || i == 3) ? u.textKnows : u.numericKnows;
            EXPECT_EQ(results[i], knows ? 0 : 1) << accessors[i];
            if (!knows)
                expected += std::string("error: Component__Quarn_Board::") + accessors[i] +
                            ": undefined parameter id '" + idText + "'\n";
        }
        EXPECT_EQ(out, expected);
    }
    // The start value 0x77 was replaced by the one successful numeric read, and "kept" by the one
    // successful text read. The failed calls stored nothing that lasted.
    EXPECT_EQ(value, 0) << "the known bool read";
    EXPECT_EQ(text, "initial");
}

TEST(KelvorDebugTables, TextsCopyBothWaysAndIntoThemselves)
{
    Board board(&boardTable);
    const std::string card = "card.img";
    EXPECT_EQ(board.parameter_write_string_func(0x10000019, &card), 0);
    EXPECT_EQ(board.file, "card.img");
    std::string out;
    EXPECT_EQ(board.parameter_read_string_func(0x10000019, &out), 0);
    EXPECT_EQ(out, "card.img");
    // Here source and target are the same string. Copying must cope with that: emptying the target
    // first would lose the text.
    EXPECT_EQ(board.parameter_read_string_func(0x10000019, &board.file), 0);
    EXPECT_EQ(board.parameter_write_string_func(0x10000019, &board.file), 0);
    EXPECT_EQ(board.file, "card.img");
}

// The match is exact and case-sensitive. An empty name has its own answer, 0xFFFFFFFF, while a
// name that is not found gives 0, which is also the id of the closing record and therefore no
// usable parameter.
TEST(KelvorDebugTables, ParameterIdFromName)
{
    Board board(&boardTable);
    EXPECT_EQ(board.parameterIdFromName("simhalt"), 0x10000023u);
    EXPECT_EQ(board.parameterIdFromName(""), 0xFFFFFFFFu);
    EXPECT_EQ(board.parameterIdFromName("simhal"), 0u);
    EXPECT_EQ(board.parameterIdFromName("SIMHALT"), 0u);
    Board none(&emptyTable);
    EXPECT_EQ(none.parameterIdFromName("simhalt"), 0u);
}

// ---- the factory and the constructor's step ----

TEST(KelvorDebugTables, FactoryDescribesTheRowsThenTheUncountedClosingRecord)
{
    ke::ComponentFactory* factory = boardFactory();
    // An empty name asks for the factory's own entry. The entry is read before the release at the
    // end of the test.
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->parameterCount, 9u);
    const eslapi::TUVOParameterInfo_t& halt = own->parameters[0];
    EXPECT_EQ(halt.id, 0x10000023u);
    EXPECT_STREQ(halt.name, "simhalt");
    // The data types seen here are 1 for text, 2 for bool and 3 for an integer; the debug object
    // tests below pass the same numbers.
    EXPECT_EQ(halt.dataType, 2u);
    EXPECT_STREQ(halt.description, "Halt on reset");
    EXPECT_EQ(halt.runTimeFlag, 1u);
    // The bool row lists 0 and 0 as its range, but the description gives the full range instead.
    // An integer row such as "xnvm_size" keeps its own 4 and 64.
    EXPECT_EQ(halt.minValue, ke::fullRangeMinimum);
    EXPECT_EQ(halt.maxValue, ke::fullRangeMaximum);
    EXPECT_STREQ(halt.defaultText, "false");
    const eslapi::TUVOParameterInfo_t& size = own->parameters[4];
    EXPECT_EQ(size.dataType, 3u);
    EXPECT_EQ(size.minValue, 4);
    EXPECT_EQ(size.maxValue, 64);
    EXPECT_EQ(size.defaultValue, 8);
    EXPECT_EQ(own->parameters[8].dataType, 1u);
    EXPECT_STREQ(own->parameters[8].defaultText, "mmc.dat");

    // Index 9 is one past the counted entries and still readable, because the closing record is
    // stored behind them.
    const eslapi::TUVOParameterInfo_t& closing = own->parameters[9];
    EXPECT_EQ(closing.id, 0u);
    EXPECT_STREQ(closing.name, "");
    EXPECT_EQ(closing.dataType, 2u);
    EXPECT_EQ(closing.runTimeFlag, 1u);
    EXPECT_EQ(closing.minValue, 0);
    EXPECT_EQ(static_cast<uint64_t>(closing.maxValue), 0xFFFFFFFFFFFFFFFFu);
    EXPECT_STREQ(closing.defaultText, "0");
    factory->release();
}

// A parent lists an unfiltered child's entries by pointer and releases the
// child's factory: the descriptions must outlive it.
TEST(KelvorDebugTables, ParentDescriptionKeepsTheChildsRowsAfterItsFactoryIsReleased)
{
    // Static, as are the children, so both outlast the factory and whatever it describes.
    static const eslapi::TUVOTargetInfo_t parent(0, "Holder", "", "1.0", "", "", 0, 0, 0, nullptr, 0, nullptr, 0);
    static const ke::ChildEntry children[] = {{"board", &boardFactory}, {nullptr, nullptr}};
    // The parent's own table has no parameters, so the nine found under "board" can only be the
    // child's.
    ke::ComponentFactory* factory = new ke::GeneratedComponentFactory<Board>(parent, emptyTable, children);
    const ke::InstanceInfo* child = factory->getInstanceInfo(std::string("board"));
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->parameterCount, 9u);
    EXPECT_STREQ(child->parameters[0].name, "simhalt");
    EXPECT_STREQ(child->parameters[7].name, "diagnostics");
    EXPECT_STREQ(child->parameters[8].defaultText, "mmc.dat");
    factory->release();
    // Described once: a second factory of the type shares the records.
    ke::ComponentFactory* first = boardFactory();
    ke::ComponentFactory* second = boardFactory();
    // Compares addresses, not contents. Both factories are still held at this point, so equal
    // pointers mean shared records and not memory that was freed and used again.
    EXPECT_EQ(first->getInstanceInfo(std::string())->parameters, second->getInstanceInfo(std::string())->parameters);
    first->release();
    second->release();
}

// Counts requests for the child's factory. It is a global because the accessor is a plain function
// pointer and cannot carry state, so the test that uses it sets it to zero first.
int childAccessorCalls = 0;
ke::ComponentFactory* countedBoardFactory()
{
    ++childAccessorCalls;
    return boardFactory();
}
ke::ComponentFactory* parentWithCountedChild()
{
    static const ke::ChildEntry children[] = {{"kid", &countedBoardFactory}, {nullptr, nullptr}};
    return new ke::GeneratedComponentFactory<Board>(boardTarget(), boardTable, children);
}
// The using declaration makes takeParameterDescriptions callable from the test, apart from any
// constructor. No debug table is given, so the descriptions can only come from the factory.
struct DescriptionTaker : KelvorComponent {
    DescriptionTaker() : KelvorComponent("top:taker", nullptr, ke::Params(), nullptr) {}
    using KelvorComponent::takeParameterDescriptions;
};

// Every construction copies its own rows; describing its children each
// time would repeat their factories (and keep their filtered copies).
TEST(KelvorDebugTables, TakingTheOwnDescriptionsDescribesNoChild)
{
    childAccessorCalls = 0;
    DescriptionTaker taker;
    taker.takeParameterDescriptions(&parentWithCountedChild);
    // Zero means the child's factory was not even created, let alone asked for its entries.
    EXPECT_EQ(0, childAccessorCalls);
    ASSERT_EQ(9u, taker.getParameterDescriptions().size());
    EXPECT_STREQ("simhalt", taker.getParameterDescriptions()[0].name);
    EXPECT_STREQ("p_mmc_file", taker.getParameterDescriptions()[8].name);
}

TEST(KelvorDebugTables, ConstructorStoresEveryParameterThroughTheWriteAccessors)
{
    ke::Params params;
    // 100 lies above the row's maximum of 64, so 64 is stored.
    params["xnvm_size"] = "100";
    params["count16"] = "0x12345";
    params["diagnostics"] = "9";
    ke::ComponentFactory* factory = boardFactory();
    ke::ComponentBase* component = factory->instantiate("top:board", nullptr, params);
    // The component is used after this, so it must not depend on the factory that made it.
    factory->release();
    Board* board = static_cast<Board*>(component);
    EXPECT_EQ(board->u32, 64u) << "clamped to the range 4 to 64";
    // 0x12345 is 74565, above 65535, so the value is clamped to 0xFFFF. Had the field cut it
    // first, 0x2345 would be here, as in the direct accessor write above.
    EXPECT_EQ(board->u16, 0xFFFFu) << "clamped to its range before the field keeps it";
    EXPECT_EQ(board->diagnostics, 4u);
    EXPECT_TRUE(board->enabled) << "absent, default text \"true\"";
    EXPECT_FALSE(board->halt);
    EXPECT_EQ(board->u64, 0x40000u);
    EXPECT_EQ(board->file, "mmc.dat") << "absent text: its default";
    // The caller owns an instantiated component and deletes it through the base pointer.
    delete component;
}

// ---- through a real debug object ----

class ThroughDebugObject : public testing::Test {
protected:
    void SetUp() override
    {
        // The adaptor exists only after this, so the recorder can attach no earlier.
        board.configure();
        recorder.listenTo(adaptor());
    }

    static eslapi::TUVOParameterValue_t value(uint32_t id, uint32_t type, int64_t number = 0, const char* text = "")
    {
        eslapi::TUVOParameterValue_t v;
        std::memset(&v, 0, sizeof v);
        v.id = id;
        v.dataType = type;
        v.integerValue = number;
        // Copies at most one byte less than the buffer holds. Together with the memset this keeps
        // the text terminated, even when it is too long and gets cut.
        std::strncpy(v.stringValue, text, sizeof v.stringValue - 1);
        return v;
    }
    static eslapi::TUVORegisterValue_t registerValue(uint32_t regNumber, uint32_t word = 0)
    {
        eslapi::TUVORegisterValue_t v;
        std::memset(&v, 0, sizeof v);
        v.regNumber = regNumber;
        // Lowest byte first: 0x1234 becomes 34 12 00 00. Bytes beyond the fourth stay zero from
        // the memset.
        for (int i = 0; i < 4; ++i)
            v.bytes[i] = static_cast<uint8_t>(word >> (8 * i));
        return v;
    }
    // Joins eight bytes although the registers have 32 bits, so anything wrongly left in the upper
    // half of a read shows up in the comparison.
    static uint64_t word(const eslapi::TUVORegisterValue_t& v)
    {
        uint64_t w = 0;
        for (int i = 0; i < 8; ++i)
            w |= uint64_t(v.bytes[i]) << (8 * i);
        return w;
    }

    ke::TUVOBase& adaptor() { return *board.getDebugAdaptor(); }

    // Declared before the recorder, so it is destroyed after it: the recorder goes while the
    // adaptor it listens to still exists.
    Board board{&boardTable};
    debugtest::Recorder recorder;
    eslapi::TUVOFactoryErrorMessage_t error;
    uint32_t count = 0;
};

TEST_F(ThroughDebugObject, ParameterGetsAndSetsReachTheAccessors)
{
    board.u32 = 0xFFFFFFFF;
    board.s32 = -2;
    eslapi::TUVOParameterValue_t values[] = {value(0x1000000b, 3), value(0x100000a1, 3), value(0x10000019, 1)};
    ASSERT_EQ(adaptor().TUVOGetParameterValues(3, &count, values), 0u);
    EXPECT_EQ(count, 3u);
    // The unsigned field arrives as 4294967295 and the signed one below as -2, so widening follows
    // the type of each member.
    EXPECT_EQ(values[0].integerValue, 0xFFFFFFFF);
    EXPECT_EQ(values[1].integerValue, -2);
    EXPECT_STREQ(values[2].stringValue, "initial");

    eslapi::TUVOParameterValue_t set[] = {value(0x10000000, 3, 7), value(0x10000023, 2, 1),
                                          value(0x10000019, 1, 0, "sd.img")};
    ASSERT_EQ(adaptor().TUVOSetParameters(3, set, &error), 0u);
    EXPECT_EQ(board.diagnostics, 4u);
    EXPECT_TRUE(board.halt);
    EXPECT_EQ(board.file, "sd.img");
    // Three parameters set in one call leave a single note, not one for each parameter.
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 8"}));
}

TEST_F(ThroughDebugObject, IdZeroAndOtherKindsAreRefusedWithoutACall)
{
    const std::string out = printed([&] {
        // Zero is the id of the closing record, which must not be reachable as a parameter.
        eslapi::TUVOParameterValue_t closing[] = {value(0, 3)};
        EXPECT_EQ(adaptor().TUVOGetParameterValues(1, &count, closing), 1u);
        EXPECT_EQ(adaptor().TUVOSetParameters(1, closing, &error), 1u);
        eslapi::TUVOParameterValue_t textForNumber[] = {value(0x1000000b, 1, 0, "5")};
        EXPECT_EQ(adaptor().TUVOGetParameterValues(1, &count, textForNumber), 1u);
        EXPECT_EQ(adaptor().TUVOSetParameters(1, textForNumber, &error), 1u);
        eslapi::TUVOParameterValue_t numberForText[] = {value(0x10000019, 3, 5)};
        EXPECT_EQ(adaptor().TUVOGetParameterValues(1, &count, numberForText), 1u);
        EXPECT_EQ(adaptor().TUVOSetParameters(1, numberForText, &error), 1u);
    });
    // Had the debug object passed on any of these calls, the accessor would have printed an
    // "undefined parameter id" line.
    EXPECT_EQ(out, "") << "no accessor was reached";
    EXPECT_EQ(board.u32, 0u);
    EXPECT_EQ(board.file, "initial");
    EXPECT_TRUE(recorder.notes.empty());
}

TEST_F(ThroughDebugObject, RegistersGoThroughTheirHooks)
{
    // Registers are addressed by their number in the view; 0 is CTRL.
    eslapi::TUVORegisterValue_t ctrl[] = {registerValue(0)};
    ASSERT_EQ(adaptor().TUVORegRead(1, ctrl, &count, 0), 0u);
    EXPECT_EQ(word(ctrl[0]), 0x80000000u) << "registerRead, zero-extended";
    EXPECT_EQ(board.reads, (std::vector<uint32_t>{0}));

    board.reads.clear();
    eslapi::TUVORegisterValue_t write[] = {registerValue(0, 0x1234)};
    ASSERT_EQ(adaptor().TUVORegWrite(1, write, &count, 0), 0u);
    EXPECT_EQ(board.writes, (std::vector<std::string>{"0=4660"}));

    // Number 3 is "ETFR", which follows the three own registers. The 'x' put in the first byte
    // must be overwritten by the end of an empty text.
    eslapi::TUVORegisterValue_t etfr[] = {registerValue(3)};
    etfr[0].bytes[0] = 'x';
    ASSERT_EQ(adaptor().TUVORegRead(1, etfr, &count, 0), 0u);
    EXPECT_EQ(etfr[0].bytes[0], 0) << "an empty text";
}

TEST_F(ThroughDebugObject, HeldCopyReadLeavesTheRegisterAlone)
{
    eslapi::TUVORegisterValue_t data[] = {registerValue(1)};
    // The last argument, 1 here and 0 in the other reads, selects the held copy. The answer is
    // then 0x5a and not 0x80000004, and registerRead is not called, so a read with side effects
    // would not be triggered.
    ASSERT_EQ(adaptor().TUVORegRead(1, data, &count, 1), 0u);
    EXPECT_EQ(word(data[0]), 0x5au);
    EXPECT_TRUE(board.reads.empty());
}

TEST_F(ThroughDebugObject, ReadOnlyWriteWarnsAndChangesNothing)
{
    eslapi::TUVORegisterValue_t id[] = {registerValue(2, 0xabc)};
    // The call reports success even though nothing is written; the queued warning is the only sign
    // of the refusal.
    ASSERT_EQ(adaptor().TUVORegWrite(1, id, &count, 0), 0u);
    EXPECT_TRUE(board.writes.empty());
    EXPECT_EQ(board.regs[2], 0x33u);
    ASSERT_EQ(board.getQueuedMessages().size(), 1u);
    EXPECT_EQ(board.getQueuedMessages()[0].text, "boardWrite access error: Read only register - 0x8\n");
    // Severity 0 is a warning. The message is still queued because this fixture never runs the
    // init phase.
    EXPECT_EQ(board.getQueuedMessages()[0].severity, 0);
}

TEST_F(ThroughDebugObject, ARegisterMapsRowsAreTheViewsRegisters)
{
    Board mapped(&mapTable);
    ke::DebugTableRecords records;
    mapped.makeDebugTableRecords(records);
    ASSERT_EQ(records.registers.size(), 5u) << "three rows, ETFR, the closing record";
    const char* names[] = {"CTRL", "UP", "PID0", "ETFR"};
    // The first three are the offsets of the rows. The last is the "ETFR" id, one above the first
    // row's offset 0.
    const uint32_t ids[] = {0x0, 0x4, 0x10, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(records.registers[i].name, names[i]);
        EXPECT_EQ(records.registers[i].registerId, ids[i]);
    }
    EXPECT_STREQ(records.registers[2].groups, "Default");
    EXPECT_STREQ(records.registers[2].description, "");
    EXPECT_EQ(records.registers[2].bitWidth, 32u);

    mapped.configure();
    // The debugger names registers by their number in the view.
    eslapi::TUVORegisterValue_t writes[] = {registerValue(0, 0x1234), registerValue(1, 0x99)};
    // A refused register does not stop the others or fail the call: CTRL is written and UP only
    // leaves a warning, with the same text as for a read-only register.
    ASSERT_EQ(mapped.getDebugAdaptor()->TUVORegWrite(2, writes, &count, 0), 0u);
    EXPECT_EQ(mapped.writes, (std::vector<std::string>{"0=4660"})) << "UP is refused to the debugger";
    ASSERT_EQ(mapped.getQueuedMessages().size(), 1u);
    EXPECT_EQ(mapped.getQueuedMessages()[0].text, "boardWrite access error: Read only register - 0x4\n");
    eslapi::TUVORegisterValue_t pid[] = {registerValue(2)};
    ASSERT_EQ(mapped.getDebugAdaptor()->TUVORegRead(1, pid, &count, 0), 0u);
    // The answer comes from registerRead with offset 0x10, not from the constant 0x78 in the row.
    EXPECT_EQ(word(pid[0]), 0x80000010u) << "read through registerRead";
}

// A register map row's hook record carries the member that holds the
// register, and its record the element link; a row without storage, "ETFR"
// and the closing record carry none.
TEST(KelvorDebugTables, ARegisterMapsRecordsCarryTheStorageAndTheElementLink)
{
    Board board(&arrayTable);
    ke::DebugTableRecords records;
    board.makeDebugTableRecords(records);
    ASSERT_EQ(records.registers.size(), 6u);
    ASSERT_EQ(records.registerHooks.size(), 6u);
    // One entry for each record: the CTRL and ID rows, then "ETFR" and the closing record. ID[2]
    // has no storage, hence the first null.
    const void* storage[] = {&board.u32, &board.regs[0], &board.regs[1], nullptr, nullptr, nullptr};
    const int32_t links[] = {-1, -1, 0, 1, -1};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records.registerHooks[i].valuePointer, storage[i]);
        // There are five links for six records, so the closing record is left out and the array is
        // not read past its end.
        if (i < 5) {
            EXPECT_EQ(records.registers[i].dwarfIndex, links[i]);
        }
    }
    // The hooks still do the work: a debugger read goes to registerRead.
    EXPECT_TRUE(records.registerHooks[2].readValue && records.registerHooks[2].writeValue);

    // The debugger lists the links with the registers.
    board.configure();
    ke::TUVOBase& debug = *board.getDebugAdaptor();
    eslapi::TUVORegisterGroup_t groups[2];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegGetGroups(0, 2, &count, groups), 0u);
    ASSERT_GE(count, 1u);
    EXPECT_STREQ(groups[0].name, "Default");
    eslapi::TUVORegisterInfo_t infos[8];
    ASSERT_EQ(debug.TUVORegGetMap(groups[0].groupId, 0, 8, &count, infos), 0u);
    // Four and not five, because "ETFR" belongs to a group of its own.
    ASSERT_EQ(count, 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(infos[i].name);
        EXPECT_EQ(infos[i].dwarfIndex, links[i]);
    }
}

TEST(KelvorDebugTables, ARegisterRowsDescriptionIsTheViewsText)
{
    Board described(&describedTable);
    ke::DebugTableRecords records;
    described.makeDebugTableRecords(records);
    ASSERT_EQ(records.registers.size(), 3u);
    EXPECT_STREQ(records.registers[0].description, "Load value");
    // One above the row's offset 8, so a register map gives the same id as register rows would.
    EXPECT_EQ(described.extendedTargetFeaturesRegisterId(), 9u);
}

TEST(KelvorDebugTables, DebugRegisterHooksUseTheLow32BitsAndZeroExtend)
{
    Board board(&boardTable);
    // The low 32 bits of the first word are 5, and that is what gets logged. The upper bits and
    // the second word are dropped.
    const uint64_t written[2] = {0xABCD00000005u, 7};
    EXPECT_EQ(board.registerDebugWrite(0x8, written, true), 0u);
    EXPECT_EQ(board.writes, (std::vector<std::string>{"8=5"}));
    // Starts with all bits set, so the upper half has to be cleared for the result to be
    // 0x8000000C.
    uint64_t read[2] = {~uint64_t(0), 9};
    EXPECT_EQ(board.registerDebugRead(0xC, read, false), 0u);
    EXPECT_EQ(read[0], 0x8000000Cu);
    EXPECT_EQ(read[1], 9u) << "only the first word";
}

TEST(KelvorDebugTables, ReadOnlyWarningWithTheComponentsSeparator)
{
    Board board(&offsetTable);
    // Calls the reporting step directly. The offset appears in hexadecimal in the text, and the ":
    // " comes from offsetTable.
    board.reportReadOnlyRegisterWrite(0xC, nullptr, false);
    ASSERT_EQ(board.getQueuedMessages().size(), 1u);
    EXPECT_EQ(board.getQueuedMessages()[0].text, "board: Write access error: Read only register - 0xc\n");
}

TEST(KelvorDebugTables, ExtendedTargetFeaturesIntoAnotherTextOrItself)
{
    Board board(&emptyTable);
    board.appendExtendedTargetFeatures("feat");
    std::string text = "old";
    EXPECT_EQ(board.readExtendedTargetFeatures(0, &text, false), 0u);
    EXPECT_EQ(text, "feat");
    // The cast gives the test the component's own string as the target, so source and destination
    // are one object, and the text must survive being copied onto itself.
    std::string& own = const_cast<std::string&>(board.getExtendedTargetFeatures());
    EXPECT_EQ(board.readExtendedTargetFeatures(0, &own, false), 0u);
    EXPECT_EQ(board.getExtendedTargetFeatures(), "feat");
}

} // namespace
