// How a connector chooses its call target from what reaches it (forwarding
// entries, calls, default bindings), how often it chooses, and the call ids
// it hands out.

#include "connector_test_support.h"

#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using conntest::Recorder;

typedef ke::SlaveConnector<int (*)(int)> IntSlave;

// Counts its refreshes and can hold call-id default bindings.
class Probe : public IntSlave {
public:
    void refreshCallTarget() override
    {
        // Counts first and then delegates, so the connector still chooses its target as usual.
        ++refreshes;
        IntSlave::refreshCallTarget();
    }
    void addCallIdDefault(const ke::BehaviourCall& call)
    {
        // Writes to the default list directly, so the notification that a bind would give has to
        // follow by hand. Without it the connector could keep a target chosen earlier.
        defaults_.callIdCalls.push_back(call);
        activeBehavioursChanged();
    }
    int refreshes = 0;
};

// A call-id binding: logs and answers -1.
struct Forwarder {
    std::vector<std::string>* log;
    std::vector<ke::CallId> ids;
    static int call(void* object, const ke::CallId* id, int x)
    {
        Forwarder* self = static_cast<Forwarder*>(object);
        // Copies the id, so the tests can compare ids after the calls have ended.
        self->ids.push_back(*id);
        self->log->push_back("fwd:" + std::to_string(x));
        return -1;
    }
};

// What a call ends up at: the reporting answer, the one binding itself, the connector's own loop
// over several bindings, or that loop with call ids handed out.
enum class Target { Undefined, Binding, Loop, CallIdLoop };

// The first three fields say how many entries of each sort to add. Calls and defaults pick from
// arrays of two, so they must stay within 0 to 2; forwarding entries repeat one forwarder.
struct ChoiceCase {
    int forwarding;
    int calls;
    int defaults;
    Target target;
    std::vector<std::string> log;
    int result;
};

// Forwarding entries run first, then calls; defaults run only when there is neither. The last one
// run answers: for 2,2,2 the forwarder's -1 is replaced twice and c2 gives 20 + 2 * 1 = 22, while
// for 1,0,0 the -1 stands.
TEST(ConnectorChoice, TargetFollowsForwardingCallsAndDefaults)
{
    // Calls answer 10 + 2x and 20 + 2x, defaults 100 + 2x and 200 + 2x.
    const ChoiceCase cases[] = {
        {0, 0, 0, Target::Undefined, {}, 0},
        {0, 0, 1, Target::Binding, {"d1:1"}, 102},
        {0, 0, 2, Target::Loop, {"d1:1", "d2:1"}, 202},
        {0, 1, 0, Target::Binding, {"c1:1"}, 12},
        {0, 1, 2, Target::Binding, {"c1:1"}, 12},
        {0, 2, 0, Target::Loop, {"c1:1", "c2:1"}, 22},
        {0, 2, 1, Target::Loop, {"c1:1", "c2:1"}, 22},
        {1, 0, 0, Target::CallIdLoop, {"fwd:1"}, -1},
        {1, 1, 1, Target::CallIdLoop, {"fwd:1", "c1:1"}, 12},
        {2, 2, 2, Target::CallIdLoop, {"fwd:1", "fwd:1", "c1:1", "c2:1"}, 22},
    };
    for (const ChoiceCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.forwarding) + "," + std::to_string(row.calls) + "," +
                     std::to_string(row.defaults));
        std::vector<std::string> log;
        Recorder c1(&log, "c1", 10), c2(&log, "c2", 20), d1(&log, "d1", 100), d2(&log, "d2", 200);
        Recorder* calls[] = {&c1, &c2};
        Recorder* defaults[] = {&d1, &d2};
        Forwarder forwarder{&log, {}};
        // Declared after the recorders and the forwarder, so it is destroyed before the objects
        // its bindings point to.
        Probe c;
        for (int i = 0; i < row.forwarding; ++i)
            c.addForwardingCall(ke::BehaviourCall::make(&forwarder, &Forwarder::call));
        for (int i = 0; i < row.calls; ++i)
            c.bind<&Recorder::twice>(calls[i]);
        for (int i = 0; i < row.defaults; ++i)
            c.bindDefault<&Recorder::twice>(defaults[i]);

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int result = c(1);
        // Both captures end before the first expectation, otherwise the text of a failure would be
        // swallowed with the output.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, row.result);
        EXPECT_EQ(log, row.log);
        // A single forwarding entry is enough to turn call ids on; calls and defaults alone never
        // do in this table.
        EXPECT_EQ(c.areCallIdsInUse(), row.target == Target::CallIdLoop);
        // The connector stores itself as a pointer to this base, whose address may differ from
        // that of c, so the cast comes before the comparison.
        const void* self = static_cast<ke::ConcreteConnectorBase1<int, int>*>(&c);
        switch (row.target) {
        case Target::Undefined:
            EXPECT_EQ(err, "*** Call to undefined behaviour:\n");
            EXPECT_NE(out.find("SlaveConnector:"), std::string::npos);
            EXPECT_EQ(c.getCallTarget().object, self);
            break;
        case Target::Binding: {
            // The only binding is a call if the row has one, and otherwise the only default.
            const ke::BehaviourCall& only =
                row.calls == 1 ? c.getOwnBindings().normalCalls.front() : c.getDefaultBindings().normalCalls.front();
            EXPECT_EQ(c.getCallTarget(), only);
            break;
        }
        case Target::Loop:
        case Target::CallIdLoop:
            EXPECT_EQ(c.getCallTarget().object, self);
            break;
        }
        if (row.target != Target::Undefined) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(out, "");
        }
    }
}

TEST(ConnectorChoice, OnlyCallIdDefaultsCallNothingAndAnswerZero)
{
    std::vector<std::string> log;
    Forwarder forwarder{&log, {}};
    Probe c;
    c.addCallIdDefault(ke::BehaviourCall::make(&forwarder, &Forwarder::call));
    // A call-id default counts as a binding here, so the call below gives no undefined report, yet
    // the forwarder is not run either.
    EXPECT_FALSE(c.isUnbound());
    testing::internal::CaptureStderr();
    EXPECT_EQ(c(4), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(c.isCallTargetStale());
    EXPECT_FALSE(c.areCallIdsInUse());
}

TEST(ConnectorChoice, ChangesBetweenCallsRefreshOnce)
{
    Recorder a(nullptr, "a", 1), b(nullptr, "b", 2);
    Probe c;
    c.bind<&Recorder::twice>(&a);
    c.bind<&Recorder::twice>(&b);
    // Binding only marks the target stale; the choice waits for the first call.
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_EQ(c(1), 4);
    EXPECT_EQ(c(1), 4);
    EXPECT_EQ(c.refreshes, 1);

    // Two changes, then two calls: one refresh.
    c.bind<&Recorder::twice>(&a);
    c.setLocal(true);
    EXPECT_TRUE(c.isCallTargetStale());
    // The list is now a, b, a, so the last answer is a's 1 + 2 = 3 instead of b's 4.
    EXPECT_EQ(c(1), 3);
    EXPECT_EQ(c(1), 3);
    EXPECT_EQ(c.refreshes, 2);
}

TEST(ConnectorCallIds, TheFirstCallGetsTheBaseAndOneThenTwo)
{
    std::vector<std::string> log;
    Forwarder forwarder{&log, {}};
    IntSlave c;
    c.addForwardingCall(ke::BehaviourCall::make(&forwarder, &Forwarder::call));
    c(1);
    c(1);
    // Ids carry the address of the ConnectorBase part, hence the cast before the pointer loses its
    // type.
    const void* base = static_cast<ke::ConnectorBase*>(&c);
    ASSERT_EQ(forwarder.ids.size(), 2u);
    EXPECT_EQ(forwarder.ids[0].origin, base);
    EXPECT_EQ(forwarder.ids[0].sequence, 1u);
    EXPECT_EQ(forwarder.ids[1].origin, base);
    EXPECT_EQ(forwarder.ids[1].sequence, 2u);
}

TEST(ConnectorCallIds, ChainedConnectorWithOneBehaviour)
{
    std::vector<std::string> log;
    Recorder impl(&log, "impl", 7);
    conntest::FakeInterceptor interceptor;
    conntest::FixedList* list = new conntest::FixedList({});
    interceptor.list = list;
    IntSlave c;
    c.setInterceptor(&interceptor);
    c.bind<&Recorder::twice>(&impl);
    c.chain();
    // The binding answers 7 + 2 * 3 = 13; the list behind the interceptor sees the call's id but
    // does not change the result.
    EXPECT_EQ(c(3), 13);
    EXPECT_EQ(list->seenSequence, 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"impl:3"}));

    c.unchain();
    EXPECT_EQ(c(3), 13);
    EXPECT_EQ(c.getCurrentCallId().origin, c.getNextCallId().origin);
    // Once unchained, the one binding is called directly and the current id is kept one behind the
    // next: 2 and 3 here.
    EXPECT_EQ(c.getCurrentCallId().sequence, c.getNextCallId().sequence - 1);
    EXPECT_EQ(c.getNextCallId().sequence, 3u);
    // Detaches the interceptor from the connector before the test gives up its hold on the list.
    c.setInterceptor(nullptr);
    list->release();
}

TEST(ConnectorCallIds, ChainedConnectorWithoutAControllerAnswersZeroAndCallsNothing)
{
    IntSlave c, target;
    std::vector<std::string> log;
    Recorder impl(&log, "t", 5);
    target.bind<&Recorder::twice>(&impl);
    // The chain entry alone keeps the connector from reporting undefined behaviour. The bound
    // target is never connected to c, so nothing can reach it.
    c.chain();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c(2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.empty());
}

} // namespace
