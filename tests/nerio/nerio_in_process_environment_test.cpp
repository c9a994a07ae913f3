// The environment's own instances serve their global event streams with
// the event add-on of every instance: its stream ids, its free list and its
// answers, seen from a client.
#include "nerio_environment_test_support.h"

#include "nerio/environment/nerio_global_instance.h"
#include "nerio/environment/nerio_simulation_time_instance.h"
#include "nerio/records/event_source_info.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

constexpr uint64_t kNone = NerioInstance::kNone;

class InProcessEnvironmentStreams : public ::testing::Test {
protected:
    // A stream on the publisher's source, with the callback on the client.
    uint64_t create(uint64_t publisher, const char* sourceName, uint64_t minEsId, int32_t expected = E_ok)
    {
        EventSourceInfo source;
        EXPECT_EQ(client.quietCallAdapter().event_getEventSource(publisher, source, sourceName), E_ok);
        uint64_t esId = kNone;
        EXPECT_EQ(client.quietCallAdapter().eventStream_create(publisher, esId, source.evSrcId, client.instanceId(),
                                                                nullptr, "ec_watch", false, 0, nullptr, false,
                                                                false, false, nullptr, minEsId, false),
                  expected);
        return esId;
    }

    NerioInProcessEnvironment env;
    NerioInstance client{&env, "client", NerioInstance::kRaiseErrors};
    env_test::EventRecorder recorder;
};

TEST_F(InProcessEnvironmentStreams, IdsAreTakenFromTheFreeListFirst)
{
    // Simulation time has no stream yet: minEsId 5 makes the table grow to 6
    // and puts 0 to 4 on the free list, which the next streams take in order.
    const uint64_t time = NerioInProcessEnvironment::kSimulationTimeInstId;
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 5), 5u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 0u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 1u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 3), 3u);
    // A destroyed id goes to the end of the free list.
    EXPECT_EQ(client.quietCallAdapter().eventStream_destroy(time, 0), E_ok);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 2u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 4u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 0u);
    EXPECT_EQ(create(time, "NERIO_SIMULATION_TIME_EVENT", 0), 6u);
    EXPECT_EQ(env.simulationTimeInstance().streamCount("NERIO_SIMULATION_TIME_EVENT"), 7u);

    // The registry's own table: the client's shutdown stream holds id 0.
    const uint64_t registry = NerioInProcessEnvironment::kGlobalInstId;
    EXPECT_EQ(env.globalInstance().streamCount("NERIO_SHUTDOWN_LEAVE"), 1u);
    EXPECT_EQ(create(registry, "NERIO_INSTANCE_REGISTRY_CHANGED", 5), 5u);
    EXPECT_EQ(create(registry, "NERIO_INSTANCE_REGISTRY_CHANGED", 0), 1u);
}

TEST_F(InProcessEnvironmentStreams, UnknownStreamsAndSourcesAreRefused)
{
    const uint64_t time = NerioInProcessEnvironment::kSimulationTimeInstId;
    std::unique_ptr<NerioRequest> answer = env_test::call(client, "eventStream_destroy", time,
                                                          [](NerioU64JsonWriter::Container& p) {
                                                              p.addMember("esId", uint64_t(3));
                                                          });
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_stream_id);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event stream id");
    answer = env_test::call(client, "eventStream_create", time, [&](NerioU64JsonWriter::Container& p) {
        p.addMember("evSrcId", uint64_t(7));
        p.addMember("ecInstId", client.instanceId());
    });
    EXPECT_EQ(answer->getErrorCode(), E_unknown_event_source_id);
    EXPECT_EQ(answer->getErrorMessage(), "Unknown event source id");
}

TEST_F(InProcessEnvironmentStreams, EventsNameTheirStreamAndPublisher)
{
    client.registerEventCallback(recorder.delegate(), "ec_watch", "Watch.", "Test");
    const uint64_t time = NerioInProcessEnvironment::kSimulationTimeInstId;
    const uint64_t esId = create(time, "NERIO_SIMULATION_TIME_EVENT", 2);
    env.notifySimulationTimeRunning(true);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].esId, esId);
    EXPECT_EQ(recorder.events[0].sInstId, time);
    EXPECT_TRUE(recorder.events[0].fields.at("RUNNING").getAsBool());

    // Streams whose callbacks go to an instance that leaves end with it.
    {
        NerioInstance other(&env, "other", NerioInstance::kRaiseErrors);
        EventSourceInfo source;
        ASSERT_EQ(other.quietCallAdapter().event_getEventSource(time, source, "NERIO_SIMULATION_TIME_EVENT"), E_ok);
        uint64_t otherStream = kNone;
        ASSERT_EQ(other.quietCallAdapter().eventStream_create(time, otherStream, source.evSrcId, other.instanceId(),
                                                              nullptr, "ec_watch", false, 0, nullptr, false, false,
                                                              false, nullptr, 0, false),
                  E_ok);
        EXPECT_EQ(env.simulationTimeInstance().streamCount("NERIO_SIMULATION_TIME_EVENT"), 2u);
    }
    EXPECT_EQ(env.simulationTimeInstance().streamCount("NERIO_SIMULATION_TIME_EVENT"), 1u);
}

} // namespace
} // namespace r0main
} // namespace nerio
