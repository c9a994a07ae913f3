// Teardown of a generated component: its ports (an array last element
// first) and the base's child control ports go before the children, the
// children go in the order they were added, live peers lose their links and
// stay usable, and what "terminate" releases is left alone.
#include "gen/board/component_fenrik_mci.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"

#include "framework/directed_connector_base.h"
#include "framework/generated_component_factory.h"
#include "framework/interceptor.h"
#include "framework/params.h"
#include "framework/peer_connector_base.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace IoT_Velmora_NMS;

namespace {

std::vector<std::string> journal;

// Notes in the journal when the connector it watches leaves its connections
// (which a connector does as it is destroyed).
class DepartureNote : public ke::Interceptor {
public:
    explicit DepartureNote(std::string tag) : tag_(std::move(tag)) {}
    ConnectAnswer onConnect(ke::Connectable&, ke::Connectable&, const std::shared_ptr<EdgeLabel>&) override
    {
        return ConnectGoOn;
    }
    bool onDisconnect(ke::Connectable&, ke::Connectable&) override { return false; }
    void onDisconnectAll(ke::Connectable&) override { journal.push_back(tag_); }
    void onSetLocal(ke::Connectable&, bool) override {}
    CallList* getCallList(ke::InvokeBase&) override { return nullptr; }

private:
    std::string tag_;
};

template <class Connector>
void watch(Connector& connector, DepartureNote& note)
{
    static_cast<ke::InvokeBase&>(connector).setInterceptor(&note);
}

bool hasLinks(ke::ConnectorBase* c)
{
    if (const ke::DirectedConnectorBase* d = c->asDirectedConnector())
        return !d->getConnectedTo().empty() || !d->getConnectedFrom().empty();
    const ke::PeerConnectorBase* p = c->asPeerConnector();
    return p != nullptr && (p->isGrouped() || !p->getPeers().empty());
}

bool portHasLinks(ke::Port& port)
{
    for (std::size_t i = 0; i < port.getBehaviourCount(); ++i)
        if (hasLinks(port.getBehaviourConnector(i)))
            return true;
    return false;
}

std::size_t linkCount(const ke::DirectedConnectorBase& connector)
{
    return connector.getConnectedTo().size() + connector.getConnectedFrom().size();
}

// Links of a child's "$control" as it is deleted, in deletion order.
std::vector<std::size_t> controlLinksAtDeletion;

// A child that, as it is deleted, notes what is still linked to it: its own
// "$control" stays linked to its own child-control port, the parent's
// control ports must be gone; its line must have no partner left.
class Child : public KelvorComponent {
public:
    Child(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        publishSlavePort("line", &line);
    }
    ~Child() override
    {
        journal.push_back("delete " + getName() + (portHasLinks(line) ? " line linked" : ""));
        controlLinksAtDeletion.push_back(controlLinks());
    }
    std::size_t controlLinks() { return linkCount(getControlPort().reset); }

    Signal_03 line;
};

ke::ComponentFactory* getChildFactory()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Child", "", "1.0", "", "", 0, false, 0, nullptr, 0, nullptr,
                                               false);
    return new ke::GeneratedComponentFactory<Child>(info, nullptr, 0);
}

// The card interface with two children, its first interrupt wired to the
// first child.
class ComposedMCI : public Component__Fenrik_MCI {
public:
    explicit ComposedMCI(const char* name) : Component__Fenrik_MCI(name, nullptr, ke::Params())
    {
        static const ChildEntry children[] = {{"first", &getChildFactory, nullptr},
                                              {"second", &getChildFactory, nullptr},
                                              {nullptr, nullptr, nullptr}};
        createChildren(children);
        getPorts().MCIINTR[0].connect(*findChild("first")->findPort("line"));
    }
    using KelvorComponent::getChildControl;
};

class Teardown : public testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        controlLinksAtDeletion.clear();
    }
};

TEST_F(Teardown, PortsAndChildControlPortsGoBeforeTheChildrenInOrder)
{
    ComposedMCI* mci = new ComposedMCI("board:mci");
    Component__Fenrik_MCI::Ports& ports = mci->getPorts();
    DepartureNote element0("MCIINTR[0]"), element1("MCIINTR[1]"), mmc("mmc_m"), pvbus("pvbus"), device("device");
    DepartureNote control0("control first"), control1("control second");
    watch(ports.MCIINTR[0].setValue, element0);
    watch(ports.MCIINTR[1].setValue, element1);
    watch(ports.mmc_m.cmd, mmc);
    watch(ports.pvbus.read, pvbus);
    watch(ports.device.read, device);
    watch(mci->getChildControl(0).reset, control0);
    watch(mci->getChildControl(1).reset, control1);
    Child* first = static_cast<Child*>(mci->findChild("first"));
    ASSERT_TRUE(portHasLinks(first->line));
    std::size_t ownLinks;
    {
        Child lone("top:lone", nullptr, ke::Params());
        ownLinks = lone.controlLinks();
    }
    ASSERT_GT(first->controlLinks(), ownLinks);
    journal.clear();
    controlLinksAtDeletion.clear();

    delete static_cast<ke::ComponentBase*>(mci);

    // Ports last declared first, the array last element first; the base's
    // child control ports after them; then the children, first added first,
    // each finding nothing of its parent linked to it.
    ASSERT_EQ(9u, journal.size()) << testing::PrintToString(journal);
    EXPECT_EQ((std::vector<std::string>{"device", "pvbus", "mmc_m", "MCIINTR[1]", "MCIINTR[0]"}),
              std::vector<std::string>(journal.begin(), journal.begin() + 5));
    std::vector<std::string> controls(journal.begin() + 5, journal.begin() + 7);
    std::sort(controls.begin(), controls.end());
    EXPECT_EQ((std::vector<std::string>{"control first", "control second"}), controls);
    EXPECT_EQ("delete first", journal[7]);
    EXPECT_EQ("delete second", journal[8]);
    EXPECT_EQ((std::vector<std::size_t>{ownLinks, ownLinks}), controlLinksAtDeletion);
}

struct Recorder {
    std::vector<ke::Signal::State> seen;
    void onValue(ke::Signal::State state) { seen.push_back(state); }
};

TEST_F(Teardown, LivePeersLoseTheirLinksAndStayUsable)
{
    ComposedMCI* mci = new ComposedMCI("board:mci");
    Signal_03 interrupt; // a live component's port on the card interface's second interrupt
    PVBus_03 bus;        // a live bus master on its slave port
    interrupt.connect(*mci->findPort("MCIINTR[1]"));
    bus.connect(*mci->findPort("pvbus"));
    ASSERT_TRUE(portHasLinks(interrupt));
    ASSERT_TRUE(portHasLinks(bus));

    delete static_cast<ke::ComponentBase*>(mci);

    EXPECT_FALSE(portHasLinks(interrupt));
    EXPECT_FALSE(portHasLinks(bus));
    Signal_03 other;
    Recorder recorder;
    other.setValue.bind<&Recorder::onValue>(&recorder);
    interrupt.connect(other);
    interrupt.protocol().setValue(ke::Signal::Set);
    EXPECT_EQ(std::vector<ke::Signal::State>{ke::Signal::Set}, recorder.seen);
}

TEST_F(Teardown, DebugAdaptorPointerIsLeftToTerminate)
{
    // Not a debug adaptor at all: deleting or calling it would fault.
    alignas(16) static unsigned char notAnAdaptor[64];
    Component__Fenrik_MCI* mci = new
        Component__Fenrik_MCI("board:mci", nullptr, ke::Params());
    mci->setDebugAdaptor(reinterpret_cast<ke::TUVOBase*>(notAnAdaptor));
    testing::internal::CaptureStdout();
    delete static_cast<ke::ComponentBase*>(mci);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

} // namespace
