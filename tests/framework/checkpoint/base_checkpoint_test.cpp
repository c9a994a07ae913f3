#include "framework/checkpoint/base_checkpoint.h"

#include "framework/tuvo_all_unsupported.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/ke_event_field_type.h"
#include "memory_streams.h"
#include "tests/host/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The component's debug object as far as checkpoints see it: it answers the
// target name and hands out the component trace.
class FakeDebugObject : public TUVOAllUnsupported {
public:
    explicit FakeDebugObject(const char* targetName) : targetName_(targetName) { trace.setParent(this); }

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
    {
        if (std::strcmp(ifName, "eslapi.TUVO2") == 0)
            return this;
        if (std::strcmp(ifName, "ke.ComponentTrace") == 0)
            return &trace;
        return nullptr;
    }

    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t*) override { return 4; }

    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override
    {
        // A name that fills the field is not terminated.
        std::memset(info->name, 0, sizeof info->name);
        std::memcpy(info->name, targetName_.data(), std::min(targetName_.size(), sizeof info->name));
        return eslapi::TUVO_STATUS_OK;
    }

    std::string targetName_;
    ke::ComponentTrace trace;
};

struct State {
    std::string label = "uart0";
    bool enabled = true;
    double ratio = 1234567.5;
    double tiny = 1e-300;
    double third = 1.0 / 3.0;
    int64_t offset = INT64_MIN;
    int32_t delta = -2;
    int16_t level = 1234;
    int8_t sign = -7;
    uint64_t ticks = UINT64_MAX;
    uint32_t regs[4] = {1, 0xFFFFFFFF, 3, 4};
    uint16_t baud = 9600;
    uint8_t mode = 255;
    std::vector<uint32_t> fifo = {10, 20, 30};
};

void serialize(cp::SerializationInterface* s, State& st)
{
    s->field("label", &st.label);
    s->field("enabled", &st.enabled);
    s->start_object("timing");
    s->field("ratio", &st.ratio);
    s->field("tiny", &st.tiny);
    s->field("third", &st.third);
    s->field("offset", &st.offset);
    s->end_object("timing");
    s->field("delta", &st.delta);
    s->field("level", &st.level);
    s->field("sign", &st.sign);
    s->field("ticks", &st.ticks);
    s->uint32_array("regs", st.regs, 4);
    s->field("baud", &st.baud);
    s->field("mode", &st.mode);
    uint64_t count = st.fifo.size();
    s->start_array("fifo", &count);
    if (!s->isSaving())
        st.fifo.assign(count, 0);
    for (uint32_t& v : st.fifo)
        s->uint32_element(&v);
    s->end_array("fifo");
}

// A component checkpoint whose body is a function, recording every message.
class TestCheckpoint : public cp::BaseCheckpoint {
public:
    explicit TestCheckpoint(eslapi::CAInterface* owner) : cp::BaseCheckpoint(owner) {}

    void callback(const char* text) override
    {
        messages.push_back(text);
        cp::BaseCheckpoint::callback(text);
    }

    std::string name() { return componentName(); }

    std::function<void(TestCheckpoint&)> body;
    std::function<void(cp::SerializationInterface*)> extraPreconditions;
    std::vector<std::string> messages;
    using cp::BaseCheckpoint::openStream;

protected:
    void checkpoint(cp::StreamProvider*, int) override { body(*this); }
    void preconditions(const char*, cp::SerializationInterface* s) override
    {
        if (extraPreconditions)
            extraPreconditions(s);
    }
};

class BaseCheckpointTest : public ::testing::Test {
protected:
    BaseCheckpointTest() : debug("Tavel_Uart"), checkpoint(&debug)
    {
        checkpoint.body = [this](TestCheckpoint& cp) { serialize(cp.openStream("root"), state); };
        for (const char* name : {"CHECKPOINT_SAVE_START", "CHECKPOINT_SAVE_END", "CHECKPOINT_RESTORE_START",
                                 "CHECKPOINT_RESTORE_END", "CHECKPOINT_MESSAGE"}) {
            ke::EventSourceBase* source = debug.trace.getTraceSourceByName(name);
            EXPECT_NE(nullptr, source) << name;
            if (source)
                source->attachCounter64(&events[name]);
        }
    }

    std::string saved()
    {
        EXPECT_TRUE(checkpoint.save(&streams));
        return streams.streams["root"];
    }

    FakeDebugObject debug;
    TestCheckpoint checkpoint;
    MemoryStreams streams;
    State state;
    std::map<std::string, uint64_t> events;
};

TEST_F(BaseCheckpointTest, SaveThenRestoreGivesBackEveryValueExactly)
{
    std::string text = saved();
    EXPECT_EQ(1u, events["CHECKPOINT_SAVE_START"]);
    EXPECT_EQ(1u, events["CHECKPOINT_SAVE_END"]);
    EXPECT_NE(std::string::npos, text.find("\"ratio\" : 1234567.5"));

    const State original = state;
    state = State();
    state.label = "";
    state.enabled = false;
    state.ratio = state.tiny = state.third = 0;
    state.offset = state.delta = state.level = state.sign = 0;
    state.ticks = 0;
    std::memset(state.regs, 0, sizeof state.regs);
    state.baud = state.mode = 0;
    state.fifo.clear();

    ASSERT_TRUE(checkpoint.restore(&streams)) << ::testing::PrintToString(checkpoint.messages);
    EXPECT_EQ(original.label, state.label);
    EXPECT_EQ(original.enabled, state.enabled);
    EXPECT_EQ(original.ratio, state.ratio);
    EXPECT_EQ(original.tiny, state.tiny);
    EXPECT_EQ(original.third, state.third);
    EXPECT_EQ(original.offset, state.offset);
    EXPECT_EQ(original.delta, state.delta);
    EXPECT_EQ(original.level, state.level);
    EXPECT_EQ(original.sign, state.sign);
    EXPECT_EQ(original.ticks, state.ticks);
    EXPECT_EQ(0, std::memcmp(original.regs, state.regs, sizeof state.regs));
    EXPECT_EQ(original.baud, state.baud);
    EXPECT_EQ(original.mode, state.mode);
    EXPECT_EQ(original.fifo, state.fifo);
    EXPECT_TRUE(checkpoint.messages.empty());
    EXPECT_EQ(1u, events["CHECKPOINT_RESTORE_START"]);
    EXPECT_EQ(1u, events["CHECKPOINT_RESTORE_END"]);
    EXPECT_EQ(0u, events["CHECKPOINT_MESSAGE"]);
}

TEST_F(BaseCheckpointTest, StreamStartsWithTheHeader)
{
    checkpoint.body = [](TestCheckpoint& cp) {
        uint32_t x = 5;
        cp.openStream("root")->field("x", &x);
    };
    EXPECT_EQ("{\n"
              "    \"component\" : \"Tavel_Uart\",\n"
              "    \"version\" : [0, 1, 0],\n"
              "    \"preconditions\" : {\n"
              "    },\n"
              "    \"x\" : 5\n"
              "}",
              saved());
}

TEST_F(BaseCheckpointTest, TruncatedStreamIsRefusedWithItsPosition)
{
    std::string text = saved();
    size_t cut = text.find("\"regs\"");
    ASSERT_NE(std::string::npos, cut);
    std::string truncated = text.substr(0, cut + 14);
    streams.streams["root"] = truncated;
    state.label = "unchanged";
    // Parsing stops at the end of what is left.
    size_t lastLine = truncated.rfind('\n');
    std::string end = "at line " + std::to_string(std::count(truncated.begin(), truncated.end(), '\n')) +
                      " column " + std::to_string(truncated.size() - lastLine - 1);

    EXPECT_FALSE(checkpoint.restore(&streams));
    ASSERT_EQ(2u, checkpoint.messages.size());
    EXPECT_EQ(0u, checkpoint.messages[0].find("Error: "));
    EXPECT_NE(std::string::npos, checkpoint.messages[0].find("of stream \"root\""));
    EXPECT_NE(std::string::npos, checkpoint.messages[0].find(end)) << checkpoint.messages[0];
    EXPECT_EQ("Error: Error parsing JSON", checkpoint.messages[1]);
    EXPECT_EQ("unchanged", state.label);
    EXPECT_EQ(2u, events["CHECKPOINT_MESSAGE"]);
    EXPECT_EQ(1u, events["CHECKPOINT_RESTORE_END"]);
}

TEST_F(BaseCheckpointTest, TrailingTextIsRefused)
{
    std::string text = saved();
    streams.streams["root"] = text + "\n}{garbage";
    state.label = "unchanged";
    std::string line = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
    EXPECT_FALSE(checkpoint.restore(&streams));
    EXPECT_EQ((std::vector<std::string>{
                  "Error: Non-whitespace characters found after object\nat line " + line + " column 0 of stream \"root\"",
                  "Error: Error parsing JSON"}),
              checkpoint.messages);
    EXPECT_EQ("unchanged", state.label);

    // Trailing whitespace is fine.
    checkpoint.messages.clear();
    streams.streams["root"] += "";
    streams.streams["root"] = saved() + " \n\t\r\n";
    EXPECT_TRUE(checkpoint.restore(&streams));
}

TEST_F(BaseCheckpointTest, StreamThatCannotBeReadFails)
{
    EXPECT_FALSE(checkpoint.restore(&streams)); // no stream saved yet
    EXPECT_EQ(std::vector<std::string>{"Error: Failed to read stream"}, checkpoint.messages);

    saved();
    checkpoint.messages.clear();
    streams.failReadAt = streams.reads + 1;
    EXPECT_FALSE(checkpoint.restore(&streams));
    EXPECT_EQ(std::vector<std::string>{"Error: Failed to read stream"}, checkpoint.messages);
}

TEST_F(BaseCheckpointTest, OtherComponentNameIsInconsistent)
{
    saved();
    debug.targetName_ = "Other";
    state.label = "unchanged";
    EXPECT_FALSE(checkpoint.restore(&streams));
    EXPECT_EQ((std::vector<std::string>{"component is inconsistent: Expected Tavel_Uart, found Other",
                                        "Error: Checkpointing preconditions do not hold true"}),
              checkpoint.messages);
    EXPECT_EQ("unchanged", state.label);
}

TEST_F(BaseCheckpointTest, VersionArraysOfOtherLengthsOrValues)
{
    const std::string original = saved();
    struct Case {
        const char* version;
        const char* message;
    } cases[] = {
        {"[0, 1, 0, 4]",
         "Error: end_array(\"version\") called before all elements were consumed. 3items consumed but array has 4 "
         "elements"},
        {"[0, 1]", "Error: JSON array index out of range (index 2 but array size 2)"},
        {"[1, 1, 0]", "version[0] is inconsistent: Expected 1, found 0"},
    };
    for (const Case& c : cases) {
        std::string text = original;
        text.replace(text.find("[0, 1, 0]"), 9, c.version);
        streams.streams["root"] = text;
        checkpoint.messages.clear();
        EXPECT_FALSE(checkpoint.restore(&streams)) << c.version;
        ASSERT_FALSE(checkpoint.messages.empty());
        EXPECT_EQ(c.message, checkpoint.messages[0]);
    }
}

TEST_F(BaseCheckpointTest, PreconditionsMustHoldOnRestore)
{
    uint32_t banks = 2;
    checkpoint.extraPreconditions = [&](cp::SerializationInterface* s) { s->field("banks", &banks); };
    std::string text = saved();
    EXPECT_NE(std::string::npos, text.find("\"preconditions\" : {\n        \"banks\" : 2\n    }"));
    EXPECT_TRUE(checkpoint.restore(&streams));
    banks = 4;
    EXPECT_FALSE(checkpoint.restore(&streams));
    EXPECT_EQ((std::vector<std::string>{"preconditions.banks is inconsistent: Expected 2, found 4",
                                        "Error: Checkpointing preconditions do not hold true"}),
              checkpoint.messages);
}

TEST_F(BaseCheckpointTest, FailedSaveLeavesNoPartialStream)
{
    streams.streams["root"] = "previous";
    checkpoint.body = [](TestCheckpoint& cp) {
        uint32_t x = 5;
        cp.openStream("root")->field("x", &x);
        cp.openStream("root");
    };
    EXPECT_FALSE(checkpoint.save(&streams));
    EXPECT_EQ(std::vector<std::string>{"Error: Stream \"root\" is already open"}, checkpoint.messages);
    EXPECT_EQ("previous", streams.streams["root"]);
    EXPECT_EQ(0, streams.opens);
    EXPECT_EQ(1u, events["CHECKPOINT_SAVE_END"]);
}

TEST_F(BaseCheckpointTest, FailedStreamWriteFailsTheSave)
{
    streams.writeAnswer = -1;
    EXPECT_FALSE(checkpoint.save(&streams));
    EXPECT_EQ(std::vector<std::string>{"Error: Failed to write stream \"root\""}, checkpoint.messages);
    streams.writeAnswer = 1;
    streams.failOpen = true;
    checkpoint.messages.clear();
    EXPECT_FALSE(checkpoint.save(&streams));
    EXPECT_EQ(std::vector<std::string>{"Error: Failed to write stream \"root\""}, checkpoint.messages);
}

TEST_F(BaseCheckpointTest, MissingMemberFailsTheRestore)
{
    saved();
    checkpoint.body = [](TestCheckpoint& cp) {
        uint32_t y = 0;
        cp.openStream("root")->field("y", &y);
    };
    EXPECT_FALSE(checkpoint.restore(&streams));
    EXPECT_EQ(std::vector<std::string>{"Error: JSON object has no key \"y\""}, checkpoint.messages);
    EXPECT_EQ(1u, events["CHECKPOINT_RESTORE_START"]);
    EXPECT_EQ(1u, events["CHECKPOINT_RESTORE_END"]);
}

TEST_F(BaseCheckpointTest, OtherExceptionsLeaveTheOperationIdle)
{
    checkpoint.body = [](TestCheckpoint& cp) {
        cp.openStream("root");
        throw std::runtime_error("model failure");
    };
    EXPECT_THROW(checkpoint.save(&streams), std::runtime_error);
    // The table was emptied: the same stream can be opened again.
    checkpoint.body = [this](TestCheckpoint& cp) { serialize(cp.openStream("root"), state); };
    EXPECT_TRUE(checkpoint.save(&streams));
}

TEST(BaseCheckpoint, SourcesAreRegisteredInOrderAndNamedAsTheComponentSays)
{
    FakeDebugObject debug("Clock");
    TestCheckpoint checkpoint(&debug);
    EXPECT_EQ("Clock", checkpoint.name());
    debug.targetName_ = std::string(1100, 'n');
    EXPECT_EQ(std::string(1024, 'n'), checkpoint.name());
    ASSERT_EQ(5u, debug.trace.getTraceSourceCount());
    const char* sorted[] = {"CHECKPOINT_MESSAGE", "CHECKPOINT_RESTORE_END", "CHECKPOINT_RESTORE_START",
                            "CHECKPOINT_SAVE_END", "CHECKPOINT_SAVE_START"};
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_STREQ(sorted[n], debug.trace.getTraceSource(n)->getName());
    ke::EventSourceBase* message = debug.trace.getTraceSourceByName("CHECKPOINT_MESSAGE");
    EXPECT_STREQ("Report error messages from the checkpointing process", message->getDescription());
    ASSERT_EQ(1, message->getFieldCount());
    EXPECT_STREQ("message", message->getField(0)->getName());
    EXPECT_STREQ("Message contents.", message->getField(0)->getDescription());
    EXPECT_EQ(5, message->getField(0)->getType());
    EXPECT_EQ(0, message->getField(0)->getSize());
    EXPECT_EQ(1024, message->getField(0)->getMaxSize());
}

TEST(BaseCheckpoint, ItsSourcesLeaveTheComponentTraceWithIt)
{
    FakeDebugObject debug("Clock");
    debug.trace.registerOwnedEventSource(new ke::EventSource<>("OWN", "The component's own source"));
    {
        TestCheckpoint checkpoint(&debug);
        EXPECT_EQ(6u, debug.trace.getTraceSourceCount());
    }
    ASSERT_EQ(1u, debug.trace.getTraceSourceCount());
    EXPECT_STREQ("OWN", debug.trace.getTraceSource(0)->getName());
    EXPECT_EQ(nullptr, debug.trace.getTraceSourceByName("CHECKPOINT_MESSAGE"));
}

TEST(BaseCheckpoint, WithoutDebugInterfaceTheComponentNameIsEmpty)
{
    struct TraceOnly : eslapi::CAInterface {
        eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
        {
            return std::strcmp(ifName, "ke.ComponentTrace") == 0 ? &trace : nullptr;
        }
        ke::ComponentTrace trace;
    } owner;
    TestCheckpoint checkpoint(&owner);
    EXPECT_EQ("", checkpoint.name());
    EXPECT_EQ(5u, owner.trace.getTraceSourceCount());

    TestCheckpoint alone(nullptr);
    EXPECT_EQ("", alone.name());
    MemoryStreams streams;
    alone.body = [](TestCheckpoint& cp) {
        bool on = true;
        cp.openStream("root")->field("on", &on);
    };
    EXPECT_TRUE(alone.save(&streams));
    EXPECT_EQ(0u, streams.streams["root"].find("{\n    \"component\" : \"\",\n"));
    EXPECT_TRUE(alone.restore(&streams));
}

} // namespace

namespace {

// The checkpoint's text and its messages use the "C" rules whatever the
// process's locale.
TEST_F(BaseCheckpointTest, NumbersFollowTheCRulesUnderADecimalCommaLocale)
{
    hosttest::DecimalCommaLocale locale;
    if (locale.get() == nullptr)
        GTEST_SKIP() << "no decimal-comma locale: " << locale.reason();

    const std::string text = saved();
    EXPECT_NE(std::string::npos, text.find("\"ratio\" : 1234567.5,")) << text;
    EXPECT_NE(std::string::npos, text.find("\"level\" : 1234,")) << text;
    const State original = state;
    state.ratio = state.tiny = state.third = 0;
    ASSERT_TRUE(checkpoint.restore(&streams)) << ::testing::PrintToString(checkpoint.messages);
    EXPECT_EQ(original.ratio, state.ratio);
    EXPECT_EQ(original.tiny, state.tiny);
    EXPECT_EQ(original.third, state.third);
}

} // namespace
