// Register registration, groups, compound registers and value transfer of
// the debug object.
#include "framework/debug/tuvo_base.h"

#include "framework/debug/tuvo_callback_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A debug adaptor that serves registers by id from a map, as hand-written
// components override the register operations.
class Adaptor : public ke::TUVOBase {
public:
    Adaptor() : ke::TUVOBase("top.dev", nullptr) {}

    // The id is the registerId from the description, not the number a debugger uses. One word is
    // filled, and an id without a value reads 0 because operator[] adds it.
    eslapi::TUVOReturn_t RegisterRead(uint32_t id, uint64_t* words, bool) override
    {
        words[0] = values[id];
        return 0;
    }
    // Besides storing the word it logs the id, which lets tests see how many writes were made and
    // to which register.
    eslapi::TUVOReturn_t RegisterWrite(uint32_t id, const uint64_t* words, bool) override
    {
        values[id] = words[0];
        writes.push_back(id);
        return 0;
    }
    eslapi::TUVOReturn_t RegisterReadString(uint32_t, std::string& text, bool) override
    {
        // The parameter hides the member of the same name, so this-> is needed to reach the stored
        // text.
        text = this->text;
        return 0;
    }
    eslapi::TUVOReturn_t RegisterWriteString(uint32_t, const std::string& text, bool) override
    {
        committed.push_back(text);
        return 0;
    }

    // Makes a protected index of the base class visible to the tests.
    uint32_t stalePc() const { return pcRegisterIndex; }

    std::map<uint32_t, uint64_t> values;
    std::vector<uint32_t> writes;
    std::string text;
    std::vector<std::string> committed;
};

// The name doubles as the description. The groups are one text with commas between the names, and
// fields not set here keep the defaults of the structure.
ke::TUVORegisterDescription plain(const char* name, const char* groups, uint32_t id, uint32_t bitWidth = 32)
{
    ke::TUVORegisterDescription d;
    d.name = name;
    d.groups = groups;
    d.registerId = id;
    d.bitWidth = bitWidth;
    d.description = name;
    return d;
}

// Renders each group as name=count#id, for example "Default=4#0" for four registers in group 0, so
// that one comparison covers content and order. The array holds eight groups, and the query is
// limited to that.
std::vector<std::string> groupNames(ke::TUVOBase& debug)
{
    eslapi::TUVORegisterGroup_t groups[8];
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVORegGetGroups(0, 8, &count, groups), 0u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(std::string(groups[i].name) + "=" + std::to_string(groups[i].registerCount) + "#" +
                        std::to_string(groups[i].groupId));
    return names;
}

// Returns the register numbers in the order the map lists them. The array holds sixteen records,
// so desired must not be larger. A status other than 0 fails the calling test.
std::vector<uint32_t> mapOf(ke::TUVOBase& debug, uint32_t group, uint32_t start = 0, uint32_t desired = 16)
{
    eslapi::TUVORegisterInfo_t infos[16];
    uint32_t count = 0;
    EXPECT_EQ(debug.TUVORegGetMap(group, start, desired, &count, infos), 0u);
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < count; ++i)
        numbers.push_back(infos[i].regNumber);
    return numbers;
}

// regNumber is the number given by the order of registration, not the registerId. offset128
// selects a chunk of 128 bits, which is 16 bytes. Zeroing also clears the access mark and the
// value bytes.
eslapi::TUVORegisterValue_t entry(uint32_t regNumber, uint16_t offset128 = 0)
{
    eslapi::TUVORegisterValue_t e;
    std::memset(&e, 0, sizeof e);
    e.regNumber = regNumber;
    e.offset128 = offset128;
    return e;
}

TEST(TUVORegisters, GeneratedTablesMakeTheirGroupsInOrder)
{
    Adaptor debug;
    std::vector<ke::TUVORegisterDescription> table;
    const char* names[] = {"CTRL", "STATUS", "DATA", "PC_MEMSPACE"};
    for (uint32_t i = 0; i < 4; ++i) {
        // The ids start at 0x10 while the register numbers start at 0, so mixing up the two would
        // show in the maps below.
        table.push_back(plain(names[i], "Default", 0x10 + i));
        table.back().hasHookEntry = true;
    }
    ke::TUVORegisterDescription etfr = plain("ETFR", "ExtendedTargetFeatureRegisterGroup", 1, 0);
    etfr.type = 6;
    etfr.access = 1;
    etfr.infoFlag = true;
    etfr.groupFlag = true;
    table.push_back(etfr);
    // Four hook records go with five rows: hasHookEntry is set on the first four, and ETFR is not
    // given one.
    std::vector<ke::TUVORegisterHooks> hooks(4);
    debug.registerTables(table.data(), static_cast<uint32_t>(table.size()), hooks.data(), 0, nullptr, 0, nullptr, 0);
    // PC_MEMSPACE is the fourth row, so its index is 3. This has to be checked before the first
    // query, which resets it.
    EXPECT_EQ(debug.stalePc(), 3u);

    EXPECT_EQ(groupNames(debug),
              (std::vector<std::string>{"Default=4#0", "ExtendedTargetFeatureRegisterGroup=1#1"}));
    EXPECT_EQ(debug.stalePc(), 0xFFFFFFFFu); // every query forgets it
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    EXPECT_EQ(features.registerGroupCount, 2u);
    EXPECT_EQ(mapOf(debug, 1), std::vector<uint32_t>{4});
    // Group 0xFFFFFFFF stands for the map over all groups. Start and count then apply to that
    // joined list: from 3, two entries, gives 3 and 4. An unknown group such as 7 is no error but
    // an empty list.
    EXPECT_EQ(mapOf(debug, 0xFFFFFFFF), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(mapOf(debug, 0xFFFFFFFF, 3, 2), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(mapOf(debug, 7), std::vector<uint32_t>{});

    eslapi::TUVORegisterInfo_t info[1];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegGetMap(1, 0, 1, &count, info), 0u);
    EXPECT_STREQ(info[0].name, "ETFR");
    EXPECT_EQ(info[0].type, 6u);
    EXPECT_EQ(info[0].access, 1u);
    EXPECT_EQ(info[0].infoFlag, 1u);

    // Tables come once; a debugger that looked early cost nothing.
    debug.registerTables(table.data(), 1, hooks.data(), 0, nullptr, 0, nullptr, 0);
    // The second call brought one row, yet the five registers of the first call are still there:
    // it neither adds to them nor replaces them.
    EXPECT_EQ(mapOf(debug, 0xFFFFFFFF).size(), 5u);
}

TEST(TUVORegisters, TablesRegisteredAfterAnEarlyQueryAreKept)
{
    Adaptor debug;
    eslapi::TUVOTargetFeatures_t features;
    // The query comes before there is anything to find. It must not count as the one registration
    // that is accepted, or the table below would be lost.
    ASSERT_EQ(debug.TUVOXfaceGetFeatures(&features), 0u);
    ke::TUVORegisterDescription table[] = {plain("CTRL", "Default", 1)};
    debug.registerTables(table, 1, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(mapOf(debug, 0), std::vector<uint32_t>{0});
}

TEST(TUVORegisters, GroupTextsAreSplitAndTrimmed)
{
    Adaptor debug;
    // Split at the commas this gives "core", an empty piece, "fpu" and "core". The empty piece is
    // dropped, but the repeated name is kept, so register 0 counts twice in group 0 and is listed
    // twice.
    ASSERT_TRUE(debug.AddRegister(plain("A", " core ,, fpu,core ", 1), ke::TUVORegisterHooks()));
    ASSERT_TRUE(debug.AddRegister(plain("B", "   ", 2), ke::TUVORegisterHooks()));
    ASSERT_TRUE(debug.AddRegister(plain("C", "", 3), ke::TUVORegisterHooks()));
    ASSERT_TRUE(debug.AddRegister(plain("D", "fpu", 4), ke::TUVORegisterHooks()));
    EXPECT_EQ(groupNames(debug), (std::vector<std::string>{"core=2#0", "fpu=2#1"}));
    EXPECT_EQ(mapOf(debug, 0), (std::vector<uint32_t>{0, 0}));
    // D has number 3 because B and C used up 1 and 2, although no group shows them.
    EXPECT_EQ(mapOf(debug, 1), (std::vector<uint32_t>{0, 3}));
    // B and C belong to no group, so not even the whole map shows them.
    EXPECT_EQ(mapOf(debug, 0xFFFFFFFF), (std::vector<uint32_t>{0, 0, 0, 3}));
}

TEST(TUVORegisters, CompoundRegisters)
{
    Adaptor debug;
    ASSERT_TRUE(debug.AddRegister(plain("CTRL", "Default", 5), ke::TUVORegisterHooks()));
    testing::internal::CaptureStdout();
    // A field names its parent by registerId, and the parent has to be registered first. The
    // refused field takes no number, as EN below still gets 1.
    EXPECT_FALSE(debug.AddRegister("LOST", 9, 4, 0, "a field", 0, false, nullptr, 0, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TUVOBase::construct, component 'top.dev':  Component register 'LOST' references no existing "
              "compound register with registerId 9. The register is not added.\n");
    // EN is one bit at bit 0 and MODE twelve bits at bit 4 of the register with id 5.
    ASSERT_TRUE(debug.AddRegister("EN", 5, 1, 0, "enable", 0, false, nullptr, 0, nullptr));
    ASSERT_TRUE(debug.AddRegister("MODE", 5, 12, 0, "mode", 4, false, nullptr, 0, nullptr));

    // Fields take the parent's groups and the next numbers.
    EXPECT_EQ(mapOf(debug, 0), (std::vector<uint32_t>{0, 1, 2}));
    eslapi::TUVORegisterInfo_t infos[3];
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegGetMap(0, 0, 3, &count, infos), 0u);
    EXPECT_EQ(infos[0].isCompound, 1u);
    EXPECT_EQ(infos[0].childCount, 2u);
    uint32_t members[4];
    // The members come back as register numbers. Start 1 skips EN, and a register that does not
    // exist answers with status 0 and no members.
    ASSERT_EQ(debug.TUVORegGetCompound(0, 0, 4, &count, members), 0u);
    EXPECT_EQ(std::vector<uint32_t>(members, members + count), (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(debug.TUVORegGetCompound(0, 1, 4, &count, members), 0u);
    EXPECT_EQ(std::vector<uint32_t>(members, members + count), std::vector<uint32_t>{2});
    ASSERT_EQ(debug.TUVORegGetCompound(7, 0, 4, &count, members), 0u);
    EXPECT_EQ(count, 0u);

    // A field reads its bits of the parent's value through RegisterRead and
    // writes the whole value back through RegisterWrite.
    debug.values[5] = 0xABCD5;
    eslapi::TUVORegisterValue_t mode = entry(2);
    ASSERT_EQ(debug.TUVORegRead(1, &mode, &count, 0), 0u);
    EXPECT_EQ(mode.bytes[0] | (mode.bytes[1] << 8), 0xBCD);
    // The new field value is 0x321. Clearing bits 4 to 15 of 0xABCD5 leaves 0xA0005, and adding
    // 0x3210 gives 0xA3215, so EN and the bits above the field survive.
    mode.bytes[0] = 0x21;
    mode.bytes[1] = 0x03;
    ASSERT_EQ(debug.TUVORegWrite(1, &mode, &count, 0), 0u);
    EXPECT_EQ(debug.values[5], 0xA3215u);
    EXPECT_EQ(debug.writes, std::vector<uint32_t>{5});
}

TEST(TUVORegisters, DefaultHooksAndTheirMessages)
{
    Adaptor debug;
    uint32_t variable = 0;
    ke::TUVORegisterHooks withVariable;
    withVariable.valuePointer = &variable;

    // The first row gets accessors silently. Width 24 has no matching accessor, and neither does a
    // field that starts at bit 3. Both are still added, as the ASSERT_TRUE shows, with one message
    // for reading and one for writing.
    struct Row {
        uint32_t bitWidth;
        uint32_t lsbOffset;
        const char* message;
    } rows[] = {
        {32, 0, ""},
        {24, 0,
         "TUVOBase::AddRegister: Cannot assign default register access read function for register table entry 1, "
         "bitwidth 24\nTUVOBase::AddRegister: Cannot assign default register access write function for register "
         "table entry 1, bitwidth 24\n"},
        {8, 3,
         "TUVOBase::AddRegister: Cannot assign default register access read function for register table entry 2, "
         "LSB offset 3\nTUVOBase::AddRegister: Cannot assign default register access write function for register "
         "table entry 2, LSB offset 3\n"},
    };
    for (const Row& row : rows) {
        ke::TUVORegisterDescription d = plain("R", "Default", 1, row.bitWidth);
        d.lsbOffset = row.lsbOffset;
        // These messages go to stderr, while the ones about missing operations further down go to
        // stdout, so each part captures its own stream.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(debug.AddRegister(d, withVariable));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
    }

    // A register without hooks or variable reaches the base operations.
    ke::TUVOBase bare("", nullptr);
    ASSERT_TRUE(bare.AddRegister(plain("R", "Default", 1), ke::TUVORegisterHooks()));
    ke::TUVORegisterDescription text = plain("T", "Default", 2, 0);
    // Type 6 with width 0 makes this a text register, which is served by the string operations
    // instead of the word operations.
    text.type = 6;
    ASSERT_TRUE(bare.AddRegister(text, ke::TUVORegisterHooks()));
    eslapi::TUVORegisterValue_t values[2] = {entry(0), entry(1)};
    uint32_t count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(bare.TUVORegRead(2, values, &count, 0), 0u);
    // A zero first byte makes the chunk an empty text that ends at once, so the write below
    // reaches RegisterWriteString instead of waiting for more characters.
    values[1].bytes[0] = 0;
    EXPECT_EQ(bare.TUVORegWrite(2, values, &count, 0), 0u);
    // The first two lines come from the read. The write of R then reads before it writes, which
    // accounts for the second RegisterRead line. The status stays 0 throughout, so the messages
    // are the sole sign that an operation is missing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "TUVOBase::RegisterRead not implemented for component '<Unknown>'\n"
              "TUVOBase::RegisterReadString not implemented for component '<Unknown>'\n"
              "TUVOBase::RegisterRead not implemented for component '<Unknown>'\n"
              "TUVOBase::RegisterWrite not implemented for component '<Unknown>'\n"
              "TUVOBase::RegisterWriteString not implemented for component '<Unknown>'\n");
}

TEST(TUVORegisters, VariablesThroughTheWidthAccessors)
{
    Adaptor debug;
    uint8_t bit = 0;
    uint16_t half = 0;
    uint64_t wide = 0;
    // The pointer is untyped, so the width alone picks the accessor. It has to match the variable
    // behind it: 1 goes with uint8_t, 16 with uint16_t and 64 with uint64_t.
    struct Var {
        void* pointer;
        uint32_t bitWidth;
    } vars[] = {{&bit, 1}, {&half, 16}, {&wide, 64}};
    for (const Var& v : vars) {
        ke::TUVORegisterHooks hooks;
        hooks.valuePointer = v.pointer;
        // All three share one registerId and one name. The entries below reach them by number, so
        // this causes no mix-up.
        ASSERT_TRUE(debug.AddRegister(plain("V", "Default", 1, v.bitWidth), hooks));
    }
    // Bit 0 is clear in 0x40, so a read that looked at the low bit alone would give 0.
    bit = 0x40;
    half = 0xBEEF;
    wide = 0x0123456789ABCDEFull;
    eslapi::TUVORegisterValue_t values[3] = {entry(0), entry(1), entry(2)};
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegRead(3, values, &count, 0), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(values[0].bytes[0], 1u); // any non-zero byte reads 1
    // The value bytes run from least to most significant: 0xBEEF arrives as 0xEF, 0xBE, and the
    // top byte 0x01 of the 64-bit value lands in byte 7.
    EXPECT_EQ(values[1].bytes[0], 0xEFu);
    EXPECT_EQ(values[1].bytes[1], 0xBEu);
    EXPECT_EQ(values[1].bytes[2], 0u);
    EXPECT_EQ(values[2].bytes[7], 0x01u);

    values[0].bytes[0] = 0x03; // the low bit, stored as exactly 1
    values[1].bytes[0] = 0x34;
    values[1].bytes[1] = 0x12;
    values[1].bytes[2] = 0xFF; // beyond the width
    ASSERT_EQ(debug.TUVORegWrite(2, values, &count, 0), 0u);
    EXPECT_EQ(bit, 1u);
    EXPECT_EQ(half, 0x1234u);
    // Bit 0 is clear in 0x02, so 0 is stored. Reading and writing differ here: a read tests the
    // whole byte, a write takes its lowest bit.
    values[0].bytes[0] = 0x02;
    ASSERT_EQ(debug.TUVORegWrite(1, values, &count, 0), 0u);
    EXPECT_EQ(bit, 0u);
}

// A 12-bit field at bit 4 of a variable served by custom byte hooks.
struct Bytes {
    uint8_t data[4] = {0x5A, 0xC3, 0x77, 0x00};
    int reads = 0;
    static uint32_t read(void* object, void*, uint8_t* bytes, bool)
    {
        Bytes* self = static_cast<Bytes*>(object);
        ++self->reads;
        // Four bytes are copied whatever the width of the field, so the caller's buffer has to
        // hold at least that many.
        std::memcpy(bytes, self->data, 4);
        return 0;
    }
    static uint32_t write(void* object, void*, const uint8_t* bytes, bool)
    {
        // A field of 12 bits at bit 4 ends at bit 15, so the bytes it touches are the first two.
        std::memcpy(static_cast<Bytes*>(object)->data, bytes, 2);
        return 0;
    }
};

TEST(TUVORegisters, FieldThroughByteHooks)
{
    Adaptor debug;
    Bytes store;
    ke::TUVORegisterHooks hooks;
    hooks.readBytes.object = &store;
    hooks.readBytes.function = &Bytes::read;
    hooks.writeBytes.object = &store;
    hooks.writeBytes.function = &Bytes::write;
    ke::TUVORegisterDescription d = plain("F", "Default", 1, 12);
    d.lsbOffset = 4;
    ASSERT_TRUE(debug.AddRegister(d, hooks));
    eslapi::TUVORegisterValue_t value = entry(0);
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegRead(1, &value, &count, 0), 0u);
    EXPECT_EQ(value.bytes[0] | (value.bytes[1] << 8), 0xC35); // bits 4-15 of 0xC35A
    // The new field value is 0xABC. Moved up by 4 and joined with the kept low digit 0xA of 0xC35A
    // it gives 0xABCA, stored as 0xCA, 0xAB.
    value.bytes[0] = 0xBC;
    value.bytes[1] = 0x0A;
    ASSERT_EQ(debug.TUVORegWrite(1, &value, &count, 0), 0u);
    EXPECT_EQ(store.data[0], 0xCAu); // bits 0-3 kept
    EXPECT_EQ(store.data[1], 0xABu);
    EXPECT_EQ(store.data[2], 0x77u); // beyond the two bytes: untouched
}

TEST(TUVORegisters, ChunksOutsideTheValueAreRefused)
{
    Adaptor debug;
    ASSERT_TRUE(debug.AddRegister(plain("R", "Default", 1, 32), ke::TUVORegisterHooks()));
    ke::TUVORegisterDescription far = plain("FAR", "Default", 2, 8);
    // The field starts at bit 128, which is just past the first 16 bytes of a value.
    far.lsbOffset = 128;
    ASSERT_TRUE(debug.AddRegister(far, ke::TUVORegisterHooks()));
    debug.values[1] = 0x11223344;
    const struct {
        uint32_t regNumber;
        uint16_t offset128;
    } rows[] = {{0, 1}, {0, 0xFFFF}, {1, 0}};
    for (const auto& row : rows) {
        eslapi::TUVORegisterValue_t value = entry(row.regNumber, row.offset128);
        // The pattern shows that a refused read leaves the caller's bytes alone, while the count
        // is set from 9 to 0.
        std::memset(value.bytes, 0xEE, sizeof value.bytes);
        uint32_t count = 9;
        EXPECT_EQ(debug.TUVORegRead(1, &value, &count, 0), 5u);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(value.bytes[0], 0xEEu);
        EXPECT_EQ(debug.TUVORegWrite(1, &value, &count, 0), 5u);
    }
    EXPECT_TRUE(debug.writes.empty());
    EXPECT_EQ(debug.values[1], 0x11223344u);
}

TEST(TUVORegisters, TextRegisterInChunks)
{
    Adaptor debug;
    ke::TUVORegisterDescription t = plain("NAME", "Default", 3, 0);
    t.type = 6;
    ASSERT_TRUE(debug.AddRegister(t, ke::TUVORegisterHooks()));
    debug.text = "0123456789abcdefghijklmnopqrstuvWXYZ!@#$"; // 40 characters
    // Forty characters make two full chunks and one with eight characters, filled up with zeros.
    // The chunk after the end succeeds too and is all zeros.
    const std::string expected[] = {"0123456789abcdef", "ghijklmnopqrstuv", std::string("WXYZ!@#$") + std::string(8, '\0'),
                                    std::string(16, '\0')};
    for (uint16_t k = 0; k < 4; ++k) {
        eslapi::TUVORegisterValue_t chunk = entry(0, k);
        uint32_t count = 0;
        ASSERT_EQ(debug.TUVORegRead(1, &chunk, &count, 0), 0u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(chunk.bytes), 16), expected[k]) << k;
    }

    // Sixteen characters wait for more; the empty chunk commits them.
    eslapi::TUVORegisterValue_t parts[2] = {entry(0, 0), entry(0, 1)};
    std::memcpy(parts[0].bytes, "ABCDEFGHIJKLMNOP", 16);
    uint32_t count = 0;
    // A chunk with sixteen characters has no terminator, so it cannot tell whether the text is
    // complete. The debug object keeps it between the two calls until the next chunk decides.
    ASSERT_EQ(debug.TUVORegWrite(1, &parts[0], &count, 0), 0u);
    EXPECT_TRUE(debug.committed.empty());
    ASSERT_EQ(debug.TUVORegWrite(1, &parts[1], &count, 0), 0u);
    EXPECT_EQ(debug.committed, std::vector<std::string>{"ABCDEFGHIJKLMNOP"});
}

TEST(TUVORegisters, TextRegisterOverByteHooks)
{
    // The component hands out its text fifteen characters at a time.
    struct Chunked {
        // These 45 characters make three hook pieces of 15 but debugger chunks of 16, 16 and 13,
        // so the pieces have to be joined and cut anew.
        std::string text = "a text that is longer than fifteen characters";
        std::vector<std::string> written;
        static uint32_t read(void* object, void*, uint8_t* bytes, bool)
        {
            const std::string& t = static_cast<Chunked*>(object)->text;
            // Byte 15 carries the piece number in: piece 2 starts at character 30. Piece 3 would
            // start at 45, the end of the text, and comes back empty; the check also keeps substr
            // from throwing for a start beyond the end.
            const std::size_t from = 15 * std::size_t(bytes[15]);
            const std::string part = from < t.size() ? t.substr(from, 15) : "";
            // The number is saved because clearing the buffer wipes it, and it has to be back in
            // byte 15 on return.
            const uint8_t number = bytes[15];
            std::memset(bytes, 0, 16);
            std::memcpy(bytes, part.data(), part.size());
            bytes[15] = number;
            return 0;
        }
        // Writing uses another layout than reading: 14 characters per piece, with the piece number
        // again in byte 15. The log joins both as text#number.
        static uint32_t write(void* object, void*, const uint8_t* bytes, bool)
        {
            static_cast<Chunked*>(object)->written.push_back(std::string(reinterpret_cast<const char*>(bytes), 14) +
                                                             "#" + std::to_string(bytes[15]));
            return 0;
        }
    } component;
    Adaptor debug;
    ke::TUVORegisterHooks hooks;
    hooks.readBytes = {&component, &Chunked::read};
    hooks.writeBytes = {&component, &Chunked::write};
    ke::TUVORegisterDescription t = plain("T", "Default", 1, 0);
    t.type = 6;
    ASSERT_TRUE(debug.AddRegister(t, hooks));
    std::string read;
    for (uint16_t k = 0; k < 3; ++k) {
        eslapi::TUVORegisterValue_t chunk = entry(0, k);
        uint32_t count = 0;
        ASSERT_EQ(debug.TUVORegRead(1, &chunk, &count, 0), 0u);
        // A full chunk has no terminator, so the length is limited to its 16 bytes.
        read += std::string(reinterpret_cast<char*>(chunk.bytes), strnlen(reinterpret_cast<char*>(chunk.bytes), 16));
    }
    EXPECT_EQ(read, component.text);

    eslapi::TUVORegisterValue_t parts[2] = {entry(0, 0), entry(0, 1)};
    std::memcpy(parts[0].bytes, "0123456789ABCDEF", 16);
    // The third byte is the terminator, which ends the text within this chunk. The 18 characters
    // then reach the hook as 14 and 4, the second piece filled up with zeros.
    std::memcpy(parts[1].bytes, "xy", 3);
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVORegWrite(2, parts, &count, 0), 0u);
    EXPECT_EQ(component.written,
              (std::vector<std::string>{"0123456789ABCD#0", std::string("EFxy") + std::string(10, '\0') + "#1"}));
}

TEST(TUVORegisters, WriteStoppedByAReadOnlyRegister)
{
    Adaptor debug;
    ASSERT_TRUE(debug.AddRegister(plain("RW", "Default", 1), ke::TUVORegisterHooks()));
    ke::TUVORegisterDescription ro = plain("RO", "Default", 2);
    // Access 1 makes the register refuse writes; the other one keeps the default access and
    // accepts them.
    ro.access = 1;
    ASSERT_TRUE(debug.AddRegister(ro, ke::TUVORegisterHooks()));

    // Listens for refresh and stubs out the other callbacks. Reason 2 adds 1 and another reason
    // adds 100, so a total of 1 proves exactly one refresh with the right reason.
    struct Refresh : eslapi::TUVOCallbackObj {
        int heard = 0;
        eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
        uint32_t queryPair(void*, void*) override { return 0; }
        void notifyPair(uint32_t, uint32_t, void*, void*) override {}
        void applicationOutput(uint32_t, uint32_t, uint32_t*, const char*) override {}
        uint32_t queryNumber(uint32_t) override { return 0; }
        void message(const char*) override {}
        void modeChange(uint32_t, uint32_t) override {}
        void notifyNumber(uint32_t) override {}
        void notifyPlain() override {}
        void killInterface() override {}
        uint32_t notifyAllRequest(uint32_t, void*, uint32_t, void*) override { return 0; }
        uint32_t requestUntilAccepted(uint32_t, void*, uint32_t, void*) override { return 0; }
        void refresh(uint32_t reason) override { heard += reason == 2 ? 1 : 100; }
    } listener;
    // One flag per kind of callback; with just number 13 set the listener receives the refresh
    // checked below.
    bool flags[16] = {};
    flags[13] = true;
    ASSERT_EQ(debug.TUVOXfaceAddCallback(&listener, flags), 0u);

    eslapi::TUVORegisterValue_t values[2] = {entry(0), entry(1)};
    values[0].bytes[0] = 0x42;
    uint32_t count = 0;
    // The list stops at the read-only register with 11. The first value has been written by then
    // and stays, the count says how many were done, and no refresh is sent for the incomplete
    // list.
    EXPECT_EQ(debug.TUVORegWrite(2, values, &count, 0), 11u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(debug.values[1], 0x42u);
    EXPECT_EQ(listener.heard, 0);
    ASSERT_EQ(debug.TUVORegWrite(1, values, &count, 0), 0u);
    EXPECT_EQ(listener.heard, 1);

    // Reads refuse entries marked 2 or 5; unknown registers answer 5.
    values[1].access = 5;
    EXPECT_EQ(debug.TUVORegRead(2, values, &count, 0), 11u);
    EXPECT_EQ(count, 1u);
    eslapi::TUVORegisterValue_t missing[2] = {entry(0), entry(9)};
    EXPECT_EQ(debug.TUVORegRead(2, missing, &count, 0), 5u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(debug.TUVORegWrite(2, missing, &count, 0), 5u);
    EXPECT_EQ(count, 1u);
    // A last argument of 2 and a null array are both refused with 3.
    EXPECT_EQ(debug.TUVORegRead(1, values, &count, 2), 3u);
    EXPECT_EQ(debug.TUVORegRead(1, nullptr, &count, 0), 3u);
}

TEST(TUVORegisters, ProgramCounter)
{
    Adaptor debug;
    // Starts as true so that the call has to clear it.
    bool valid = true;
    EXPECT_EQ(debug.TUVOGetPCValid(&valid), 0u); // no program counter named
    EXPECT_FALSE(valid);

    struct PcAdaptor : Adaptor {
        // This is a register number, not an id. It is set before the register exists and holds
        // because the first AddRegister hands out number 0.
        PcAdaptor() { targetFeatures.pcRegisterNumber = 0; }
    } withPc;
    ASSERT_TRUE(withPc.AddRegister(plain("PC", "Default", 15, 64), ke::TUVORegisterHooks()));
    withPc.values[15] = 0x8000'1234;
    EXPECT_EQ(withPc.TUVOGetPC(), 0x80001234u);
    // The return value is the program counter itself rather than a status, and the flag tells
    // whether it can be used. The value comes from RegisterRead with id 15, found through register
    // number 0.
    EXPECT_EQ(withPc.TUVOGetPCValid(&valid), 0x80001234u);
    EXPECT_TRUE(valid);
}

} // namespace
