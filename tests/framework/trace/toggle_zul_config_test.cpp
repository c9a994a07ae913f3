// Toggle profiles driven the way a UART drives them: configured from the
// parameter text with a registry of fake trace units, then fed output lines.
#include "framework/trace/toggle_zul_config.h"
#include "framework/trace/toggle_zul_interface.h"
#include "framework/trace/toggle_zul_parameter.h"

#include "tests/framework/fake_environment.h"
#include "tests/framework/trace/toggle_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using ToggleInterface::ToggleZULConfig;

using Unit = toggletest::CountingUnit;

// A registered component under a unit's name that offers no unit interface.
class NotAUnit : public eslapi::CAInterface {
public:
    // Found by name but answering null here is what separates "does not support the interface"
    // from "not registered"; the "Broken" case expects a message for each of the two.
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
};

// Googletest builds a new fixture for every test, so the unit counters start at zero in each one.
class ToggleProfiles : public ::testing::Test {
protected:
    ToggleProfiles()
    {
        // A unit is registered under "ToggleZULInterface" plus the name that the JSON uses, so
        // "InstrTrace" in "units" leads to this key.
        registry.components["ToggleZULInterfaceInstrTrace"] = &instr;
        registry.components["ToggleZULInterfaceBusTrace"] = &bus;
        registry.components["ToggleZULInterfaceBroken"] = &broken;
        // A component without the prefix, which also offers no unit interface. Profiles without
        // "units" have to pass over it and over "Broken" without any message; only naming "Broken"
        // outright is an error.
        registry.components["uart0"] = &broken;
    }
    // Enable and disable counts of InstrTrace, then of BusTrace.
    std::vector<int> counts() const { return {instr.enabled, instr.disabled, bus.enabled, bus.disabled}; }

    fakeenv::Registry registry;
    Unit instr;
    Unit bus;
    NotAUnit broken;
};

// The text for a unit called Missing, ending in an empty line. The parameter tests further down
// use it too, so both places follow a change of wording.
const char* const kMissing = "Missing trace plugin: Missing. If this was intended then add the argument in the JSON: "
                             "\"required\" : false\n\n";

TEST_F(ToggleProfiles, ProfilesFromTheParameterText)
{
    // The counts are running totals since the start of the case, not the change made by this one
    // line. A line that switches nothing therefore repeats the numbers of the step before it.
    struct Step {
        const char* line; // null: the state right after configure
        std::vector<int> counts;
    };
    // Errors and enabled matching can go together: in the "colour" case the profile for B is
    // dropped with an error, yet the one for A still works. Matching is also on for "{}", where a
    // warning is given and no profile is left.
    struct Case {
        const char* json;
        const char* warnings;
        const char* errors;
        bool matchingEnabled;
        std::vector<Step> steps;
    };
    // A profile with a start token begins switched off, which costs each of its units one disable:
    // {0, 1, 0, 1}. Without a start token, or with an empty one, it begins switched on and no unit
    // is called. After that only a change of state reaches the units. With stop_substr "X" and an
    // empty start_substr, "aXb" disables, "y" enables because the empty text occurs in every line,
    // "z" changes nothing, and "X" disables again: {1, 2, 1, 2}.
    const Case cases[] = {
        {"{\"start\":\"Test0\"}", "", "", true,
         {{nullptr, {0, 1, 0, 1}},
          {"Test0 ", {0, 1, 0, 1}},
          {"Test", {0, 1, 0, 1}},
          {"Test0", {1, 1, 1, 1}},
          {"Test0", {1, 1, 1, 1}},
          {"anything", {1, 1, 1, 1}}}},
        {"{\"start\":\"Test0\\n\"}", "", "", true, {{nullptr, {0, 1, 0, 1}}, {"Test0", {1, 1, 1, 1}}}},
        {"{\"start_substr\":\"Boot\",\"stop\":\"Done\"}", "", "", true,
         {{nullptr, {0, 1, 0, 1}},
          {"Booting", {1, 1, 1, 1}},
          {"Done.", {1, 1, 1, 1}},
          {"Done", {1, 2, 1, 2}},
          {"xBootx", {2, 2, 2, 2}}}},
        {"{\"stop\":\"Test Passed!\"}", "", "", true,
         {{nullptr, {0, 0, 0, 0}},
          {"Test Passed!", {0, 1, 0, 1}},
          {"Test Passed!", {0, 1, 0, 1}},
          {"Test", {0, 1, 0, 1}}}},
        {"{\"stop_substr\":\"X\",\"start_substr\":\"\"}", "", "", true,
         {{nullptr, {0, 0, 0, 0}}, {"aXb", {0, 1, 0, 1}}, {"y", {1, 1, 1, 1}}, {"z", {1, 1, 1, 1}},
          {"X", {1, 2, 1, 2}}}},
        {"{\"start\":\"A\",\"start_substr\":\"B\"}",
         "Detect multiple occurrences of start which may only appear once in a group.\n"
         "Ignoring the additional occurrence.\n",
         "", true, {{nullptr, {0, 1, 0, 1}}, {"B", {0, 1, 0, 1}}, {"xAx", {0, 1, 0, 1}}, {"A", {1, 1, 1, 1}}}},
        {"{\"start_regex\":\"A\"}",
         "Method 'regex' is not a valid method. Using 'exact' method instead. \n"
         "Please refer to the 'help' parameter for a list of all valid methods.\n",
         "", true, {{nullptr, {0, 1, 0, 1}}, {"xAx", {0, 1, 0, 1}}, {"A", {1, 1, 1, 1}}}},
        {"{\"start\":\"Go\",\"units\":[\"Missing\"]}", "", kMissing, false,
         {{nullptr, {0, 0, 0, 0}}, {"Go", {0, 0, 0, 0}}}},
        {"{\"start\":\"Go\",\"units\":[\"Missing\"],\"required\":false}", "", "", true,
         {{nullptr, {0, 0, 0, 0}}, {"Go", {0, 0, 0, 0}}}},
        {"{\"start\":\"Go\",\"units\":[\"Missing\"],\"required\":\"false\"}",
         "Expected the value of the key required to be a true.\n"
         "Instead got type string. Setting this value to default instead.\n",
         kMissing, false, {{nullptr, {0, 0, 0, 0}}}},
        {"{}",
         "At index: 0 of JSON. An empty start token and empty stop token are not allowed at the same time.\n"
         "Skipping this profile.\n",
         "", true, {{nullptr, {0, 0, 0, 0}}, {"x", {0, 0, 0, 0}}}},
        {"[{\"start\":\"A\"},{\"start\":\"B\",\"colour\":\"red\"}]", "",
         "Parameter colour is not a valid parameter. Use the 'help' argument to see a list of valid parameters\n",
         true, {{nullptr, {0, 1, 0, 1}}, {"B", {0, 1, 0, 1}}, {"A", {1, 1, 1, 1}}}},
        {"\"start\"", "Top level of JSON parameter given does not start with either an array or object.\n", "", true,
         {{nullptr, {0, 0, 0, 0}}}},
        // Further cases: named units, unsuitable units and values, shared units.
        {"{\"start\":\"Go\",\"units\":[\"InstrTrace\",\"\"]}", "", "", true,
         {{nullptr, {0, 1, 0, 0}}, {"Go", {1, 1, 0, 0}}}},
        {"{\"start\":\"Go\",\"units\":[\"Broken\"]}", "",
         "ToggleZULInterfaceBroken was found, but it does not support the ToggleZULInterface.\n"
         "Missing trace plugin: Broken. If this was intended then add the argument in the JSON: "
         "\"required\" : false\n\n",
         false, {{nullptr, {0, 0, 0, 0}}}},
        {"{\"start\":\"Go\",\"units\":\"InstrTrace\"}",
         "Expected the value of the key units to be a array.\n"
         "Instead got type string. Setting this value to default instead.\n",
         "", true, {{nullptr, {0, 1, 0, 1}}}},
        {"{\"start\":5,\"stop\":\"S\"}",
         "Expected the value of the key start to be a string.\n"
         "Instead got type integer. Setting this value to default instead.\n",
         "", true, {{nullptr, {0, 0, 0, 0}}, {"S", {0, 1, 0, 1}}}},
        {"[{\"start\":\"L\",\"units\":[\"InstrTrace\"]},{\"start_substr\":\"L\",\"units\":[\"InstrTrace\"]}]", "",
         "", true, {{nullptr, {0, 2, 0, 0}}, {"L", {2, 2, 0, 0}}}},
        {"[\"x\",{\"start\":\"A\"}]", "", "tried to access value of type string as object\n", false,
         {{nullptr, {0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        // The units belong to the fixture and are shared by all cases, so the totals of the case
        // before must be cleared before the new one is configured.
        instr.enabled = instr.disabled = bus.enabled = bus.disabled = 0;
        // A new configuration for each case keeps profiles from leaking into the next one; before
        // configure() it has to report that matching is off.
        ToggleZULConfig config;
        EXPECT_FALSE(config.matchingEnabled());
        const std::pair<std::string, std::string> texts = config.configure(c.json, &registry);
        EXPECT_EQ(texts.first, c.warnings) << c.json;
        EXPECT_EQ(texts.second, c.errors) << c.json;
        EXPECT_EQ(config.matchingEnabled(), c.matchingEnabled) << c.json;
        // The steps build on each other and must stay in order, since a profile remembers whether
        // it is on.
        for (const Step& step : c.steps) {
            // A null line feeds nothing, so the check below sees only what configure() itself did
            // to the units.
            if (step.line != nullptr)
                config.matchLine(step.line);
            EXPECT_EQ(counts(), step.counts) << c.json << " after line \"" << (step.line ? step.line : "") << '"';
        }
    }
}

TEST_F(ToggleProfiles, ASecondConfigureReplacesTheFirst)
{
    ToggleZULConfig config;
    // The profile for A is accepted, while the one for B fails on its unknown key. Only A is put
    // in its initial state, hence a single disable for each unit below.
    const auto first = config.configure("[{\"start\":\"A\"},{\"start\":\"B\",\"bad\":1}]", &registry);
    EXPECT_FALSE(first.second.empty());
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 0, 1}));

    // The empty texts show that the errors of the first call are not carried over into the second.
    const auto second = config.configure("{\"start\":\"C\"}", &registry);
    EXPECT_EQ(second.first, "");
    EXPECT_EQ(second.second, "");
    EXPECT_TRUE(config.matchingEnabled());
    // Only the new profile was put in its initial state.
    EXPECT_EQ(counts(), (std::vector<int>{0, 2, 0, 2}));
    // Had the old profile for A survived, this line would add an enable to both units.
    config.matchLine("A");
    EXPECT_EQ(counts(), (std::vector<int>{0, 2, 0, 2}));
    // The new profile was off, so its start token adds the first enable; the two disables from the
    // two calls of configure() stay in the totals.
    config.matchLine("C");
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ToggleProfiles, WithoutRegistryOrReadableTextNothingIsSwitched)
{
    ToggleZULConfig config;
    // The text is valid here, so the error comes from the null registry alone.
    auto texts = config.configure("{\"start\":\"A\"}", nullptr);
    EXPECT_EQ(texts.second, "Component registry is a nullptr\n");
    EXPECT_FALSE(config.matchingEnabled());

    // Text that breaks off gives both a warning about the top level and an error with the place
    // where reading failed.
    texts = config.configure("{\"start\":", &registry);
    EXPECT_EQ(texts.first, "Top level of JSON parameter given does not start with either an array or object.\n");
    // Has to be an ASSERT: back() on an empty string further down is undefined, so the test must
    // stop here if there is no error text.
    ASSERT_FALSE(texts.second.empty());
    // Only the start, the position and the final newline are checked, which leaves the parser's
    // own wording in between free to change.
    EXPECT_EQ(texts.second.compare(0, 7, "Error: "), 0) << texts.second;
    EXPECT_NE(texts.second.find("at line 0 column"), std::string::npos) << texts.second;
    EXPECT_EQ(texts.second.back(), '\n');
    EXPECT_FALSE(config.matchingEnabled());
    // Covers both calls above, as the counters are not reset between them: neither failure may
    // have touched a unit.
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ToggleHelp, TextAsPrinted)
{
    // Compared as a whole with the returned text, so any change to the help, even in spacing or
    // quoting, has to be made here as well.
    const char* const expected =
        "The configuration is JSON formatted.\n"
        "\n"
        "At the top level this can be either:\n"
        "\n"
        "    {...}\n"
        "    [{...}, {...}, ...]\n"
        "\n"
        "The keys are:\n"
        "\n"
        "\"start\" : \"TOKEN\" or\n"
        "    * same functionality as the key 'start_exact'.\n"
        "\"start_exact : \"TOKEN\" or\n"
        "    * if the line output matches exactly TOKEN, then turn on the ToggleZUL sources.\n"
        "    * optional, if not supplied then will be enabled at startup.\n"
        "\"start_substr : \"TOKEN\"\n"
        "    * if the line output is a substring of TOKEN, then turn on the ToggleZUL sources.\n"
        "    * optional, if not supplied then will be enabled at startup.\n"
        "\n"
        "\"stop\" : \"TOKEN\" or\n"
        "    * same functionality as the key 'stop_exact'.\n"
        "\"stop_exact\" : \"TOKEN\" or\n"
        "    * if the line output matches exactly TOKEN, then turn off the ToggleZUL sources.\n"
        "    * optional, if not supplied then will never be disabled.\n"
        "\"stop_substr : \"TOKEN\"\n"
        "    * if the line output is a substring of TOKEN, then turn off the ToggleZUL sources.\n"
        "    * optional, if not supplied then will never be disabled.\n"
        "\n"
        "\"units\" : [\"unit0\", \"unit1\", ...]\n"
        "    * the toggleZUL units that will be started/stopped.\n"
        "    * optional, if not supplied then it will default to all toggleZUL units.\n"
        "\n"
        "\"required\" : \"true\" or\n"
        "\"required\" : \"false\" or\n"
        "    * if any of the units cannot be found then it is an error unless \"required\" is false.\n"
        "      This allows the user to have a single value of the \"units\" key that does not need to\n"
        "      be changed if the plugin supplying a unit is not loaded.\n"
        "    * optional, by default \"true\"\n"
        "\n"
        "Examples:\n"
        "\n"
        "    { \"start\" : \"Test0\"}\n"
        "    { \"start\" : \"Test0\", \"stop\" : \"Test Passed!\" }\n"
        "    [{\"stop_substr\": \"root>\", units : [ \"InstrTrace\", \"BusTrace\" ], required : false}, { \"start\": \"Part 10\" }]\n"
        "\n"
        "Notes\n"
        "\n"
        "    The different matching clauses may refer to the same unit. It is up to the unit\n"
        "    to keep a counter of the times it is enabled/disabled by the ToggleZUL mechanism.\n"
        "\n"
        "    A profile/object can not have an empty start and stop token at the same time.\n"
        "\n"
        "    The start/stop tokens are matched against the lines output. A line value is\n"
        "    considered to finish at any control character included \\n.\n";
    EXPECT_EQ(ToggleZULConfig::helpText(), expected);
}

// The UART's reset step, with a message sink and a stop request.
class ToggleParameter : public ::testing::Test {
protected:
    // Only one unit is registered, so a profile without "units" switches just this one.
    ToggleParameter()
    {
        environment.registry.components["ToggleZULInterfaceInstrTrace"] = &instr;
    }
    // Stands for one reset with the given parameter value. It can be called repeatedly in a test;
    // configuration, messages and stop count carry over from call to call.
    void reset(const std::string& value, eslapi::CAInterface* global)
    {
        // The callbacks only record what they are given, so a test can check text, severity and
        // order afterwards. The severities seen in these tests are 1 for the help, 0 for warnings
        // and -1 for errors.
        ToggleInterface::applyToggleZULParameter(
            config, "board.uart0", value, global,
            [this](const std::string& text, int severity) { messages.emplace_back(text, severity); },
            [this] { ++stops; });
    }

    fakeenv::Environment environment;
    Unit instr;
    ToggleZULConfig config;
    std::vector<std::pair<std::string, int>> messages;
    int stops = 0;
};

TEST_F(ToggleParameter, HelpStopsTheSimulation)
{
    reset("help", &environment.global);
    // An ASSERT, since messages[0] is read next and must exist.
    ASSERT_EQ(messages.size(), 1u);
    // The help text follows the instance name directly, with no separator; only the closing line
    // uses the full parameter name.
    EXPECT_EQ(messages[0].first, "board.uart0" + ToggleZULConfig::helpText() +
                                     "Shutting simulation down as parameter board.uart0.toggle_zul == help\n\n");
    EXPECT_EQ(messages[0].second, 1);
    EXPECT_EQ(stops, 1);
    // "help" is not taken as a profile text, so the configuration stays as it was.
    EXPECT_FALSE(config.matchingEnabled());
}

TEST_F(ToggleParameter, WarningsAndErrorsAreReported)
{
    // "start_x" is the second start key of its object, so it is reported as a repetition and
    // dropped before its unknown method "x" matters: no message about the method is expected. The
    // second profile fails on its unit.
    reset("[{\"start\":\"A\",\"start_x\":\"B\"},{\"start\":\"C\",\"units\":[\"Missing\"]}]", &environment.global);
    // Warnings and errors arrive as two separate messages, warnings first, each headed by the
    // parameter name.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, "board.uart0.toggle_zul:\n"
                                 "Detect multiple occurrences of start which may only appear once in a group.\n"
                                 "Ignoring the additional occurrence.\n");
    EXPECT_EQ(messages[0].second, 0);
    EXPECT_EQ(messages[1].first, std::string("board.uart0.toggle_zul:\n") + kMissing +
                                     "While errors exist the parameter board.uart0.toggle_zul will be ignored.");
    EXPECT_EQ(messages[1].second, -1);
    // Errors in the parameter are reported but do not end the simulation; only "help" does that in
    // these tests.
    EXPECT_EQ(stops, 0);
    // The profile before the error works.
    EXPECT_TRUE(config.matchingEnabled());
    // The one disable comes from the profile for A. The failed profile for C must not have added
    // another.
    EXPECT_EQ(instr.disabled, 1);
    config.matchLine("A");
    EXPECT_EQ(instr.enabled, 1);
}

TEST_F(ToggleParameter, EmptyValuesAndMissingRegistries)
{
    // An empty value means that the parameter is not set, so it gives neither a message nor an
    // active configuration.
    reset("", &environment.global);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(config.matchingEnabled());

    // Without a global interface no registry can be obtained, and the error is the same one that
    // configure() gives for a null registry.
    reset("{\"start\":\"A\"}", nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "board.uart0.toggle_zul:\nComponent registry is a nullptr\n"
                                 "While errors exist the parameter board.uart0.toggle_zul will be ignored.");
    EXPECT_EQ(messages[0].second, -1);

    // The sink only appends, so the old error has to go before the next call can be checked for
    // silence.
    messages.clear();
    // The same text now succeeds on the same configuration object, so the failed attempt has left
    // nothing that blocks a later one.
    reset("{\"start\":\"A\"}", &environment.global);
    EXPECT_TRUE(messages.empty());
    // Exactly one disable over all three calls: the attempt without a registry never reached the
    // unit.
    EXPECT_EQ(instr.disabled, 1);
    EXPECT_EQ(stops, 0);
}

} // namespace
