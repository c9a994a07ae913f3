// Teardown of the generated components: port members last declared first,
// arrays last element first, every link to a child gone before the child
// dies, the children in creation order, and nothing printed.
#include "component_cases.h"
#include "port_links.h"
#include "teardown_watch.h"

#include "framework/component_allocation_observer.h"
#include "framework/component_factory.h"
#include "framework/generated_component_factory.h"
#include "framework/interceptor.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/system/component_wide_or_gate.h"
#include "gen/onchip/component_dummy_peripheral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace IoT_Velmora_NMS;

namespace {

std::vector<std::string> journal;

// Notes in the journal when the connector it watches leaves its
// connections, which a connector does as it is destroyed.
class Note : public ke::Interceptor {
public:
    explicit Note(std::string tag) : tag_(std::move(tag)) {}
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
void watch(Connector& connector, Note& note)
{
    static_cast<ke::InvokeBase&>(connector).setInterceptor(&note);
}

template <class P, std::size_t N>
void watchArray(const char* name, P (&ports)[N], std::vector<std::unique_ptr<Note>>& notes)
{
    for (std::size_t i = 0; i < N; ++i) {
        notes.emplace_back(new Note(std::string(name) + "[" + std::to_string(i) + "]"));
        watch(ports[i].setValue, *notes.back());
    }
}

class Teardown : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

template <class C>
C* create(const char* name)
{
    std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)> factory(
        componentCase(name).getFactory(), [](ke::ComponentFactory* f) { f->release(); });
    return dynamic_cast<C*>(factory->instantiate(std::string("top:") + name, nullptr, ke::Params()));
}

std::vector<std::string> reversedArray(const char* name, std::size_t n)
{
    std::vector<std::string> names;
    for (std::size_t i = n; i-- > 0;)
        names.push_back(std::string(name) + "[" + std::to_string(i) + "]");
    return names;
}

TEST_F(Teardown, GatesReleaseTheirInputsLastElementFirstThenTheOutput)
{
    {
        auto* gate = create<Component__WideOrGate>("WideOrGate");
        ASSERT_NE(nullptr, gate);
        std::vector<std::unique_ptr<Note>> notes;
        Note output("output");
        watch(gate->getPorts().output.setValue, output);
        watchArray("input", gate->getPorts().input, notes);
        delete static_cast<ke::ComponentBase*>(gate);
        std::vector<std::string> expected = reversedArray("input", 8);
        expected.push_back("output");
        EXPECT_EQ(expected, journal);
    }
    journal.clear();
    {
        auto* collator = create<Component__Ravik_SE_Interrupt_Collator>("Ravik_SE_Interrupt_Collator");
        ASSERT_NE(nullptr, collator);
        std::vector<std::unique_ptr<Note>> notes;
        Note output("output");
        watch(collator->getPorts().output.setValue, output);
        watchArray("input", collator->getPorts().input, notes);
        delete static_cast<ke::ComponentBase*>(collator);
        std::vector<std::string> expected = reversedArray("input", 128);
        expected.push_back("output");
        EXPECT_EQ(129u, expected.size());
        EXPECT_EQ(expected, journal);
    }
}

// A child that, as it is deleted, notes whether its bus port still has a
// partner and how many links its "$control" keeps.
class Child : public KelvorComponent {
public:
    Child(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        publishSlavePort("bus", &bus);
    }
    ~Child() override { journal.push_back("delete " + getName() + (portHasLinks(bus) ? " bus linked" : "")); }

    PVBus_03 bus;
};

ke::ComponentFactory* getChildFactory()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Child", "", "1.0", "", "", 0, false, 0, nullptr, 0, nullptr,
                                               false);
    return new ke::GeneratedComponentFactory<Child>(info, nullptr, 0);
}

// The placeholder peripheral with three children, its bus port wired to
// the first child.
class Composed : public Component__DummyPeripheral {
public:
    explicit Composed(const char* name) : Component__DummyPeripheral(name, nullptr, ke::Params())
    {
        static const ChildEntry children[] = {{"first", &getChildFactory, nullptr},
                                              {"second", &getChildFactory, nullptr},
                                              {"third", &getChildFactory, nullptr},
                                              {nullptr, nullptr, nullptr}};
        createChildren(children);
        getPorts().pvbus_s.connect(*findChild("first")->findPort("bus"));
    }
};

TEST_F(Teardown, LinksToChildrenGoFirstAndChildrenDieInCreationOrder)
{
    Composed* peripheral = new Composed("host:dummy");
    Note bus("pvbus_s"), device("device");
    watch(peripheral->getPorts().pvbus_s.read, bus);
    watch(peripheral->getPorts().device.read, device);
    ASSERT_TRUE(portHasLinks(static_cast<Child*>(peripheral->findChild("first"))->bus));

    delete static_cast<ke::ComponentBase*>(peripheral);
    EXPECT_EQ((std::vector<std::string>{"device", "pvbus_s", "delete first", "delete second", "delete third"}),
              journal);
}

class CountingObserver : public ke::ComponentAllocationObserver {
public:
    void componentAllocated() override { ++allocated; }
    void componentReleased() override { ++released; }
    int allocated = 0;
    int released = 0;
};

TEST_F(Teardown, DeletingThroughSerializableFreesTheObjectOnceAndDropsQueuedMessages)
{
    CountingObserver observer;
    ke::setComponentAllocationObserver(&observer);
    auto* collator = create<Component__Ravik_SE_Interrupt_Collator>("Ravik_SE_Interrupt_Collator");
    ASSERT_NE(nullptr, collator);
    collator->message("still queued", KelvorComponent::Error);
    ASSERT_EQ(1u, collator->getQueuedMessages().size());
    cp::Serializable* serializable = collator;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    delete serializable;
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ke::setComponentAllocationObserver(nullptr);
    EXPECT_EQ(1, observer.allocated);
    EXPECT_EQ(1, observer.released);
    EXPECT_EQ("", out);
    EXPECT_EQ("", err);
}

// What a delete printed, without the start-up line of a terminal's listener
// thread, which a loaded machine may let arrive only while the component is
// being deleted.
std::string printedByTeardown(const std::string& captured)
{
    std::string kept;
    std::size_t start = 0;
    while (start < captured.size()) {
        std::size_t end = captured.find('\n', start);
        end = end == std::string::npos ? captured.size() : end + 1;
        const std::string line = captured.substr(start, end - start);
        if (line.find(": Listening for serial connection on port ") == std::string::npos)
            kept += line;
        start = end;
    }
    return kept;
}

TEST_F(Teardown, EveryComponentReleasesItsPortMembersLastDeclaredFirst)
{
    ASSERT_EQ(30u, teardownCases().size());
    for (const TeardownCase& c : teardownCases()) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentBase* component = create<ke::ComponentBase>(c.typeName);
        ASSERT_NE(nullptr, component);
        PortWatch watch;
        c.watch(component, watch);
        EXPECT_EQ(c.members, watch.members);
        EXPECT_EQ(c.objects, watch.tags.size());
        // A watch that names its port set watches every member of it: none
        // stands outside the list.
        if (watch.portSetBytes != 0) {
            EXPECT_EQ(watch.portSetBytes, watch.bytes);
        }
        testing::internal::CaptureStdout();
        delete component;
        EXPECT_EQ("", printedByTeardown(testing::internal::GetCapturedStdout()));
        EXPECT_EQ(std::vector<std::string>(watch.tags.rbegin(), watch.tags.rend()), watch.journal);
    }
}

TEST_F(Teardown, HostReleasesItsLastInterruptArrayFirst)
{
    ke::ComponentBase* host = create<ke::ComponentBase>("Ravik_Host");
    ASSERT_NE(nullptr, host);
    PortWatch watch;
    for (const TeardownCase& c : teardownCases())
        if (std::string(c.typeName) == "Ravik_Host")
            c.watch(host, watch);
    delete host;
    ASSERT_EQ(515u, watch.journal.size());
    auto at = [&](const std::string& tag) {
        return std::find(watch.journal.begin(), watch.journal.end(), tag) - watch.journal.begin();
    };
    EXPECT_LT(at("ICI2_shared_interrupts[63]"), at("ICI2_shared_interrupts[0]"));
    EXPECT_LT(at("ICI2_shared_interrupts[0]"), at("ICI1_shared_interrupts[95]"));
    EXPECT_LT(at("ICI1_shared_interrupts[0]"), at("ICI0_shared_interrupts[63]"));
    EXPECT_EQ(514, at("cpuwait"));
}

} // namespace
