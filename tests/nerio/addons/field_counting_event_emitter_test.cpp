// The field-counting emitter: streams count the fields they requested while
// enabled; the producer reads the counters and the simulation time.
#include "../nerio_environment_test_support.h"

#include "nerio/addons/event_emitter_event_stream.h"
#include "nerio/addons/field_counting_event_emitter.h"
#include "nerio/environment/nerio_simulation_time_control.h"
#include "nerio/records/breakpoint_action.h"
#include "nerio/records/event_source_info.h"

#include <gtest/gtest.h>

#include <memory>

namespace nerio {
namespace r0main {
namespace {

class FieldCounting : public ::testing::Test {
protected:
    FieldCounting()
    {
        source.addField("A", "uint", 8, "");
        source.addField("B", "uint", 8, "");
    }
    std::unique_ptr<EventStream> create(const std::vector<std::string>& fields, const EventSourceInfo* info = nullptr)
    {
        EventStream* stream = nullptr;
        EXPECT_EQ(emitter.getCreator()(stream, info != nullptr ? *info : source, fields), E_ok);
        return std::unique_ptr<EventStream>(stream);
    }
    std::vector<int32_t> counts() const
    {
        std::vector<int32_t> answer;
        for (const EventFieldCounter& counter : emitter.getFieldCounters())
            answer.push_back(counter.count);
        return answer;
    }

    EventSourceInfo source;
    FieldCountingEventEmitter emitter;
};

TEST_F(FieldCounting, EnabledStreamsCountWhatTheyRequested)
{
    std::unique_ptr<EventStream> onlyA = create({"A"});
    std::unique_ptr<EventStream> all = create({});
    ASSERT_NE(dynamic_cast<EventEmitterEventStream*>(all.get()), nullptr);
    EXPECT_FALSE(all->isEnabled());
    EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(onlyA->enable(), E_ok);
    EXPECT_EQ(all->enable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{2, 1}));
    // Enabling twice changes nothing.
    EXPECT_EQ(onlyA->enable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(emitter.getStreams().size(), 2u);
    EXPECT_EQ(all->disable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(all->disable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(emitter.getStreams().size(), 1u);
    EXPECT_EQ(onlyA->disable(), E_ok);
    EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0}));
}

TEST_F(FieldCounting, AnUnknownFieldUndoesTheCountsAndStaysDisabled)
{
    std::unique_ptr<EventStream> other = create({"B"});
    ASSERT_EQ(other->enable(), E_ok);
    for (const std::vector<std::string>& fields :
         {std::vector<std::string>{"A", "X"}, std::vector<std::string>{"A", "B", "X"}, std::vector<std::string>{"X"}}) {
        std::unique_ptr<EventStream> unknown = create(fields);
        EXPECT_EQ(unknown->enable(), E_unknown_event_field) << fields.size();
        EXPECT_FALSE(unknown->isEnabled());
        EXPECT_EQ(counts(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(emitter.getStreams().size(), 1u);
    }
    EXPECT_EQ(other->disable(), E_ok);
}

TEST_F(FieldCounting, TheTableComesFromTheFirstSourceOnly)
{
    EventSourceInfo other;
    other.addField("C", "uint", 8, "");
    std::unique_ptr<EventStream> first = create({});
    std::unique_ptr<EventStream> second = create({"C"}, &other);
    ASSERT_EQ(emitter.getFieldCounters().size(), 2u);
    EXPECT_EQ(emitter.getFieldCounters()[0].name, "A");
    EXPECT_EQ(emitter.getFieldCounters()[1].name, "B");
    EXPECT_EQ(second->enable(), E_unknown_event_field);

    // A source without fields leaves the table empty until one has some.
    FieldCountingEventEmitter empty;
    EventStream* stream = nullptr;
    EXPECT_EQ(empty.createEventStream(stream, EventSourceInfo(), {}), E_ok);
    delete stream;
    EXPECT_TRUE(empty.getFieldCounters().empty());
}

TEST_F(FieldCounting, StreamsSupportNoStateFlushOptionsOrActions)
{
    std::unique_ptr<EventStream> stream = create({});
    std::map<std::string, NerioValue> state;
    std::string error;
    NerioValue one;
    one.setU64(1);
    EXPECT_EQ(stream->getState(state), E_not_supported_for_event_source);
    EXPECT_EQ(stream->flush(0), E_not_supported_for_event_source);
    EXPECT_EQ(stream->setOptions({}, false, error), E_ok);
    EXPECT_EQ(stream->setOptions({{"depth", one}}, false, error), E_not_supported_for_event_source);
    EXPECT_EQ(stream->action(BreakpointAction()), E_not_supported_for_event_source);
}

struct FixedTime : NerioSimulationTimeControl {
    uint64_t getTicks() override { return 12345; }
    uint64_t getTickHz() override { return 1000; }
    bool isRunning() override { return false; }
    void run() override {}
    void stop() override {}
};

TEST(FieldCountingTime, TheSimulationTimeComesFromInstanceOne)
{
    NerioInProcessEnvironment env;
    FixedTime time;
    env.setSimulationTimeControl(&time);
    NerioInstance producer(&env, "component.producer", 0);
    FieldCountingEventEmitter emitter(&producer);
    env_test::MessageLog log(env);
    EXPECT_EQ(emitter.getSimulationTime(), 12345u);
    EXPECT_EQ(log.methods(), std::vector<std::string>{"simulationTime_get"});
    env.setSimulationTimeControl(nullptr);
}

} // namespace
} // namespace r0main
} // namespace nerio
