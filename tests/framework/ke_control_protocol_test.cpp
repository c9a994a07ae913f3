// The control protocol port: its behaviour table and two control ports
// joined by name, as a parent joins its child-control port to a child.

#include "framework/ke_control_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The expected runtime type of a connector: Peer must answer asPeerConnector(), the other two
// asDirectedConnector() with the matching getKind().
enum Kind { Slave, Master, Peer };

struct Expected {
    const char* name;
    Kind kind;
};

// Row i describes behaviour i, so the order of the rows is part of the check. The tests loop to a
// literal 21, which has to change together with the number of rows here.
const Expected kBehaviours[] = {
    {"configure", Slave},           {"init", Slave},       {"interconnect", Slave},  {"reset", Slave},
    {"loadApplicationFile", Slave}, {"serializeState", Slave}, {"interrupt", Slave}, {"disconnect", Slave},
    {"terminate", Slave},           {"populateTUVOMap", Slave}, {"step", Slave},     {"getProperty", Slave},
    {"bypass", Slave},              {"callSimEngine", Master},  {"run", Slave},      {"stop", Slave},
    {"idle", Peer},                 {"quit", Master},      {"setSimulationEngine", Slave}, {"message", Master},
    {"setParameterAttribute", Slave},
};

TEST(KEControlProtocol, HasTheTwentyOneBehavioursInOrder)
{
    ke::KEControlProtocol port;
    EXPECT_EQ(port.getProtocolName(), "Qor::Builtin.ControlProtocol");
    EXPECT_STREQ(ke::KEControlProtocol::staticProtocolName(), "Qor::Builtin.ControlProtocol");
    // Stops the test on a wrong count, because the loop below asks for behaviours by index up to
    // 20.
    ASSERT_EQ(port.getBehaviourCount(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        const Expected& e = kBehaviours[i];
        EXPECT_EQ(port.getBehaviourName(i), e.name) << i;
        ke::ConnectorBase* connector = port.getBehaviourConnector(i);
        EXPECT_EQ(connector->getName(), e.name);
        EXPECT_EQ(connector->getParent(), &port);
        if (e.kind == Peer) {
            EXPECT_NE(connector->asPeerConnector(), nullptr) << e.name;
        } else {
            // An assertion rather than an expectation, as the following checks dereference this
            // pointer.
            ASSERT_NE(connector->asDirectedConnector(), nullptr) << e.name;
            EXPECT_EQ(connector->asDirectedConnector()->getKind(),
                      e.kind == Slave ? ke::DirectedConnectorBase::SlaveKind : ke::DirectedConnectorBase::MasterKind)
                << e.name;
            EXPECT_FALSE(connector->asDirectedConnector()->isLocal());
        }
    }
    // Ties names and indices to the actual members. The loop above compares names and parents but
    // would not notice two members registered under each other's names if their kinds agree.
    EXPECT_EQ(port.findBehaviour("populateTUVOMap"), &port.populateTUVOMap);
    EXPECT_EQ(port.getBehaviourConnector(9), &port.populateTUVOMap);
    EXPECT_EQ(port.getBehaviourConnector(20), &port.setParameterAttribute);
    // Here the published name and the member differ: a lookup uses "disconnect", C++ code uses
    // disconnect_.
    EXPECT_EQ(port.findBehaviour("disconnect"), &port.disconnect_);
    EXPECT_EQ(port.getTypeName(), "class ke::KEControlProtocol");
}

// A component's "$control" port and the port its parent keeps for it.
struct Component {
    // Handlers for both roles live in one type; which ones a test binds decides whether an object
    // acts as child or parent. The log shows which end a call reached and in what order.
    std::vector<std::string> log;
    ke::KEControlProtocol control;

    void onReset(int level) { log.push_back("reset " + std::to_string(level)); }
    std::string onGetProperty(const std::string& key) { return key == "name" ? "child" : ""; }
    void onIdle() { log.push_back("idle"); }
    void onMessage(const std::string& text, int severity)
    {
        log.push_back("message " + text + " " + std::to_string(severity));
    }
};

TEST(KEControlProtocol, TwoControlPortsConnectByName)
{
    Component child, parent;
    child.control.reset.bind<&Component::onReset>(&child);
    child.control.getProperty.bind<&Component::onGetProperty>(&child);
    child.control.idle.bind<&Component::onIdle>(&child);
    parent.control.message.bind<&Component::onMessage>(&parent);
    parent.control.idle.bind<&Component::onIdle>(&parent);

    // The parent's child-control port connects to the child's port.
    ASSERT_TRUE(parent.control.connect(child.control));
    for (std::size_t i = 0; i < 21; ++i) {
        ke::ConnectorBase* mine = parent.control.getBehaviourConnector(i);
        ke::ConnectorBase* theirs = child.control.getBehaviourConnector(i);
        if (ke::DirectedConnectorBase* directed = mine->asDirectedConnector()) {
            // The link is recorded from the port on which connect() was called, so the parent's
            // end lists the child's connector for master behaviours too, although those calls
            // travel from child to parent. Comparing whole vectors also rules out a second link.
            EXPECT_EQ(directed->getConnectedTo(), (std::vector<ke::DirectedConnectorBase*>{theirs->asDirectedConnector()}))
                << parent.control.getBehaviourName(i);
        } else {
            EXPECT_EQ(mine->asPeerConnector()->getPeers(), (std::vector<ke::PeerConnectorBase*>{theirs->asPeerConnector()}));
        }
    }

    // The parent bound no handler for reset; it counts as bound through the child's. For init the
    // connectors are joined just the same, but neither end has a handler, so it remains unbound. A
    // connection alone is therefore not enough.
    ASSERT_FALSE(parent.control.reset.isUnbound());
    parent.control.reset(2);
    EXPECT_EQ(parent.control.getProperty("name"), "child");
    EXPECT_TRUE(parent.control.init.isUnbound());
    // Master behaviours go the other way: the child calls, the parent implements.
    ASSERT_FALSE(child.control.message.isUnbound());
    child.control.message("hello", 1);
    EXPECT_TRUE(child.control.quit.isUnbound());
    // idle is shared by both ends.
    child.control.idle();
    // One call of idle() from the child appears in both logs: a peer call runs the caller's own
    // handler as well as the other end's.
    EXPECT_EQ(child.log, (std::vector<std::string>{"reset 2", "idle"}));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"message hello 1", "idle"}));
}

TEST(KEControlProtocol, UnimplementedMasterBehaviourIsReportedAsUndefined)
{
    ke::KEControlProtocol port;
    // The report identifies the behaviour by port name, so the port needs one for the text checked
    // below.
    port.setName("$control");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    port.message("lost", 0);
    // A call without an implementation returns the default value of its result type, here an empty
    // string, instead of ending the program.
    EXPECT_EQ(port.callSimEngine("x"), "");
    // Taking standard output back before the expectations lets their failure messages reach the
    // console.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "*** Call to undefined behaviour:\n*** Call to undefined behaviour:\n");
    // Position 0 shows that the report for message came first, matching the order of the calls.
    EXPECT_EQ(out.find("MasterConnector: $control.message("), 0u);
    EXPECT_NE(out.find("MasterConnector: $control.callSimEngine("), std::string::npos);
}

TEST(KEControlProtocol, OtherProtocolsPairOnlySharedNames)
{
    ke::KEControlProtocol control;
    ke::Port resetOnly;
    ke::SlaveConnector<void (*)(int)> reset;
    ke::MasterConnector<void (*)()> unrelated;
    resetOnly.addBehaviour("reset", reset);
    resetOnly.addBehaviour("unrelated", unrelated);
    // Connecting succeeds even though "unrelated" has no partner in the control port and twenty
    // control behaviours have none here. Pairing goes by name, and leftovers on either side are
    // simply not linked.
    EXPECT_TRUE(resetOnly.connect(control));
    EXPECT_EQ(reset.getConnectedTo(), (std::vector<ke::DirectedConnectorBase*>{&control.reset}));
    EXPECT_EQ(control.reset.getConnectedFrom().size(), 1u);
    EXPECT_TRUE(control.init.getConnectedFrom().empty());
}

} // namespace
