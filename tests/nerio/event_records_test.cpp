#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_buffer_info.h"
#include "nerio/records/event_counter_mode.h"
#include "nerio/records/event_data.h"
#include "nerio/records/event_source_info.h"
#include "nerio/records/event_state.h"
#include "nerio/records/event_stream_info.h"
#include "nerio/records/sync_step_result.h"

#include "tests/nerio/record_test_support.h"

#include <functional>

using namespace nerio::r0main;
using namespace nerio::r0main::record_test;

namespace {

TEST(EventRecordsTest, WrittenWhen)
{
    const struct {
        const char* what;
        std::function<std::string()> write;
        const char* text;
    } cases[] = {
        {"a default source: fields and evSrcId always", [] { return written(EventSourceInfo()); },
         "{\"name\":\"\",\"fields\":[],\"evSrcId\":18446744073709551615}"},
        {"every member of a source",
         [] {
             EventSourceInfo s;
             s.name = "INST";
             s.description = "d";
             s.format = "f";
             s.addField("PC", "uint", 8, "pc").addEnumElement(0, "ZERO", "");
             s.counter = true;
             s.hasSideEffects = true;
             s.evSrcId = 3;
             s.addBooleanAttribute("useByteArray", "bool", true, true, "u");
             s.isHidden = true;
             return written(s);
         },
         "{\"name\":\"INST\",\"fields\":[{\"name\":\"PC\",\"type\":\"uint\",\"size\":8,\"description\":\"pc\","
         "\"enums\":[{\"value\":0,\"symbol\":\"ZERO\"}]}],\"evSrcId\":3,\"description\":\"d\",\"format\":\"f\","
         "\"counter\":true,\"hasSideEffects\":true,\"options\":{\"useByteArray\":{\"type\":\"bool\",\"description\":"
         "\"u\",\"optional\":true,\"defval\":true}}}"},
        {"a default stream: sInstId and startVal", [] { return written(EventStreamInfo()); },
         "{\"sInstId\":18446744073709551615,\"startVal\":0}"},
        {"fields given as an empty list, a counter mode given with no flag",
         [] {
             EventStreamInfo e(2, "INST");
             e.hasFields = true;
             e.hasCounterMode = true;
             return written(e);
         },
         "{\"sInstId\":2,\"evSrcName\":\"INST\",\"fields\":[],\"counterMode\":{},\"startVal\":0}"},
        {"fields and counter mode not given",
         [] {
             EventStreamInfo e(2, "INST");
             e.fields = {"PC"};
             e.counterMode.overflowStopSim = true;
             return written(e);
         },
         "{\"sInstId\":2,\"evSrcName\":\"INST\",\"startVal\":0}"},
        {"every member of a stream",
         [] {
             EventStreamInfo e;
             e.sInstId = 1;
             e.evSrcId = 2;
             e.evSrcName = "S";
             e.fields = {"a", "b"};
             e.hasFields = true;
             e.options["n"].setU64(1);
             e.esId = 3;
             e.disable = true;
             e.counter = true;
             e.counterMode.overflowReload = true;
             e.counterMode.nonOverflowTrace = true;
             e.hasCounterMode = true;
             e.ecFunc = "ec_f";
             e.ecInstId = 0;
             e.startVal = 0xFFFFFFFFFFFFFFFFull;
             e.stop = true;
             e.syncEc = true;
             return written(e);
         },
         "{\"sInstId\":1,\"evSrcId\":2,\"evSrcName\":\"S\",\"fields\":[\"a\",\"b\"],\"options\":{\"n\":1},"
         "\"disable\":true,\"counter\":true,\"counterMode\":{\"overflowReload\":true,\"nonOverflowTrace\":true},"
         "\"ecFunc\":\"ec_f\",\"ecInstId\":0,\"startVal\":18446744073709551615,\"stop\":true,\"syncEc\":true,"
         "\"esId\":3}"},
        {"a counter mode without flags is the empty object", [] { return written(EventCounterMode()); }, "{}"},
        {"event fields in ascending byte order",
         [] {
             EventData d;
             d.fields["b"].setU64(2);
             d.fields["B"].setU64(1);
             d.fields["a"].setU64(3);
             d.time = 100;
             d.esInfoId = 1;
             return written(d);
         },
         "{\"fields\":{\"B\":1,\"a\":3,\"b\":2},\"time\":100,\"esInfoId\":1}"},
        {"an event without fields", [] { return written(EventData()); },
         "{\"fields\":{},\"time\":0,\"esInfoId\":0}"},
        {"an event buffer", [] { return written(EventBufferInfo{7, {EventStreamInfo(1, "X")}}); },
         "{\"evBufId\":7,\"eventStreamInfos\":[{\"sInstId\":1,\"evSrcName\":\"X\",\"startVal\":0}]}"},
        {"a step without events", [] { return written(SyncStepResult()); }, "{}"},
        {"a step with an event", [] { return written(SyncStepResult{{EventData()}}); },
         "{\"events\":[{\"fields\":{},\"time\":0,\"esInfoId\":0}]}"},
        {"a breakpoint action without stream", [] { return written(BreakpointAction{"eventStream_enable"}); },
         "{\"action\":\"eventStream_enable\"}"},
        {"an event state",
         [] {
             EventState state;
             state["z"].setBool(true);
             state["a"].setString("x");
             return written(state);
         },
         "{\"a\":\"x\",\"z\":true}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.write(), c.text) << c.what;
}

TEST(EventRecordsTest, ReadDefaults)
{
    // "none" reads back as written: absent ids are all ones, not instance
    // or stream 0.
    const EventStreamInfo stream = readFrom<EventStreamInfo>(written(EventStreamInfo()));
    EXPECT_EQ(stream.sInstId, kNone);
    EXPECT_EQ(stream.evSrcId, kNone);
    EXPECT_EQ(stream.ecInstId, kNone);
    EXPECT_EQ(stream.esId, kNone);
    EXPECT_EQ(stream.startVal, 0u);
    EXPECT_FALSE(stream.hasFields);
    EXPECT_FALSE(stream.hasCounterMode);

    EventStreamInfo wraps(1, "S");
    wraps.startVal = kNone;
    EXPECT_EQ(readFrom<EventStreamInfo>(written(wraps)).startVal, kNone);
    EXPECT_EQ(readFrom<EventStreamInfo>("{sInstId:1}").startVal, 0u);

    EventStreamInfo given(1, "S");
    given.hasFields = true;
    given.hasCounterMode = true;
    const EventStreamInfo back = readFrom<EventStreamInfo>(written(given));
    EXPECT_TRUE(back.hasFields);
    EXPECT_TRUE(back.fields.empty());
    EXPECT_TRUE(back.hasCounterMode);
    EXPECT_EQ(rewritten(given), written(given));

    const EventCounterMode mode = readFrom<EventCounterMode>("{overflowStopSim:false}");
    EXPECT_FALSE(mode.overflowStopSim);
    EXPECT_EQ(written(mode), "{}");

    EXPECT_EQ(readFrom<BreakpointAction>("{action:'eventStream_disable'}").esId, kNone);
    EXPECT_EQ(readFrom<BreakpointAction>("{action:'a',esId:0}").esId, 0u);

    // A default source reads back as itself; isHidden keeps its default.
    const EventSourceInfo source = readFrom<EventSourceInfo>(written(EventSourceInfo()));
    EXPECT_EQ(source.evSrcId, kNone);
    EXPECT_FALSE(source.isHidden);
    EXPECT_EQ(written(source), written(EventSourceInfo()));

    std::vector<EventData> events(3);
    events = readInto(events, "[{fields:{x:1},time:5,esInfoId:0}]");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].fields.at("x").getAsNumberU64(), 1u);

    // An event buffer stores an event that carried no fields without the
    // member; it reads back with no fields.
    const EventData bare = readFrom<EventData>("{time:7,esInfoId:2}");
    EXPECT_TRUE(bare.fields.empty());
    EXPECT_EQ(bare.time, 7u);
    EXPECT_EQ(bare.esInfoId, 2u);
}

TEST(EventRecordsTest, ReadFailures)
{
    expectFailure(failureOf<EventSourceInfo>("{name:'s',evSrcId:1}"), "NerioErrorUnknownMember",
                  "Unknown object member.", "{name:\"fields\"}");
    expectFailure(failureOf<EventStreamInfo>("{evSrcId:1}"), "NerioErrorUnknownMember", "Unknown object member.",
                  "{name:\"sInstId\"}");
    expectFailure(failureOf<EventSourceInfo>("{name:'s',fields:{},evSrcId:1}"), "NerioErrorTypeMismatch",
                  "Expected array.", "{name:\"fields\"}");
    expectFailure(failureOf<EventStreamInfo>("{sInstId:1,counterMode:{overflowTrace:3}}"), "NerioErrorTypeMismatch",
                  "Cannot convert value to bool.", "{name:\"counterMode\"}");
}

TEST(EventRecordsTest, SourceDescriptions)
{
    EventSourceInfo source;
    source.addField("PC", "uint", 8, "");
    source.addField("PC", "int", 4, "second");
    source.addBooleanAttribute("o", "bool", false, false, "first");
    source.addBooleanAttribute("o", "bool", true, true, "replaced");
    ASSERT_NE(source.findField("PC"), nullptr);
    EXPECT_EQ(source.findField("PC")->type, "uint");
    EXPECT_EQ(source.findField("pc"), nullptr);
    ASSERT_EQ(source.options.size(), 1u);
    EXPECT_EQ(source.options.at("o").description, "replaced");
    EXPECT_TRUE(source.options.at("o").defval.getAsBool());
    source.fields[0].addEnumElement(5, "FIVE", "five");
    EXPECT_EQ(source.fields[0].enums.at(0).value.getType(), NerioValueType::NumberU64);
}

} // namespace
