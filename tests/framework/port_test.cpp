// Ports: behaviour tables, connection by name, wiring errors, clones, the
// null port and the dump.

#include "connector_test_support.h"
#include "tests/host/scratch_path.h"

#include "framework/directed_connector_n.h"
#include "framework/master_connector.h"
#include "framework/null_port.h"
#include "framework/peer_connector.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

using conntest::address;
using conntest::Recorder;

typedef ke::SlaveConnector<void (*)(int)> VoidSlave;

class NamedNode : public ke::NodeImplWithBase<ke::Node> {
public:
    explicit NamedNode(const std::string& name) : ke::NodeImplWithBase<ke::Node>(name) {}
    std::string getTypeName() const override { return "class NamedNode"; }
};

std::string captureDump(ke::Connectable& object)
{
    testing::internal::CaptureStdout();
    object.dump();
    return testing::internal::GetCapturedStdout();
}

TEST(Port, AddBehaviourNamesTheConnectorAfterIt)
{
    NamedNode component("a");
    ke::Port port;
    EXPECT_EQ(port.getName(), "(unpublished port)");
    port.setName("$control");
    port.setParent(&component);
    VoidSlave reset, other;
    port.addBehaviour("reset", reset);
    port.addBehaviour("reset", other); // duplicates are not checked
    EXPECT_EQ(reset.getName(), "reset");
    EXPECT_EQ(reset.getParent(), &port);
    EXPECT_EQ(reset.getHierarchicalName(), "a.$control.reset");
    EXPECT_EQ(port.getBehaviourCount(), 2u);
    EXPECT_EQ(port.findBehaviour("reset"), &reset);
    EXPECT_EQ(port.findBehaviour("rese"), nullptr);
}

// Names built at run time are the port's own: they outlive the caller's
// string, mix with literal names, and a clone keeps both after the
// original port is gone.
TEST(Port, BuiltAndLiteralNamesOutliveTheirSourceAndTheOriginal)
{
    VoidSlave built, literal;
    auto port = std::make_unique<ke::Port>();
    {
        std::string name = "a behaviour name longer than a short string";
        port->addBehaviour(name, built);
        name.assign(name.size(), 'x');
    }
    port->addBehaviour("literal", literal);
    EXPECT_EQ(port->getBehaviourName(0), "a behaviour name longer than a short string");
    EXPECT_EQ(built.getName(), "a behaviour name longer than a short string");
    EXPECT_EQ(port->findBehaviour("a behaviour name longer than a short string"), &built);
    EXPECT_EQ(port->getBehaviourName(1), "literal");
    EXPECT_EQ(literal.getName(), "literal");

    std::unique_ptr<ke::Port> copy(port->clone());
    port.reset();
    ASSERT_EQ(copy->getBehaviourCount(), 2u);
    EXPECT_EQ(copy->getBehaviourName(0), "a behaviour name longer than a short string");
    EXPECT_EQ(copy->getBehaviourConnector(0)->getName(), "a behaviour name longer than a short string");
    EXPECT_EQ(copy->getBehaviourName(1), "literal");
    EXPECT_EQ(copy->findBehaviour("literal"), copy->getBehaviourConnector(1));
}

TEST(Port, ProtocolNamesMustBeValid)
{
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"Qor::Builtin.ControlProtocol", true}, {"Qor::ke.Signal", true}, {"pv.PVBus", true},
                 {"Qor::Builtin", false},                {"Qor::Builtin::", false}, {"a::.b", false},
                 {"1a.b", false},                        {"", false}};
    for (const Case& c : cases) {
        ke::Port port;
        port.setProtocolName("Qor::pv.PVDevice");
        EXPECT_EQ(port.trySetProtocolName(c.name), c.valid) << c.name;
        EXPECT_EQ(port.getProtocolName(), c.valid ? c.name : "Qor::pv.PVDevice") << c.name;
        port.setProtocolName(c.name);
        EXPECT_EQ(port.getProtocolName(), c.valid ? c.name : "Qor::pv.PVDevice") << c.name;
    }
}

// Two ports of one protocol: "a" and "b" on the caller, "b" and "c" on the
// implementer.
struct TwoPorts : testing::Test {
    std::vector<std::string> log;
    Recorder impl{&log, "impl"};
    ke::Port caller, implementer;
    VoidSlave callA, callB, implB, implC;
    void SetUp() override
    {
        caller.addBehaviour("a", callA);
        caller.addBehaviour("b", callB);
        implementer.addBehaviour("b", implB);
        implementer.addBehaviour("c", implC);
        implB.bind<&Recorder::onInt>(&impl);
        implC.bind<&Recorder::onInt>(&impl);
    }
};

TEST_F(TwoPorts, BehavioursPairByNameAndTheRestIsSkipped)
{
    EXPECT_FALSE(caller.canConnect(implementer));
    EXPECT_FALSE(implementer.canConnect(caller));
    EXPECT_TRUE(caller.connect(implementer));
    EXPECT_EQ(callB.getConnectedTo(), (std::vector<ke::DirectedConnectorBase*>{&implB}));
    EXPECT_TRUE(callA.getConnectedTo().empty());
    EXPECT_TRUE(implC.getConnectedFrom().empty());
    callB(3);
    EXPECT_TRUE(callA.isUnbound());
    EXPECT_EQ(log, (std::vector<std::string>{"impl:3"}));

    EXPECT_TRUE(caller.disconnect(implementer));
    EXPECT_TRUE(callB.isUnbound());
}

TEST_F(TwoPorts, CanConnectNeedsEveryBehaviourOfThisSide)
{
    ke::Port onlyB;
    VoidSlave b;
    onlyB.addBehaviour("b", b);
    EXPECT_TRUE(onlyB.canConnect(caller));
    EXPECT_FALSE(caller.canConnect(onlyB));
    ke::Port empty;
    EXPECT_TRUE(empty.canConnect(caller));
    EXPECT_FALSE(onlyB.canConnect(b)); // not a port
    EXPECT_FALSE(onlyB.connectTo(b));
    EXPECT_FALSE(onlyB.disconnectFrom(b));
}

TEST_F(TwoPorts, DisjointPortsConnectNothing)
{
    ke::Port other;
    VoidSlave x;
    other.addBehaviour("x", x);
    EXPECT_TRUE(caller.connectTo(other));
    EXPECT_TRUE(x.getConnectedFrom().empty());
    EXPECT_TRUE(callA.getConnectedTo().empty());
}

TEST_F(TwoPorts, DisconnectAllReachesEveryConnector)
{
    ASSERT_TRUE(caller.connect(implementer));
    implementer.disconnectAll();
    EXPECT_TRUE(callB.getConnectedTo().empty());
    EXPECT_TRUE(callB.isUnbound());
}

TEST_F(TwoPorts, CloneOwnsFreshConnectorsNamedAfterTheBehaviours)
{
    implementer.setProtocolName("Qor::test.Proto");
    std::unique_ptr<ke::Port> copy(implementer.clone());
    EXPECT_EQ(copy->getName(), "(unpublished port)");
    EXPECT_EQ(copy->getProtocolName(), "Qor::test.Proto");
    ASSERT_EQ(copy->getBehaviourCount(), 2u);
    EXPECT_EQ(copy->getBehaviourName(0), "b");
    ke::ConnectorBase* b = copy->getBehaviourConnector(0);
    EXPECT_NE(b, &implB);
    EXPECT_EQ(b->getName(), "b");
    EXPECT_EQ(b->getParent(), copy.get());
    EXPECT_TRUE(b->getOwnBindings().empty());
    EXPECT_EQ(typeid(*b), typeid(VoidSlave));

    // Deleting the clone deletes its connectors, which leave their connections.
    ASSERT_TRUE(caller.connect(*copy));
    EXPECT_EQ(callB.getConnectedTo().size(), 1u);
    copy.reset();
    EXPECT_TRUE(callB.getConnectedTo().empty());
}

TEST(Port, DumpFramesTheConnectorsAndNamesTheProtocol)
{
    NamedNode component("top");
    ke::Port port;
    port.setName("p");
    port.setParent(&component);
    ke::PeerConnector<void (*)()> idle;
    port.addBehaviour("idle", idle);
    std::string connectorDump = captureDump(idle);
    EXPECT_EQ(captureDump(port), "<<< Port: top.p\n" + connectorDump + ">>> Port: top.p\n");
    port.setProtocolName("Qor::Builtin.ControlProtocol");
    EXPECT_EQ(captureDump(port), "<<< Port: top.p\n" + connectorDump +
                                     "ProtocolID : Protocol[Qor::Builtin.ControlProtocol]\n>>> Port: top.p\n");
}

TEST(NullPort, ConnectsToNothingAndIsSharedByTheProcess)
{
    ke::NullPort& null = ke::NullPort::get();
    EXPECT_EQ(&null, &ke::NullPort::get());
    EXPECT_EQ(null.getTypeName(), "class ke::NullPort");
    EXPECT_EQ(null.getBehaviourCount(), 0u);

    ke::Port port;
    VoidSlave reset;
    port.addBehaviour("reset", reset);
    EXPECT_FALSE(null.connectTo(port));
    EXPECT_FALSE(null.connectLabelled(port, ke::Connectable::Label()));
    EXPECT_FALSE(null.canConnect(port));
    EXPECT_TRUE(port.connect(null));
    EXPECT_TRUE(port.connectTo(null));
    EXPECT_TRUE(reset.getConnectedTo().empty());
    EXPECT_TRUE(reset.isUnbound());
    EXPECT_EQ(captureDump(null), "<<< Port: (unpublished port)\n>>> Port: (unpublished port)\n");
}

// Incompatible connectors of one behaviour name: the wiring report and exit
// code 1.
struct IncompatiblePair {
    const char* what;
    std::function<ke::ConnectorBase*()> makeSource;
    std::function<ke::ConnectorBase*()> makeTarget;
    const char* sourceType;
    const char* targetType;
};

void PrintTo(const IncompatiblePair& pair, std::ostream* os)
{
    *os << pair.what;
}

template <class T>
std::function<ke::ConnectorBase*()> make()
{
    return [] { return new T(); };
}

class WiringError : public testing::TestWithParam<IncompatiblePair> {};

TEST_P(WiringError, ReportsBothBehavioursAndEndsTheProgram)
{
    const IncompatiblePair& pair = GetParam();
    NamedNode component("top");
    ke::Port source, target;
    source.setName("out");
    target.setName("in");
    source.setParent(&component);
    target.setParent(&component);
    std::unique_ptr<ke::ConnectorBase> sourceConnector(pair.makeSource());
    std::unique_ptr<ke::ConnectorBase> targetConnector(pair.makeTarget());
    // An earlier, compatible pair is connected before the failing one.
    VoidSlave fineSource, fineTarget;
    source.addBehaviour("fine", fineSource);
    target.addBehaviour("fine", fineTarget);
    source.addBehaviour("reset", *sourceConnector);
    target.addBehaviour("reset", *targetConnector);
    EXPECT_EQ(sourceConnector->getTypeName(), pair.sourceType);
    EXPECT_EQ(targetConnector->getTypeName(), pair.targetType);
    EXPECT_FALSE(source.canConnect(target));

    const std::string sourceDump = captureDump(*sourceConnector);
    const std::string targetDump = captureDump(*targetConnector);
    const std::string path = hosttest::scratchPath("wiring_error.txt");
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stdout) == nullptr)
                std::_Exit(3);
            source.connect(target);
            std::_Exit(4); // not reached
        },
        testing::ExitedWithCode(1), "");

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    const std::string expected = std::string("Connecting 'reset' from top.out.reset to top.in.reset : FAILED\n"
                                             "\n"
                                             "*** ERROR: incompatible 'reset' behavior in port protocols.\n"
                                             "  Cannot connect the following two behaviors:\n"
                                             "    Source: \"top.out.reset\" (") +
                                 pair.sourceType + ")\n    Target: \"top.in.reset\" (" + pair.targetType +
                                 ")\n\n"
                                 "----- detailed dumps of failing connectors -----\n" +
                                 sourceDump + targetDump +
                                 "----- end detailed dumps of failing connectors -----\n"
                                 "\n";
    // The dumps were taken before the failing connection: the earlier pair
    // is connected in the child only, which the dumps of "reset" do not show.
    EXPECT_EQ(text.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WiringError,
    testing::Values(
        IncompatiblePair{"kinds", make<ke::MasterConnector<void (*)(int)>>(), make<ke::SlaveConnector<void (*)(int)>>(),
                         "class ke::MasterConnector<void (*)(int)>", "class ke::SlaveConnector<void (*)(int)>"},
        IncompatiblePair{"signatures", make<ke::SlaveConnector<void (*)(int)>>(),
                         make<ke::SlaveConnector<void (*)(bool)>>(), "class ke::SlaveConnector<void (*)(int)>",
                         "class ke::SlaveConnector<void (*)(bool)>"},
        IncompatiblePair{"results", make<ke::SlaveConnector<void (*)(int)>>(), make<ke::SlaveConnector<int (*)(int)>>(),
                         "class ke::SlaveConnector<void (*)(int)>", "class ke::SlaveConnector<int (*)(int)>"},
        IncompatiblePair{"directed to peer", make<ke::SlaveConnector<void (*)()>>(),
                         make<ke::PeerConnector<void (*)()>>(), "class ke::SlaveConnector<void (*)()>",
                         "class ke::PeerConnector<void (*)()>"},
        IncompatiblePair{"peer to directed", make<ke::PeerConnector<void (*)()>>(),
                         make<ke::SlaveConnector<void (*)()>>(), "class ke::PeerConnector<void (*)()>",
                         "class ke::SlaveConnector<void (*)()>"},
        IncompatiblePair{"peer signatures", make<ke::PeerConnector<void (*)(unsigned)>>(),
                         make<ke::PeerConnector<void (*)(unsigned long long)>>(),
                         "class ke::PeerConnector<void (*)(unsigned int)>",
                         "class ke::PeerConnector<void (*)(unsigned long long)>"},
        IncompatiblePair{"bare directed to template", [] { return new ke::DirectedConnector0<void>(1); },
                         make<ke::SlaveConnector<void (*)()>>(), "class ke::DirectedConnectorN<void ()>",
                         "class ke::SlaveConnector<void (*)()>"}),
    [](const testing::TestParamInfo<IncompatiblePair>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
