// The event selection language: parsing and resolution of specs against a
// list of sources, and enableEvent / disableEvent across instances.
#include "nerio_event_test_support.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/instance/event_selection.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_error_json_parse_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nerio {
namespace r0main {
namespace {

using event_test::eventsOf;
using event_test::Producer;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;

EventSourceInfo source(uint64_t instId, const std::string& instName, const std::string& name, uint64_t evSrcId,
                       const std::vector<std::string>& fields = {})
{
    EventSourceInfo info;
    info.name = name;
    info.evSrcId = evSrcId;
    info.description = name + " events.";
    info.instanceInfo.instId = instId;
    info.instanceInfo.instName = instName;
    for (const std::string& field : fields)
        info.addField(field, field == "DISASS" ? "string" : "uint", 8, field);
    return info;
}

class EventSpecTest : public ::testing::Test {
protected:
    EventSpecTest()
    {
        sources = {
            source(3, "component.cpu0", "INST", 0, {"PC", "DISASS", "CORE"}),
            source(3, "component.cpu0", "CORE_STORES", 1, {"ADDR"}),
            source(3, "component.cpu0", "SEMIHOSTING_CALL", 2),
            source(4, "component.cpu1", "INST", 0, {"PC", "DISASS", "CORE"}),
            source(4, "component.cpu1", "UTLB_MISS", 1),
        };
        AttributeInfo option;
        option.type = "uint";
        option.defval.setU64(1024);
        sources[0].options["bufferSize"] = option;
    }

    std::vector<EventStreamInfo> resolve(const std::string& spec, uint64_t selected = 0)
    {
        std::vector<EventStreamInfo> records = parseEventSpecItems(spec, selected);
        expandEventSpecRecords(records, sources, selected);
        return records;
    }

    // "instId.source" of each resolved stream.
    std::vector<std::string> selected(const std::string& spec, uint64_t selectedInstId = 0)
    {
        std::vector<std::string> names;
        for (const EventStreamInfo& stream : resolve(spec, selectedInstId))
            names.push_back(std::to_string(stream.sInstId) + "." + stream.evSrcName);
        return names;
    }

    std::pair<int32_t, std::string> failure(const std::string& spec)
    {
        try {
            resolve(spec);
        } catch (const NerioErrorException& error) {
            return {error.getErrorCode(), error.getMessage()};
        }
        return {0, "(no error)"};
    }

    std::vector<EventSourceInfo> sources;
};

TEST_F(EventSpecTest, PatternsSelectAndExcludeSources)
{
    const struct {
        const char* spec;
        uint64_t selectedInstId;
        std::vector<std::string> streams;
    } cases[] = {
        {"*", 0, {"3.INST", "3.CORE_STORES", "3.SEMIHOSTING_CALL", "4.INST", "4.UTLB_MISS"}},
        {"*.INST", 0, {"3.INST", "4.INST"}},
        {"INST", 4, {"4.INST"}},
        {"component.cpu?.INST:*.CORE_STORES", 0, {"3.INST", "4.INST", "3.CORE_STORES"}},
        {"*:~*SEMIHOSTING*:~*UTLB*", 0, {"3.INST", "3.CORE_STORES", "4.INST"}},
        {"*:~INST", 4, {"3.INST", "3.CORE_STORES", "3.SEMIHOSTING_CALL", "4.UTLB_MISS"}},
        {"*:~*", 0, {}},
        {"*.INST:*.INST", 0, {"3.INST", "4.INST", "3.INST", "4.INST"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selected(c.spec, c.selectedInstId), c.streams) << c.spec;
    }
    // The selected stream carries its source.
    const std::vector<EventStreamInfo> streams = resolve("*.UTLB_MISS");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].evSrcId, 1u);
    EXPECT_EQ(streams[0].sourceInfo.instanceInfo.instName, "component.cpu1");
    EXPECT_FALSE(streams[0].hasFields);
}

TEST_F(EventSpecTest, FieldPatternsResolvePerSource)
{
    const struct {
        const char* spec;
        bool hasFields;
        std::vector<std::string> fields;
    } cases[] = {
        {"*.INST(PC+DISASS)", true, {"PC", "DISASS"}},
        {"*.INST(DISASS+PC)", true, {"DISASS", "PC"}},
        {"*.INST(~DISASS)", true, {"PC", "CORE"}},
        {"*.INST(~PC+PC)", true, {"DISASS", "CORE"}},
        {"*.INST(P*+PC)", true, {"PC"}},
        {"*.INST(*+~C*)", true, {"PC", "DISASS"}},
        {"*.INST()", true, {}},
        {"*.INST(bufferSize=1)", true, {}},
        {"*.INST(+bufferSize=1)", false, {}},
        {"*.INST", false, {}},
    };
    for (const auto& c : cases) {
        const std::vector<EventStreamInfo> streams = resolve(c.spec);
        ASSERT_EQ(streams.size(), 2u) << c.spec;
        for (const EventStreamInfo& stream : streams) {
            EXPECT_EQ(stream.hasFields, c.hasFields) << c.spec;
            EXPECT_EQ(stream.fields, c.fields) << c.spec;
        }
    }
}

TEST_F(EventSpecTest, OptionsSetStreamSettingsOrTravelAsOptions)
{
    std::vector<EventStreamInfo> streams =
        resolve("*.INST(+eventStream_create_counter=true+eventStream_create_startVal=100)");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0].counter);
    EXPECT_EQ(streams[0].startVal, 100u);
    EXPECT_FALSE(streams[0].hasCounterMode);
    EXPECT_TRUE(streams[0].options.empty());
    EXPECT_FALSE(streams[0].hasFields);

    streams = resolve("*.CORE_STORES(ADDR+eventStream_create_counterMode_overflowTrace=1+bufferSize=8+"
                      "bufferSize=16+eventStream_create_syncEc=true+eventStream_create_stop=true)");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].hasCounterMode);
    EXPECT_TRUE(streams[0].counterMode.overflowTrace);
    EXPECT_TRUE(streams[0].syncEc);
    EXPECT_TRUE(streams[0].stop);
    ASSERT_EQ(streams[0].options.size(), 1u);
    EXPECT_EQ(streams[0].options.at("bufferSize").getNumber(), 16u);
    EXPECT_EQ(streams[0].fields, std::vector<std::string>{"ADDR"});

    EXPECT_THROW(resolve("*.INST(x={)"), NerioErrorJsonParseError);
}

TEST_F(EventSpecTest, ErrorsHaveTheirTexts)
{
    const struct {
        const char* spec;
        int32_t code;
        const char* message;
    } cases[] = {
        {"*.INST(PC", E_syntax_error, "Syntax error in event spec '*.INST(PC' (missing closing parenthesis)"},
        {"*.INST(XYZ)", E_unknown_event_field, "Pattern 'XYZ' did not match any event field."},
        {"*.INST(PC++CORE)", E_unknown_event_field, "Pattern '' did not match any event field."},
        {"*.INST:", E_unknown_event_source,
         "The pattern '' did not match any instance and/or event source in any instance. Use the special pattern "
         "'help' to get a list of all event sources."},
        // Not a help request: "help" is a pattern like any other.
        {"help:*.INST", E_unknown_event_source,
         "The pattern 'help' did not match any instance and/or event source in any instance. Use the special "
         "pattern 'help' to get a list of all event sources."},
        {"NOWHERE", E_unknown_event_source,
         "The pattern 'NOWHERE' did not match any instance and/or event source in any instance. Use the special "
         "pattern 'help' to get a list of all event sources."},
    };
    for (const auto& c : cases) {
        const std::pair<int32_t, std::string> f = failure(c.spec);
        EXPECT_EQ(f.first, c.code) << c.spec;
        EXPECT_EQ(f.second, c.message) << c.spec;
    }
    EXPECT_TRUE(parseEventSpecItems("", 0).empty());
    // Syntax errors come before anything is looked up.
    EXPECT_THROW(parseEventSpecItems("a:b(", 0), NerioErrorExceptionString);
}

TEST_F(EventSpecTest, HelpListsTheSyntaxAndEverySource)
{
    const std::pair<int32_t, std::string> help = failure("help");
    EXPECT_EQ(help.first, E_help_message);
    const std::string expectedStart =
        "Syntax to select events:\n"
        "  - INST                       (Trace INST on the selected core.)\n"
        "  - *.INST:*.CORE_STORES       (Trace INST and CORE_STORES on all cores.)\n"
        "  - *.INST(PC+DISASS)          (Only trace PC and disassembly of INST.)\n"
        "  - *.INST(~DISASS)            (Trace all fields except disassembly of INST.)\n"
        "  - *:~*SEMIHOSTING*:~*UTLB*   (Enable all trace sources in the whole system except semihosting and UTLB "
        "related traces.)\n"
        "  - *.TRACE_DATA_FMT_V1_1(+bufferSize=1048576)    (Enable trace stream in FMT V1.1 format with buffer "
        "size 1MB and all fields.)\n"
        "\n"
        "List of event sources and their fields (in () separated by +) and options (default value with =):\n";
    ASSERT_EQ(help.second.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(help.second.substr(expectedStart.size()),
              "component.cpu0.INST(PC+DISASS+CORE+bufferSize=0x400): INST events.\n"
              "component.cpu0.CORE_STORES(ADDR): CORE_STORES events.\n"
              "component.cpu0.SEMIHOSTING_CALL(): SEMIHOSTING_CALL events.\n"
              "component.cpu1.INST(PC+DISASS+CORE): INST events.\n"
              "component.cpu1.UTLB_MISS(): UTLB_MISS events.\n");

    EXPECT_EQ(formatEventSourceForHelp(sources[0], true),
              "component.cpu0.INST(PC[uint:8]+DISASS[string]+CORE[uint:8]+bufferSize=0x400): INST events.");
    EventSourceInfo bare = sources[4];
    bare.instanceInfo.instName.clear();
    EXPECT_EQ(formatEventSourceForHelp(bare, false), "UTLB_MISS(): UTLB_MISS events.");
}

// Real instances: enableEvent creates streams and callback functions.
class EnableEventScenario : public ::testing::Test {
protected:
    struct Received {
        std::string function;
        std::string source;
        uint64_t pc;
    };

    EnabledEventCallback recordingCallback()
    {
        return [this](const EventStreamInfo& esInfo, NerioReceivedRequest& request) {
            NerioEventFields fields;
            request.getArg(makeEncodedKey("fields"), fields);
            auto pc = fields.find("PC");
            received.push_back(Received{request.getFunctionName(), esInfo.sourceInfo.instanceInfo.instName + "." +
                                                                      esInfo.evSrcName,
                                        pc != fields.end() ? pc->second.getNumber() : 0});
        };
    }

    NerioInProcessEnvironment env;
    NerioInstance cpu0{&env, "component.cpu0", kRaise};
    NerioInstance cpu1{&env, "component.cpu1", kRaise};
    NerioInstance tool{&env, "tool", kRaise};
    Producer inst0{cpu0, "INST", {{"PC", "uint"}, {"DISASS", "string"}}};
    Producer inst1{cpu1, "INST", {{"PC", "uint"}, {"DISASS", "string"}}};
    std::vector<Received> received;
};

TEST_F(EnableEventScenario, StreamsAndCallbacksComeAndGo)
{
    tool.enableEvent("*.INST(PC)", recordingCallback(), false);
    const std::string first0 = "ec_i" + std::to_string(cpu0.instanceId()) + "INST";
    const std::string first1 = "ec_i" + std::to_string(cpu1.instanceId()) + "INST";
    ASSERT_EQ(tool.getEnabledEvents().size(), 2u);
    EXPECT_TRUE(tool.getFunctionDecoder().hasFunction(first0));
    EXPECT_EQ(tool.getEnabledEvents().at(first0).esInfo.fields, std::vector<std::string>{"PC"});

    inst0.emitValue(1, "PC", 0x40);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].function, first0);
    EXPECT_EQ(received[0].source, "component.cpu0.INST");
    EXPECT_EQ(received[0].pc, 0x40u);

    // The same spec again: a second set of streams with suffixed names.
    tool.enableEvent("*.INST(DISASS)", recordingCallback(), true);
    EXPECT_EQ(tool.getEnabledEvents().size(), 4u);
    ASSERT_TRUE(tool.getEnabledEvents().count(first0 + "0"));
    EXPECT_TRUE(tool.getEnabledEvents().at(first0 + "0").esInfo.syncEc);
    EXPECT_EQ(inst0.emitter.size(), 2u);

    // disableEvent matches by source: both specs' streams go.
    tool.disableEvent("*.INST");
    EXPECT_TRUE(tool.getEnabledEvents().empty());
    EXPECT_FALSE(tool.getFunctionDecoder().hasFunction(first0));
    EXPECT_FALSE(tool.getFunctionDecoder().hasFunction(first1 + "0"));
    EXPECT_TRUE(inst0.emitter.empty());
    EXPECT_TRUE(inst1.emitter.empty());
}

TEST_F(EnableEventScenario, SpecsThatSelectNothingOrAskForHelpRaise)
{
    const struct {
        const char* spec;
        int32_t code;
        const char* start;
    } cases[] = {
        {"", E_unknown_event_source, "The event spec '' did not match any event source."},
        {"*:~*", E_unknown_event_source, "The event spec '*:~*' did not match any event source."},
        {"help", E_help_message, "Syntax to select events:\n"},
    };
    for (const auto& c : cases) {
        try {
            tool.enableEvent(c.spec, recordingCallback(), false);
            ADD_FAILURE() << "no exception for '" << c.spec << "'";
        } catch (const NerioErrorExceptionString& error) {
            EXPECT_EQ(error.getErrorCode(), c.code) << c.spec;
            EXPECT_EQ(error.getMessage().substr(0, std::string(c.start).size()), c.start) << c.spec;
            if (c.code == E_help_message) {
                // Every instance's sources, the environment's included.
                EXPECT_NE(error.getMessage().find("\ncomponent.cpu1.INST(PC+DISASS): Test source INST.\n"),
                          std::string::npos);
                EXPECT_NE(error.getMessage().find("\nframework.GlobalInstance.NERIO_SHUTDOWN_LEAVE(): "),
                          std::string::npos);
            }
        }
    }
    EXPECT_TRUE(tool.getEnabledEvents().empty());
    EXPECT_TRUE(inst0.emitter.empty());
}

TEST_F(EnableEventScenario, ACallbackThatThrowsForANotificationIsReportedAndEventsGoOn)
{
    int calls = 0;
    tool.enableEvent(
        "component.cpu0.INST",
        [&](const EventStreamInfo&, NerioReceivedRequest&) {
            if (++calls == 1)
                throw std::runtime_error("bad event");
        },
        false);
    testing::internal::CaptureStdout();
    inst0.emitValue(1, "PC", 2);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("Exception caught in event callback for component.cpu0.INST: bad event\nCall was: "), 0u)
        << output;
    EXPECT_NE(output.find("ec_i" + std::to_string(cpu0.instanceId()) + "INST"), std::string::npos);
    inst0.emitValue(2, "PC", 3);
    EXPECT_EQ(calls, 2);
}

TEST_F(EnableEventScenario, SelectingASourceTwiceMakesDisableFailOnTheSecondDestroy)
{
    tool.enableEvent("component.cpu0.INST", recordingCallback(), false);
    try {
        tool.disableEvent("component.cpu0.INST:component.cpu0.INST");
        FAIL() << "no exception";
    } catch (const NerioErrorException& error) {
        EXPECT_EQ(error.getErrorCode(), E_unknown_event_stream_id);
    }
    // Handled entries stay until every stream was destroyed.
    EXPECT_EQ(tool.getEnabledEvents().size(), 1u);
    EXPECT_TRUE(inst0.emitter.empty());
}

} // namespace
} // namespace r0main
} // namespace nerio
