/*
 * Feeds a made-up component tree to the parameter table and the instance listing, and checks the
 * exact text that comes back. The factory registers type and parameter descriptions under dotted
 * paths; the table is built on that factory and judges each assignment against them, keeping the
 * value or throwing an error. The fixture's helper turns both outcomes into one string, so value
 * checks are plain comparisons. The listing tests write to a string stream and compare it whole,
 * spaces included.
 */
#include "vyt/vyt_parameter_table.h"

#include "framework/basic_component_factory.h"
#include "tests/framework/parameter_records.h"
#include "vyt/vyt_command_line.h"
#include "vyt/vyt_instance_listing.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

namespace {

using testrecords::param;
using testrecords::target;

// A board with a memory "mem" and its bank "mem.bank", described but never
// instantiated.
class described_factory : public ke::BasicComponentFactory {
public:
    // The vectors are filled before add() runs, since add() takes their size and data pointer at
    // that moment: called earlier, it would register zero parameters.
    described_factory()
    {
        // A minimum above the maximum stands for no range: "offset" has 1 and 0, is listed with
        // "-" and takes values far outside them. The line break in the description of "level" is
        // there to show that the listing turns it into a space.
        top_params_ = {param(1, "name", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "board", "Board name"),
                       param(2, "verbose", eslapi::TUVO_PARAM_BOOL, 0),
                       param(3, "level", eslapi::TUVO_PARAM_INT, 5, 0, 100, "", "Level\nof detail"),
                       param(4, "offset", eslapi::TUVO_PARAM_INT, -3, 1, 0),
                       param(5, "low", eslapi::TUVO_PARAM_INT, -5, std::numeric_limits<int64_t>::min(), -1)};
        // The upper bound, 1048576, is itself allowed: the cases accept 0x100000, which is the
        // same number.
        mem_params_ = {param(1, "size", eslapi::TUVO_PARAM_INT, 4096, 1, 1 << 20)};
        add("", top_target_, top_params_);
        add("mem", mem_target_, mem_params_);
        // Registered with an empty parameter list, so "mem.bank.size" must be unknown although
        // "mem.size" exists.
        add("mem.bank", bank_target_, bank_params_);
    }
    void release() override { delete this; }
    ke::ComponentBase* instantiate(const std::string&, ke::SimulationContext*, const ke::Params&) override
    {
        return nullptr;
    }

private:
    // Registers one instance; the empty path is the top of the tree. The info carries the
    // addresses of both arguments, so callers pass members of the factory, not temporaries.
    void add(const std::string& path, const eslapi::TUVOTargetInfo_t& t,
             const std::vector<eslapi::TUVOParameterInfo_t>& p)
    {
        ke::InstanceInfo info;
        info.targetInfo = &t;
        info.parameterCount = static_cast<uint32_t>(p.size());
        // data() on an empty vector may or may not be null; this makes it null for certain.
        info.parameters = p.empty() ? nullptr : p.data();
        addInstanceInfo(info, path);
    }

    // The number given with each type name equals the length of that instance's parameter list: 5,
    // 1 and 0.
    eslapi::TUVOTargetInfo_t top_target_ = target("Board", 5);
    eslapi::TUVOTargetInfo_t mem_target_ = target("RAMDevice", 1);
    eslapi::TUVOTargetInfo_t bank_target_ = target("Bank", 0);
    std::vector<eslapi::TUVOParameterInfo_t> top_params_;
    std::vector<eslapi::TUVOParameterInfo_t> mem_params_;
    std::vector<eslapi::TUVOParameterInfo_t> bank_params_;
};

// Each test gets its own factory and table, so values assigned in one are not seen in another.
class VytParameterTable : public ::testing::Test {
protected:
    // The stored value, or the error message.
    std::string assign(const std::string& name, const std::string& value)
    {
        try {
            // The third field says where the assignment came from; it returns at the front of each
            // error message.
            table.assign(vyt::vyt_parameter_assignment{name, value, "option '-C'"});
        } catch (const vyt::vyt_command_line_error& e) {
            return std::string("error: ") + e.what();
        }
        // Read back from the table, not echoed, so a rewritten value shows: "YES" comes back as
        // "true", while "0x40" stays as typed.
        return table.params().find(name);
    }

    // Declared before the table, which is built from a reference to it: members are constructed in
    // this order and destroyed in reverse.
    described_factory factory;
    vyt::vyt_parameter_table table{factory};
};

TEST_F(VytParameterTable, ValuesAreCheckedAgainstTypeAndRange)
{
    // Two kinds of refusal are told apart. Text that is no 64-bit integer "expects an integer", as
    // 99999999999999999999 does; a readable number outside the bounds is "out of range", as 0x65
    // is, being 101 against a maximum of 100. A leading zero means octal, so 017 passes as 15 but
    // 08 fails, 8 being no octal digit.
    const struct {
        const char* name;
        const char* value;
        std::string result;
    } cases[] = {
        {"name", "any text at all", "any text at all"},
        {"name", "", ""},
        {"verbose", "YES", "true"},
        {"verbose", "off", "false"},
        {"verbose", "0", "false"},
        {"verbose", "maybe", "error: option '-C': parameter 'verbose' expects a boolean (true or false), got 'maybe'"},
        {"level", "0", "0"},
        {"level", "100", "100"},
        {"level", "0x40", "0x40"},
        {"level", "017", "017"},
        {"level", "+7", "+7"},
        {"level", "101", "error: option '-C': parameter 'level' value 101 is out of range 0..100"},
        {"level", "-1", "error: option '-C': parameter 'level' value -1 is out of range 0..100"},
        {"level", "0x65", "error: option '-C': parameter 'level' value 0x65 is out of range 0..100"},
        {"level", "abc", "error: option '-C': parameter 'level' expects an integer, got 'abc'"},
        {"level", "5x", "error: option '-C': parameter 'level' expects an integer, got '5x'"},
        {"level", "08", "error: option '-C': parameter 'level' expects an integer, got '08'"},
        {"level", "", "error: option '-C': parameter 'level' expects an integer, got ''"},
        // Only what the components read whole: no size suffix, binary prefix or blanks.
        {"level", "4k", "error: option '-C': parameter 'level' expects an integer, got '4k'"},
        {"level", "0b1", "error: option '-C': parameter 'level' expects an integer, got '0b1'"},
        {"level", " 5", "error: option '-C': parameter 'level' expects an integer, got ' 5'"},
        {"level", "0x", "error: option '-C': parameter 'level' expects an integer, got '0x'"},
        {"level", "-", "error: option '-C': parameter 'level' expects an integer, got '-'"},
        {"level", "0000000000000000000000000007", "0000000000000000000000000007"},
        {"level", "99999999999999999999", "error: option '-C': parameter 'level' expects an integer, got "
                                          "'99999999999999999999'"},
        {"level", "18446744073709551615",
         "error: option '-C': parameter 'level' value 18446744073709551615 is out of range 0..100"},
        {"offset", "-9223372036854775808", "-9223372036854775808"},     // no range: any 64-bit value
        {"offset", "18446744073709551615", "18446744073709551615"},
        {"offset", "-9223372036854775809", "error: option '-C': parameter 'offset' expects an integer, got "
                                           "'-9223372036854775809'"},
        {"low", "-9223372036854775808", "-9223372036854775808"},
        {"low", "0", "error: option '-C': parameter 'low' value 0 is out of range -9223372036854775808..-1"},
        {"mem.size", "0x100000", "0x100000"},
        {"mem.size", "0", "error: option '-C': parameter 'mem.size' value 0 is out of range 1..1048576"},
        {"size", "1", "error: option '-C': unknown parameter 'size' (see --list-params)"},
        {"mem.bank.size", "1", "error: option '-C': unknown parameter 'mem.bank.size' (see --list-params)"},
        {"no.such.param", "1", "error: option '-C': unknown parameter 'no.such.param' (see --list-params)"},
    };
    // All rows share one table, so a name's later rows replace its earlier value; a refused row
    // yields the message and never a leftover value.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(assign(c.name, c.value), c.result);
    }
}

TEST_F(VytParameterTable, LaterValuesWinAndOnlyGivenValuesAreStored)
{
    assign("level", "1");
    assign("level", "2");
    assign("level", "500"); // refused: the earlier value stays
    EXPECT_EQ(table.params().find("level"), "2");
    // Three calls for one name leave one entry, and parameters nobody set, such as "verbose", add
    // none for their defaults.
    EXPECT_EQ(table.params().size(), 1u);
}

TEST_F(VytParameterTable, ListingShowsEveryParameterInFactoryOrder)
{
    std::ostringstream out;
    table.list(out);
    // Columns are padded to their widest cell, so rows without a description end in spaces:
    // trimming them here breaks the comparison. String defaults are quoted, and "mem.bank" gives
    // no row as it has no parameters.
    EXPECT_EQ(out.str(),
              "PARAMETER  TYPE    DEFAULT  RANGE                     DESCRIPTION\n"
              "name       string  \"board\"  -                         Board name\n"
              "verbose    bool    false    -                         \n"
              "level      int     5        0..100                    Level of detail\n"
              "offset     int     -3       -                         \n"
              "low        int     -5       -9223372036854775808..-1  \n"
              "mem.size   int     4096     1..1048576                \n");
}

TEST_F(VytParameterTable, InstancesAreListedAsATreeWithTheirTypes)
{
    std::ostringstream out;
    vyt::vyt_list_instances(factory, "IoT_Velmora", out);
    // The given name stands for the top instance. Below it each level indents by two spaces and
    // shows just the last part of its path, so "mem.bank" appears as "bank" after four spaces.
    EXPECT_EQ(out.str(), "IoT_Velmora (Board)\n"
                         "  mem (RAMDevice)\n"
                         "    bank (Bank)\n");
    EXPECT_TRUE(vyt::vyt_has_instance(factory, ""));
    EXPECT_TRUE(vyt::vyt_has_instance(factory, "mem.bank"));
    // Lookup needs the full path from the top; the short name shown in the tree is not enough.
    EXPECT_FALSE(vyt::vyt_has_instance(factory, "bank"));
}

} // namespace
