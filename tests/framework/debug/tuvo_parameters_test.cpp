// The parameter table of the debug object and the table of construction
// values.
#include "framework/debug/tuvo_base.h"

#include "debug_test_support.h"
#include "framework/debug/tuvo_auxiliary_parameter_table.h"
#include "framework/params.h"
#include "framework/tuvo_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using debugtest::Adaptor;
using debugtest::Recorder;

// A number default goes in def and a text default in defText. The tests below use type 1 for texts
// and types 2 and 3 for integers. Both texts are copied into arrays inside the record, so the size
// of each array is passed along as the bound.
eslapi::TUVOParameterInfo_t describe(uint32_t id, const char* name, uint32_t type, int64_t def = 0,
                                     const char* defText = "")
{
    eslapi::TUVOParameterInfo_t d;
    d.id = id;
    ke::copyTUVOText(d.name, sizeof d.name, name);
    d.dataType = type;
    d.defaultValue = def;
    ke::copyTUVOText(d.defaultText, sizeof d.defaultText, defText);
    return d;
}

// For a read, id and type select the hook and the rest of the entry receives the answer. For a
// write, number or text carries the new value, depending on type.
eslapi::TUVOParameterValue_t value(uint32_t id, uint32_t type, int64_t number = 0, const char* text = "")
{
    eslapi::TUVOParameterValue_t v;
    // Zeroing first gives the padding and the unused tail of stringValue a known content before
    // the fields are filled in.
    std::memset(&v, 0, sizeof v);
    v.id = id;
    v.dataType = type;
    v.integerValue = number;
    ke::copyTUVOText(v.stringValue, sizeof v.stringValue, text);
    return v;
}

// Integer parameters 1 ("baud") and 2 ("enable"), a text parameter 3
// ("name"), and a closing record of id 0 without hooks.
struct Component {
    // The hooks index this map with operator[], so an id without an entry would be added with the
    // value 0 rather than fail.
    std::map<uint32_t, int64_t> numbers{{1, 9600}, {2, 1}};
    std::string name = "uart";
    // Both integer hooks return this after they have moved the value, so a non-zero answer does
    // not mean that nothing changed. The text hooks ignore it and answer 0.
    int32_t failWith = 0;

    // The hooks are static functions that get their object as a void pointer. The fixture stores
    // that pointer next to the function in each hook record, and the cast back relies on it being
    // a Component.
    static int32_t get(void* o, uint32_t id, int64_t* v, const ke::TUVOParameterHooks*)
    {
        *v = static_cast<Component*>(o)->numbers[id];
        return static_cast<Component*>(o)->failWith;
    }
    static int32_t set(void* o, uint32_t id, const int64_t* v, const ke::TUVOParameterHooks*)
    {
        static_cast<Component*>(o)->numbers[id] = *v;
        return static_cast<Component*>(o)->failWith;
    }
    static int32_t getText(void* o, uint32_t, std::string* v, const ke::TUVOParameterHooks*)
    {
        *v = static_cast<Component*>(o)->name;
        return 0;
    }
    static int32_t setText(void* o, uint32_t, const std::string* v, const ke::TUVOParameterHooks*)
    {
        static_cast<Component*>(o)->name = *v;
        return 0;
    }
};

class Parameters : public ::testing::Test {
protected:
    // Both vectors are filled before data() is taken, because a later push_back could move their
    // storage. They are members, so the arrays stay in place while a test body runs.
    Parameters()
    {
        infos = {describe(1, "baud", 3, 9600), describe(2, "enable", 2, 1), describe(3, "name", 1, 0, "uart")};
        for (uint32_t id : {1u, 2u}) {
            ke::TUVOParameterHooks h;
            h.id = id;
            h.getValue = {&component, &Component::get};
            h.setValue = {&component, &Component::set};
            hooks.push_back(h);
        }
        ke::TUVOParameterHooks text;
        text.id = 3;
        text.getString = {&component, &Component::getText};
        text.setString = {&component, &Component::setText};
        hooks.push_back(text);
        hooks.push_back(ke::TUVOParameterHooks()); // closing record, id 0
        // The two counts differ on purpose: four hook records, the closing one included, against
        // three descriptions.
        debug.registerParameters(hooks.data(), static_cast<uint32_t>(hooks.size()), infos.data(),
                                 static_cast<uint32_t>(infos.size()));
        // Listening starts after registration, so the notes hold just what the test itself causes.
        recorder.listenTo(debug);
    }

    Adaptor debug;
    Component component;
    Recorder recorder;
    std::vector<eslapi::TUVOParameterInfo_t> infos;
    std::vector<ke::TUVOParameterHooks> hooks;
    eslapi::TUVOFactoryErrorMessage_t error;
};

TEST_F(Parameters, DescriptionsByIndexAndByName)
{
    eslapi::TUVOParameterInfo_t out[8];
    // The odd start value makes a call that leaves the count alone show up in the first row.
    uint32_t count = 99;
    struct Row {
        uint32_t start, desired, count, firstId;
    };
    // Each row is start, desired, expected count and first id. Starting at 2 with desired
    // 0xFFFFFFFF guards the end computation: a 32-bit sum would wrap to 1, below the start, yet
    // the last record must come back. A start at the end (3) or past it (9) succeeds with a count
    // of 0.
    for (const Row& row : {Row{0, 8, 3, 1}, Row{1, 1, 1, 2}, Row{2, 0xFFFFFFFF, 1, 3}, Row{3, 8, 0, 0}, Row{9, 8, 0, 0}}) {
        ASSERT_EQ(debug.TUVOGetParameters(row.start, row.desired, &count, out), 0u);
        EXPECT_EQ(count, row.count) << row.start;
        if (row.count > 0) {
            EXPECT_EQ(out[0].id, row.firstId) << row.start;
        }
    }
    EXPECT_EQ(debug.TUVOGetParameters(0, 8, nullptr, out), 3u);

    ASSERT_EQ(debug.TUVOGetParameterInfo("enable", out), 0u);
    EXPECT_EQ(out[0].id, 2u);
    // Names are matched with their case; an unknown one answers 1, while a null name answers 3.
    EXPECT_EQ(debug.TUVOGetParameterInfo("Enable", out), 1u);
    EXPECT_EQ(debug.TUVOGetParameterInfo(nullptr, out), 3u);

    // Without a registered table both queries answer 4, which keeps "no parameters at all" apart
    // from an unknown name (1) and from an empty range (0).
    Adaptor empty;
    EXPECT_EQ(empty.TUVOGetParameters(0, 8, &count, out), 4u);
    EXPECT_EQ(empty.TUVOGetParameterInfo("baud", out), 4u);
}

TEST_F(Parameters, ValuesThroughTheHooks)
{
    // The third entry is an integer that arrives with a text in it. Reading an integer must leave
    // stringValue as the caller had it.
    eslapi::TUVOParameterValue_t values[] = {value(1, 3), value(3, 1), value(2, 2, 0, "keep")};
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOGetParameterValues(3, &count, values), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(values[0].integerValue, 9600);
    EXPECT_STREQ(values[1].stringValue, "uart");
    EXPECT_EQ(values[2].integerValue, 1);
    EXPECT_STREQ(values[2].stringValue, "keep");

    // Unknown ids, kinds the parameter has no hook for and bad types stop
    // the walk; what came before stays.
    struct Row {
        eslapi::TUVOParameterValue_t second;
        eslapi::TUVOReturn_t result;
    };
    // In turn: an id nobody registered, an integer read of the text parameter, a text read of an
    // integer parameter, a type outside the known ones, and the id of the closing record. The
    // first entry of the pair is good each time, hence the count of 1.
    for (const Row& row : {Row{value(7, 3), 1}, Row{value(3, 3), 1}, Row{value(1, 1), 1}, Row{value(1, 4), 1},
                           Row{value(0, 3), 1}}) {
        eslapi::TUVOParameterValue_t pair[] = {value(1, 3), row.second};
        EXPECT_EQ(debug.TUVOGetParameterValues(2, &count, pair), row.result) << row.second.id;
        EXPECT_EQ(count, 1u);
    }
    // A status from the hook itself is handed on unchanged, and the entry it belongs to is not
    // counted.
    component.failWith = 6;
    EXPECT_EQ(debug.TUVOGetParameterValues(1, &count, values), 6u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(debug.TUVOGetParameterValues(1, nullptr, values), 3u);
}

TEST_F(Parameters, SettingAppliesInOrderAndRefreshesOnce)
{
    // With no entries a null array is accepted. The error record is still reset, to code 0 and
    // parameter id 0xFFFFFFFF, and no refresh is sent.
    EXPECT_EQ(debug.TUVOSetParameters(0, nullptr, &error), 0u);
    EXPECT_EQ(error.errorCode, 0u);
    EXPECT_EQ(error.parameterId, 0xFFFFFFFFu);
    EXPECT_TRUE(recorder.notes.empty());
    EXPECT_EQ(debug.TUVOSetParameters(1, nullptr, &error), 3u);
    EXPECT_EQ(error.errorCode, 11u);
    EXPECT_STREQ(error.message, "Argument 'params' must not be NULL");
    // The error record is optional: without it the same status comes back.
    EXPECT_EQ(debug.TUVOSetParameters(1, nullptr, nullptr), 3u);

    eslapi::TUVOParameterValue_t values[] = {value(1, 3, 115200), value(3, 1, 0, "console")};
    ASSERT_EQ(debug.TUVOSetParameters(2, values, &error), 0u);
    EXPECT_EQ(component.numbers[1], 115200);
    EXPECT_EQ(component.name, "console");
    // Two values were set, but listeners hear a single refresh after the whole list.
    EXPECT_EQ(recorder.notes, (std::vector<std::string>{"refresh 8"}));

    // Setting is not all or nothing. Parameter 2 goes from 1 to 0 and stays there although the
    // next entry fails, and the failed call sends no refresh, so the note count remains at 1.
    eslapi::TUVOParameterValue_t failing[] = {value(2, 2, 0), value(42, 3, 5)};
    EXPECT_EQ(debug.TUVOSetParameters(2, failing, &error), 1u);
    EXPECT_EQ(component.numbers[2], 0); // applied before the unknown id
    EXPECT_EQ(error.errorCode, 10u);
    // The text is compared exactly, so the long runs of spaces inside it belong to the expected
    // message.
    EXPECT_STREQ(error.message,
                 "Invalid parameter ID 42 (note that the parameter IDs reported by TUVOFactory::GetParameters()"
                 "                          can not be used for TUVO::TUVOSetParameters(), instead the ones "
                 "reported by TUVO::TUVOGetparameters()                          of the same TUVO interface must "
                 "be used)\n");
    EXPECT_EQ(recorder.notes.size(), 1u);

    // A hook the parameter does not have, or the closing record: as unknown.
    for (eslapi::TUVOParameterValue_t v : {value(3, 3, 1), value(1, 1, 0, "x"), value(0, 3, 1)}) {
        EXPECT_EQ(debug.TUVOSetParameters(1, &v, &error), 1u) << v.id;
        EXPECT_EQ(error.errorCode, 10u) << v.id;
    }
    // A bad type answers 1 like an unknown id, but the error code goes back to 0 from the 10 left
    // by the loop above. A caller therefore has to look at the return value, not just the code.
    eslapi::TUVOParameterValue_t badType = value(1, 0, 1);
    EXPECT_EQ(debug.TUVOSetParameters(1, &badType, &error), 1u);
    EXPECT_EQ(error.errorCode, 0u);
    component.failWith = 5;
    EXPECT_EQ(debug.TUVOSetParameters(1, values, &error), 5u);
    EXPECT_EQ(recorder.notes.size(), 1u);
}

TEST(AuxiliaryParameterTable, ConstructionValuesOrDefaults)
{
    Adaptor debug;
    ke::Params construction;
    // Values are given by parameter name for two of the four descriptions. "enable" and "path" are
    // left out, so they must show the defaults of their records, 1 and "/dev/null".
    construction["baud"] = 19200;
    construction["name"] = "console";
    const eslapi::TUVOParameterInfo_t infos[] = {describe(1, "baud", 3, 9600), describe(2, "enable", 2, 1),
                                                 describe(3, "name", 1, 0, "uart"),
                                                 describe(4, "path", 1, 0, "/dev/null")};
    // Constructing the table is what makes debug answer for these parameters; the test makes no
    // registerParameters call of its own.
    ke::TUVOAuxiliaryParameterTable table(debug, construction, infos, 4);

    eslapi::TUVOParameterValue_t values[] = {value(1, 3), value(2, 2), value(3, 1), value(4, 1)};
    uint32_t count = 0;
    ASSERT_EQ(debug.TUVOGetParameterValues(4, &count, values), 0u);
    EXPECT_EQ(values[0].integerValue, 19200);
    EXPECT_EQ(values[1].integerValue, 1);
    EXPECT_STREQ(values[2].stringValue, "console");
    EXPECT_STREQ(values[3].stringValue, "/dev/null");
    eslapi::TUVOParameterValue_t text = value(1, 1);
    EXPECT_EQ(debug.TUVOGetParameterValues(1, &count, &text), 1u); // no text under an integer's id

    eslapi::TUVOFactoryErrorMessage_t error;
    eslapi::TUVOParameterValue_t change = value(1, 3, 5);
    // These values can be read but not changed afterwards: setting answers 3, and the next read
    // still gives 19200.
    EXPECT_EQ(debug.TUVOSetParameters(1, &change, &error), 3u);
    ASSERT_EQ(debug.TUVOGetParameterValues(1, &count, values), 0u);
    EXPECT_EQ(values[0].integerValue, 19200);
}

} // namespace
