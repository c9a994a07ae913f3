// The binders: members bound on connectors, on several, several on one,
// after a connection, and per element of a port array.

#include "connector_test_support.h"

#include "framework/master_connector.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using conntest::Recorder;

// The tests below also use this slave type for the connector named master; the direction of
// connectTo gives it the calling role.
typedef ke::SlaveConnector<int (*)(int)> IntSlave;
typedef ke::SlaveConnector<void (*)(int)> VoidSlave;

TEST(ConnectorBinders, OneMemberOnTwoConnectors)
{
    std::vector<std::string> log;
    Recorder impl(&log, "a", 1);
    IntSlave first, second;
    first.bind<&Recorder::twice>(&impl);
    second.bind<&Recorder::twice>(&impl);
    // Recorder::twice answers its own number plus twice the argument: 1 + 2 * 2 = 5 here, 1 + 2 *
    // 3 = 7 below.
    EXPECT_EQ(first(2), 5);
    EXPECT_EQ(second(3), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "a:3"}));
}

TEST(ConnectorBinders, TwoImplementationsOnOneRunBothAndTheLastAnswers)
{
    std::vector<std::string> log;
    Recorder a(&log, "a", 1), b(&log, "b", 100);
    IntSlave slave, master;
    slave.bind<&Recorder::twice>(&a);
    slave.bind<&Recorder::twice>(&b);
    master.connectTo(slave);
    // Both run, but a's 1 + 2 = 3 is dropped and b's 100 + 2 = 102 is returned.
    EXPECT_EQ(master(1), 102);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST(ConnectorBinders, BindingAfterTheConnectionIsSeenByTheMastersNextCall)
{
    Recorder impl(nullptr, "a", 1);
    IntSlave slave, master;
    master.connectTo(slave);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // This call makes the master settle on the undefined answer, so the later bind on the slave
    // has to mark the master stale as well.
    EXPECT_EQ(master(1), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Call to undefined behaviour:\n");
    slave.bind<&Recorder::twice>(&impl);
    EXPECT_TRUE(master.isCallTargetStale());
    EXPECT_EQ(master(1), 3);
    // The refreshed master points straight at the implementation and does not pass through the
    // slave.
    EXPECT_EQ(master.getCallTarget().object, &impl);
}

TEST(ConnectorBinders, IndexedBindingsAreOwnedByTheirConnectors)
{
    std::vector<std::string> log;
    Recorder impl(&log, "arr");
    std::unique_ptr<VoidSlave[]> elements(new VoidSlave[4]);
    for (int i = 0; i < 4; ++i)
        elements[i].bindWithIndex<&Recorder::indexed>(i, &impl);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(elements[i].getInterceptorCount(), 1u);
        // Element i is called with 10 + i and must put its own i in front, so element 2 logs
        // "arr:2/12".
        elements[i](10 + i);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"arr:0/10", "arr:1/11", "arr:2/12", "arr:3/13"}));
    // The connectors free their records; a binding record points at it.
    const void* record = elements[2].getOwnBindings().normalCalls.front().object;
    // The binding's object is the record holding the index, not impl itself.
    EXPECT_NE(record, &impl);
    // Destroys the connectors, and with them their records, while impl and the log are still
    // alive.
    elements.reset();
}

} // namespace
