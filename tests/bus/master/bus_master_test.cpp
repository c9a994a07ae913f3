// The bus master component: its generator makers, the reset signal and
// control reset on the cached channels, the whole-system discovery on the
// first component reset, the bus-map reports it takes, and its debug stub.

#include "bus/access_buffer.h"
#include "bus/bus_map_singleton.h"
#include "bus/master/bus_master_factory.h"
#include "bus/master/bus_master_impl.h"
#include "bus/random_context_transaction_generator.h"
#include "bus/streaming_transaction_generator.h"
#include "bus/transaction_attributes.h"
#include "bus/transaction_generator.h"
#include "framework/component_factory.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/message_handler.h"
#include "framework/params.h"
#include "tests/bus/bus_test_support.h"
#include "tests/bus/fresh_bus_map.h"
#include "tests/framework/fake_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using bustest::FakeMemorySlave;

// The whole-system discovery runs once per process: each case starts with
// a registry that has not run it.
class BusMaster : public bustest::FreshBusMap {};

// A bus master on a fake memory, with one cached read channel.
struct Rig {
    // The order matters: the bus, control and reset ports are connected first, then one read is
    // sent to address 0x1000 so that the master has a cached channel to reset. A null context, the
    // default, leaves the master without a trace stub.
    explicit Rig(ke::SimulationContext* context = nullptr) : master("top:cpu[0].pvbusmaster", context)
    {
        master.findPort("pvbus_m")->connect(memory.port);
        controller.connect(*master.findPort("control"));
        resetLine.connect(*master.findPort("reset"));
        pv::AccessBuffer buffer;
        buffer.accessSize = 2;
        uint8_t data[4] = {};
        buffer.data = data;
        // Only the channel pointer is kept from the read; the buffer and its data are locals that
        // end with the constructor.
        channel = master.master.read(0x1000, buffer, pv::TransactionAttributes()).channel;
    }
    // The count is the channel's upstream reset generation, which starts at 0 for a new rig. It
    // dereferences the channel, so a case that doubts the read must check the pointer first.
    uint16_t resets() const { return channel->resetGenerations().upstream; }

    // Declared before the master, so it is destroyed after it and the connected port outlives its
    // user.
    FakeMemorySlave memory;
    pv::BusMasterImpl master;
    pv::TransactionMasterControl controller;
    ke::Signal resetLine;
    pv::Channel<pv::AccessRead>* channel = nullptr;
};

TEST_F(BusMaster, ResetSignalResetsTheChannelsOnEachRelease)
{
    const ke::Signal::State Set = ke::Signal::Set;
    const ke::Signal::State Clear = ke::Signal::Clear;
    // A reset is counted on a Clear that follows a Set, not on the Set itself. In Set, Set, Clear,
    // Clear the second Set adds nothing and the last Clear has no Set left to release, so the
    // count is 1.
    const struct {
        std::vector<ke::Signal::State> states;
        uint16_t resets;
    } cases[] = {
        {{Clear, Set, Clear}, 1}, // high, low, high
        {{Clear, Clear}, 0},      // a release never set before
        {{Set, Clear, Set, Clear}, 2},
        {{Set, Set, Clear, Clear}, 1},
        {{Set}, 0},
    };
    for (const auto& c : cases) {
        // A new rig for each case starts both the line state and the generation count afresh.
        Rig rig;
        ASSERT_NE(rig.channel, nullptr);
        for (ke::Signal::State state : c.states)
            rig.resetLine.setValue(state);
        EXPECT_EQ(rig.resets(), c.resets) << c.states.size();
    }
}

TEST_F(BusMaster, ControlResetAlwaysResetsTheChannelsOnce)
{
    Rig rig;
    // Unlike the signal, the control port needs no earlier set: each call moves the generation on
    // by one, so two calls in a row give 2.
    rig.controller.reset();
    EXPECT_EQ(rig.resets(), 1);
    rig.controller.reset();
    EXPECT_EQ(rig.resets(), 2);
}

TEST_F(BusMaster, MakesEachKindOfGeneratorAndDeletesThoseLeft)
{
    // Held by pointer so that the rig can be destroyed inside the test, while two generators are
    // still alive.
    std::unique_ptr<Rig> rig(new Rig());
    pv::TransactionGenerator* legacy = rig->controller.createTransactionGenerator();
    pv::StreamingTransactionGenerator* streaming = rig->controller.createStreamingTransactionGenerator();
    pv::RandomContextTransactionGenerator* random = rig->controller.createRandomContextTransactionGenerator();
    ASSERT_NE(legacy, nullptr);
    ASSERT_NE(streaming, nullptr);
    ASSERT_NE(random, nullptr);
    // The count is qualified by its base class because the master inherits one from each of its
    // three generator factories.
    EXPECT_EQ(rig->master.LegacyTransactionGeneratorFactory::generatorCount(), 1u);
    EXPECT_EQ(rig->master.StreamingTransactionGeneratorFactory::generatorCount(), 1u);
    EXPECT_EQ(rig->master.RandomContextTransactionGeneratorFactory::generatorCount(), 1u);
    delete streaming; // leaves its maker's list
    EXPECT_EQ(rig->master.StreamingTransactionGeneratorFactory::generatorCount(), 0u);
    rig.reset(); // the others go with the component (the leak checker sees them)
}

TEST_F(BusMaster, FactoryInstantiatesWithTheContextAndIgnoresParameters)
{
    ke::ComponentFactory* factory = pv::BusMasterFactory::create();
    ke::Params params;
    std::unique_ptr<ke::ComponentBase> made(factory->instantiate("top:x[1].pvbusmaster", nullptr, params));
    // The factory is let go before the component is looked at, so the component must not depend on
    // it.
    factory->release();
    ASSERT_NE(made, nullptr);
    // The component's own name is what follows the colon of the name it was made with.
    EXPECT_EQ(made->getName(), "x[1].pvbusmaster");
    for (const char* port : {"control", "reset", "pvbus_m"})
        EXPECT_NE(made->findPort(port), nullptr) << port;
}

// Records the bus-map events it is offered.
struct EventLog : pv::BusNode::Handler {
    // Answering false declines the event, so the log observes without taking anything.
    bool handleEvent(uint32_t event, const char*) override
    {
        events.push_back(event);
        return false;
    }
    std::vector<uint32_t> events;
};

TEST_F(BusMaster, FirstComponentResetRunsTheDiscoveryOnce)
{
    Rig rig;
    EventLog log;
    rig.master.getControlPort().reset(0);
    // Event 7 comes with every component reset, while 6, 0, 1 and 2 belong to the discovery. The
    // second reset below therefore gives 7 alone.
    EXPECT_EQ(log.events, (std::vector<uint32_t>{7, 6, 0, 1, 2}));
    // The walk named the master's node after the component, its last part cut.
    EXPECT_STREQ(rig.master.node.name(), "top.cpu[0]");
    log.events.clear();
    rig.master.getControlPort().reset(0);
    EXPECT_EQ(log.events, (std::vector<uint32_t>{7}));
}

TEST_F(BusMaster, DiscoveryPrunesAMasterThatLeadsNowhere)
{
    // Nothing is connected to its pvbus_m port, so the walk finds no slave behind it and its node
    // must not stay in the registry.
    pv::BusMasterImpl lonely("top:dma[0].pvbusmaster", nullptr);
    lonely.getControlPort().reset(0);
    for (uint32_t i = 0; i < pv::BusMapSingleton::nodeCount(); ++i)
        EXPECT_NE(pv::BusMapSingleton::nodeAt(i), &lonely.node);
}

struct Environment {
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }
    void onQuit() { ++quits; }
    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
    int quits = 0;
};

TEST_F(BusMaster, ReportsAreTakenOnlyWhenTheirControlBehaviourIsBound)
{
    Rig rig;
    // No environment is connected yet, so the control port has neither message nor quit bound and
    // each of these events is refused.
    for (uint32_t event : {3u, 4u, 5u, 1u, 9u})
        EXPECT_FALSE(rig.master.handleEvent(event, "text\n")) << event;

    Environment env;
    env.port.message.bind<&Environment::onMessage>(&env);
    env.port.quit.bind<&Environment::onQuit>(&env);
    env.port.connect(rig.master.getControlPort());
    // Event 3 calls quit and carries no text. Events 4 and 5 go to message, with severity -1 and
    // 0. Event 9 is refused even with both behaviours bound.
    EXPECT_TRUE(rig.master.handleEvent(3, nullptr));
    EXPECT_TRUE(rig.master.handleEvent(4, "bad\n"));
    EXPECT_TRUE(rig.master.handleEvent(5, "odd\n"));
    EXPECT_FALSE(rig.master.handleEvent(9, "x"));
    EXPECT_EQ(env.quits, 1);
    EXPECT_EQ(env.messages, (std::vector<std::pair<std::string, int>>{{"bad\n", -1}, {"odd\n", 0}}));
    EXPECT_TRUE(rig.master.handleEvent(0, nullptr)); // the walk
}

// A parent as the generated components are: its own "message" binding only
// passes messages on.
struct GeneratedParent {
    // The binding makes the parent's message look bound although nobody may be listening above it,
    // so a master below cannot rely on its direct parent alone to know that a message will arrive.
    GeneratedParent() : component("top", nullptr)
    {
        component.getControlPort().message.bindBehaviour(
            ke::BehaviourCall::make(ke::toDelegateObject(&component), &ke::passMessageOn));
    }
    ke::Component component;
};

TEST_F(BusMaster, UnderAGeneratedParentMessagesReachOnlyAnEnvironment)
{
    GeneratedParent parent;
    pv::BusMasterImpl* master = new pv::BusMasterImpl("top:cpu[0].pvbusmaster", nullptr);
    // The parent takes the master over here, so the test never deletes it.
    parent.component.addOwnedObject(master);
    // The parent only forwards and nothing is connected above it, so the event counts as not
    // taken.
    EXPECT_FALSE(master->handleEvent(4, "lost\n"));
    testing::internal::CaptureStderr();
    // With no taker, the report falls back to standard error with a prefix for its kind.
    pv::BusMapSingleton::report(pv::BusMapSingleton::eventError, "printed\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: printed\n");

    Environment env;
    env.port.message.bind<&Environment::onMessage>(&env);
    // Connecting an environment above the parent completes the chain: the warning now passes
    // through the parent to onMessage with severity 0, and nothing is printed.
    env.port.connect(parent.component.getControlPort());
    testing::internal::CaptureStderr();
    pv::BusMapSingleton::report(pv::BusMapSingleton::eventWarning, "taken\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(env.messages, (std::vector<std::pair<std::string, int>>{{"taken\n", 0}}));
}

TEST_F(BusMaster, WithoutAContextNoDebugInterfaceAndNoDeadlockSource)
{
    Rig rig;
    EXPECT_EQ(rig.master.traceStub(), nullptr);
    ke::Component::TUVOMap map;
    rig.master.getControlPort().populateTUVOMap(map, "");
    EXPECT_TRUE(map.empty());
    EXPECT_STREQ(rig.master.master.deadlockTrace().getName(), "");
}

TEST_F(BusMaster, WithAContextTheDebugStubCarriesTheDeadlockSource)
{
    // Declared before the rig so that the simulation context outlives the master that uses it.
    fakeenv::Environment env;
    Rig rig(&env.context);
    ASSERT_NE(rig.master.traceStub(), nullptr);
    ke::Component::TUVOMap map;
    rig.master.getControlPort().populateTUVOMap(map, "");
    ASSERT_EQ(map.count("cpu[0].pvbusmaster"), 1u);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_STREQ(rig.master.master.deadlockTrace().getName(), "ArchMsg.Warning.BusDeadlockDetected");
    // The addresses are compared: the stub must hand out the very trace source the master holds,
    // not another one of the same name.
    EXPECT_EQ(rig.master.traceStub()->getComponentTrace().getTraceSourceByName("ArchMsg.Warning.BusDeadlockDetected"),
              &rig.master.master.deadlockTrace());
}

} // namespace
