// Configure of a generated component: the children first, each with its
// share of the parameters, then the component's own debug adaptor with its
// tables, debug-protocol connection and debug-interface map; the parameter
// proxies of the filtered children; their release at terminate.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <memory>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/debug/debug_adaptor_settings.h"
#include "framework/debug/generated_component_tuvo.h"
#include "framework/debug/tuvo_parameter_proxy.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/instance_info.h"
#include "framework/ke_control_protocol.h"
#include "framework/parameter_filter.h"
#include "framework/tuvo_target_features.h"

namespace {

typedef ke::ComponentWithPorts::TUVOMap Map;

// Shared by all components and proxies of one test. The fixture's constructor empties it, so a
// test compares only its own entries, and their order is the order of the calls.
std::vector<std::string> journal;

// A generated component that notes its phases; at the end of its
// children's configure it notes whether the children's adaptors exist and
// its own does not yet.
class Node : public KelvorComponent {
public:
    Node(const char* name, ke::SimulationContext* context, const ke::Params& params,
         const ke::DebugTable* table = nullptr)
        : KelvorComponent(name, context, params, nullptr, table)
    {
    }

    using KelvorComponent::createChildren;
    using KelvorComponent::getControlPort;
    using KelvorComponent::setDebugAdaptorSettings;

    // Copy of the parameters of the latest configure, replaced each time. For a child the names
    // have lost the child's prefix: "timer.x" reaches the child timer as "x".
    ke::Params configured;
    // Storage behind the "level" row of levelRows. A parameter write through the debug adaptor
    // lands here.
    uint32_t level = 0;

protected:
    // Runs the children's configure itself and then writes one note, so a child's note precedes
    // its parent's. On a first configure the component's own adaptor is made only after this hook
    // has returned.
    void onConfigure(const ke::Params& params) override
    {
        configured = params;
        configureChildren(params);
        std::string note = "configured " + getName();
        for (std::size_t i = 0; i < getChildCount(); ++i) {
            // The cast gives null for a child that is not a KelvorComponent, such as Unbound, and
            // the note then leaves that child out instead of showing it with a minus.
            auto* child = dynamic_cast<KelvorComponent*>(getChild(i));
            if (child != nullptr)
                note += child->getDebugAdaptor() != nullptr ? " +" + child->getName() : " -" + child->getName();
        }
        // True from the second configure on, because the adaptor of the first one is kept until
        // terminate.
        if (getDebugAdaptor() != nullptr)
            note += " (own adaptor exists)";
        journal.push_back(note);
    }
    void onTerminate() override
    {
        // Written before the children are terminated, so here the parent's entry precedes its
        // children's, the reverse of configure.
        journal.push_back("terminate " + getName());
        terminateChildren();
    }
    // A proxy that notes its deletion and whether the adaptor was still there.
    TUVOParameterProxy* makeParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter) override;
};

// Defined after Node because its destructor calls into the owner and needs the complete type. It
// keeps a plain pointer to the owner, so it has to be deleted while the owner still exists; both
// tests that create proxies end them with terminate.
class NotingProxy : public TUVOParameterProxy {
public:
    NotingProxy(eslapi::TUVO* target, const ParameterFilter* filter, Node* owner, std::string child)
        : TUVOParameterProxy(target, filter), owner_(owner), child_(std::move(child))
    {
        journal.push_back("proxy for " + child_);
    }
    ~NotingProxy() override
    {
        // The suffix appears only while the owner still has its adaptor, which is how the journal
        // shows that proxies are deleted first.
        journal.push_back("delete proxy " + child_ + (owner_->getDebugAdaptor() != nullptr ? " before the adaptor" : ""));
    }

private:
    Node* owner_;
    std::string child_;
};

// The body stands outside the class because it needs NotingProxy, which in turn needs Node. If no
// child's adaptor is the target, the name stays "?" and the journal comparison shows it.
TUVOParameterProxy* Node::makeParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter)
{
    // The child is the one whose adaptor is the target.
    std::string child = "?";
    for (std::size_t i = 0; i < getChildCount(); ++i) {
        auto* kelvor = dynamic_cast<KelvorComponent*>(getChild(i));
        if (kelvor != nullptr && kelvor->getDebugAdaptor() == target)
            child = kelvor->getName();
    }
    // The component that asked for the proxy owns it from here and deletes it at terminate.
    return new NotingProxy(target, filter, this, child);
}

// One parameter, "level", 0 to 100, which the parent shows as 0 to 4.
const ke::DebugParameterRow levelRows[] = {
    {0x10000001, "level", ke::parameterMember<&Node::level>(), "Level", 0, "0", 0, 100, false, false},
    {},
};
// Only the name and the parameter rows are set, the other two tables are null. The empty row at
// the end of levelRows closes the list.
const ke::DebugTable levelTable = {"Kid", nullptr, levelRows, nullptr};

// A Node with one debug parameter. It needs both the table, through which the adaptor reaches the
// value, and the description added below.
class Kid : public Node {
public:
    Kid(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : Node(name, context, params, &levelTable)
    {
        // Id, name and range repeat the row in levelRows, and LevelFilter uses the same id and
        // name. A change in one place has to be made in all three.
        getParameterDescriptions().push_back(
            eslapi::TUVOParameterInfo_t(0x10000001, "level", eslapi::TUVO_PARAM_INT, "Level", 0, 0, 100, 0, ""));
    }
};

class LevelFilter : public ParameterFilter {
public:
    LevelFilter()
    {
        // Filed under the parameter's name. The upper bound drops from the child's 100 to 4, and
        // the text differs from the child's "Level", so a test can tell which of the two
        // descriptions it was given.
        table_["level"] = eslapi::TUVOParameterInfo_t(0x10000001, "level", eslapi::TUVO_PARAM_INT,
                                                      "Level as the parent shows it", 0, 0, 4, 2, "");
    }
};
// Each call makes a new filter, so two rows that name this function do not share one.
ParameterFilter* makeLevelFilter() { return new LevelFilter(); }

// A child whose "$control" binds nothing.
class Unbound : public ke::ComponentWithPorts {
public:
    Unbound(const char* name, ke::SimulationContext*, const ke::Params&) : ke::ComponentWithPorts(name)
    {
        publishSlavePort("$control", &control);
    }
    // The port is a member and is destroyed before the base class, so it is withdrawn here, while
    // the base's port list can still refer to it.
    ~Unbound() override { unpublishPort("$control"); }
    ke::KEControlProtocol control;
};

template <class T>
class Factory : public ke::ComponentFactory {
public:
    // The factory deletes itself, so it must come from new, as in the accessor functions below.
    void release() override { delete this; }
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override
    {
        // Unbound hands its name unchanged to the base, so the path is cut off first:
        // "sys.top:gap" becomes "gap". Without a colon rfind gives npos, npos + 1 wraps to 0 and
        // the whole name stays. Both returns are compiled for every T, so each T needs a
        // constructor with these three parameters.
        if (std::is_same<T, Unbound>::value)
            return new T(name.substr(name.rfind(':') + 1).c_str(), context, params);
        return new T(name.c_str(), context, params);
    }
    uint32_t getInstanceInfoCount() override { return 0; }
    const ke::InstanceInfo* getInstanceInfo(const std::string&) override { return nullptr; }
    const ke::InstanceInfo* getInstanceInfo(uint32_t) override { return nullptr; }
};
ke::ComponentFactory* nodeFactory() { return new Factory<Node>(); }
ke::ComponentFactory* kidFactory() { return new Factory<Kid>(); }
ke::ComponentFactory* unboundFactory() { return new Factory<Unbound>(); }

// The first two texts come back as targetName and targetVersion in the adaptor's target features.
const ke::DebugAdaptorSettings clockRow = {"ClockTimerThread64", "9.9", nullptr};

class Configure : public testing::Test {
protected:
    Configure() { journal.clear(); }

    // `top` with the rows as its children, driven through its "$control".
    void compose(const KelvorComponent::ChildEntry* rows)
    {
        // With "sys:top" the instance name is "top", so the keys of the map begin with "top" and
        // not with "sys".
        top.reset(new Node("sys:top", nullptr, ke::Params()));
        top->createChildren(rows);
        control.connect(top->getControlPort());
    }
    template <class T = Node>
    T& child(const char* name)
    {
        // The name must be that of a composed child. Casting to a reference makes a child of
        // another type end in std::bad_cast instead of a null pointer.
        return dynamic_cast<T&>(*top->findChild(name));
    }

    ke::KEControlProtocol control;
    std::unique_ptr<Node> top;
};

TEST_F(Configure, EachChildGetsItsShareAndItsAdaptorBeforeTheParentsOwn)
{
    // "thread" is the beginning of "thread_event", so a split that compared only the start of the
    // name, without the dot, would give "thread.y" to both.
    const KelvorComponent::ChildEntry rows[] = {{"timer", &nodeFactory, nullptr},
                                                {"gap", &unboundFactory, nullptr},
                                                {"thread", &nodeFactory, nullptr},
                                                {"thread_event", &nodeFactory, nullptr},
                                                {}};
    compose(rows);
    // Set before configure, because configure makes the adaptor that reports these texts.
    top->setDebugAdaptorSettings(clockRow);
    ke::Params params;
    params["timer.x"] = "1";
    params["thread.y"] = "2";
    // Has no child prefix, so it belongs to the parent alone. The size checks below would catch it
    // in a child's share.
    params["z"] = "3";
    control.configure(params);

    EXPECT_EQ(1u, child("timer").configured.size());
    EXPECT_EQ("1", child("timer").configured.find("x"));
    EXPECT_EQ(1u, child("thread").configured.size());
    EXPECT_EQ("2", child("thread").configured.find("y"));
    EXPECT_TRUE(child("thread_event").configured.empty());
    // Each child's subtree is done, its adaptor made, before the next child
    // and before the parent's own adaptor.
    EXPECT_EQ(journal, (std::vector<std::string>{"configured timer", "configured thread", "configured thread_event",
                                                 "configured top +timer +thread +thread_event"}));

    auto* adaptor = dynamic_cast<ke::GeneratedComponentTUVO*>(top->getDebugAdaptor());
    ASSERT_NE(nullptr, adaptor);
    EXPECT_EQ(top.get(), adaptor->getComponent());
    eslapi::TUVOTargetFeatures_t features;
    ASSERT_EQ(0u, adaptor->TUVOXfaceGetFeatures(&features));
    EXPECT_STREQ("ClockTimerThread64", features.targetName);
    EXPECT_STREQ("9.9", features.targetVersion);
    // The map covers the subtree; the unbound child is left out.
    const Map expected = {{"top", adaptor},
                          {"top.thread", child("thread").getDebugAdaptor()},
                          {"top.thread_event", child("thread_event").getDebugAdaptor()},
                          {"top.timer", child("timer").getDebugAdaptor()}};
    Map map;
    // The adaptors of the whole subtree are already there, so one call on the parent gives every
    // entry, with an empty prefix in front of the keys.
    top->populateTUVOMap(map, "");
    EXPECT_EQ(expected, map);
    control.terminate();
}

TEST_F(Configure, AChildlessComponentBuildsItsWholeDebugInterface)
{
    const KelvorComponent::PropertyEntry properties[] = {{"component_type", "Probe", 0}, {nullptr, nullptr, 0}};
    // A plain KelvorComponent and not a Node, so the class's own configure hook is the one that
    // runs.
    KelvorComponent probe("sys:probe", nullptr, ke::Params(), properties, &levelTable);
    ke::KEControlProtocol port;
    port.connect(*probe.findPort("$control"));
    // Nothing is declared at construction; the instance appears with configure.
    EXPECT_EQ(nullptr, probe.getNerioInstance());
    port.configure(ke::Params());

    ke::TUVOBase* adaptor = probe.getDebugAdaptor();
    ASSERT_NE(nullptr, adaptor);
    // Its tables are declared ...
    EXPECT_NE(nullptr, probe.getNerioInstance());
    uint32_t count = 0;
    eslapi::TUVORegisterGroup_t groups[4];
    // Asks from index 0 for up to four groups. The single group found is not named in levelTable,
    // so it comes with the adaptor itself.
    ASSERT_EQ(0u, adaptor->TUVORegGetGroups(0, 4, &count, groups));
    ASSERT_EQ(1u, count);
    EXPECT_STREQ("ExtendedTargetFeatureRegisterGroup", groups[0].name);
    // ... the debug protocol reaches the component ...
    char answer[16] = {};
    // The size counts the terminating null: 11 for "GetProperty", 1 for the colon, 14 for
    // "component_type" and 1 for the null make 27.
    EXPECT_EQ(0u, adaptor->TUVOXfaceBypass(27, "GetProperty:component_type", sizeof answer, answer));
    EXPECT_STREQ("Probe", answer);
    // ... and the map holds its own entry, though configure's map is gone.
    Map map;
    probe.populateTUVOMap(map, "");
    EXPECT_EQ((Map{{"probe", adaptor}}), map);

    // A second configure keeps the adaptor and the map.
    port.configure(ke::Params());
    EXPECT_EQ(adaptor, probe.getDebugAdaptor());
    Map again;
    probe.populateTUVOMap(again, "");
    EXPECT_EQ(map, again);
    port.terminate();
    EXPECT_EQ(nullptr, probe.getDebugAdaptor());
}

TEST_F(Configure, ASecondConfigureReachesTheChildrenAgainAndKeepsTheAdaptors)
{
    const KelvorComponent::ChildEntry rows[] = {{"timer", &nodeFactory, nullptr}, {}};
    compose(rows);
    control.configure(ke::Params());
    ke::TUVOBase* own = top->getDebugAdaptor();
    ke::TUVOBase* timers = child("timer").getDebugAdaptor();
    // Drops the notes of the first configure, so that only the second run is compared.
    journal.clear();
    ke::Params params;
    params["timer.x"] = "5";
    control.configure(params);
    // Both notes carry the suffix, since the child too kept its adaptor from the first run.
    EXPECT_EQ(journal, (std::vector<std::string>{"configured timer (own adaptor exists)",
                                                 "configured top +timer (own adaptor exists)"}));
    EXPECT_EQ(1u, child("timer").configured.size());
    EXPECT_EQ("5", child("timer").configured.find("x"));
    EXPECT_EQ(own, top->getDebugAdaptor());
    EXPECT_EQ(timers, child("timer").getDebugAdaptor());
    control.terminate();
}

// ---- parameter proxies ----

TEST_F(Configure, AFilteredChildIsSeenThroughItsProxy)
{
    const KelvorComponent::ChildEntry rows[] = {{"kid", &kidFactory, &makeLevelFilter}, {}};
    compose(rows);
    // The slot and its filter exist as soon as the children are created. The proxy in it needs the
    // child's adaptor as target and stays null until configure.
    ASSERT_EQ(1u, top->getParameterProxyCount());
    EXPECT_NE(nullptr, dynamic_cast<const LevelFilter*>(top->getParameterFilter(0)));
    EXPECT_EQ(nullptr, top->getParameterProxy(0));
    control.configure(ke::Params());

    TUVOParameterProxy* proxy = top->getParameterProxy(0);
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(child<Kid>("kid").getDebugAdaptor(), proxy->getTarget());
    eslapi::TUVOParameterInfo_t shown[2];
    uint32_t count = 0;
    ASSERT_EQ(0u, proxy->TUVOGetParameters(0, 2, &count, shown));
    ASSERT_EQ(1u, count);
    EXPECT_STREQ("level", shown[0].name);
    EXPECT_STREQ("Level as the parent shows it", shown[0].description);
    EXPECT_EQ(4, shown[0].maxValue);

    eslapi::TUVOParameterValue_t value;
    value.id = 0x10000001;
    value.dataType = eslapi::TUVO_PARAM_INT;
    // Lies within the child's own range of 0 to 100 but above the filter's 4. A result of 4 can
    // therefore only come from the proxy, while a write past it would store 7.
    value.integerValue = 7;
    value.stringValue[0] = '\0';
    eslapi::TUVOFactoryErrorMessage_t error;
    ASSERT_EQ(0u, proxy->TUVOSetParameters(1, &value, &error));
    EXPECT_EQ(4u, child<Kid>("kid").level) << "clamped to the parent's range";
    control.terminate();
}

TEST_F(Configure, ProxiesComeInChildOrderAndOnlyForChildrenThatAnswer)
{
    // Three of the four rows have a filter, so there are three slots: 0 for second, 1 for deaf and
    // 2 for first. The row plain takes none.
    const KelvorComponent::ChildEntry rows[] = {{"second", &kidFactory, &makeLevelFilter},
                                                {"plain", &nodeFactory, nullptr},
                                                {"deaf", &unboundFactory, &makeLevelFilter},
                                                {"first", &kidFactory, &makeLevelFilter},
                                                {}};
    compose(rows);
    ASSERT_EQ(3u, top->getParameterProxyCount());
    control.configure(ke::Params());
    // Both proxies follow the parent's own note, so they are made after the whole subtree has been
    // configured.
    EXPECT_EQ(journal, (std::vector<std::string>{"configured second", "configured plain", "configured first",
                                                 "configured top +second +plain +first", "proxy for second",
                                                 "proxy for first"}));
    EXPECT_NE(nullptr, top->getParameterProxy(0));
    // The slot stays in place but empty, so the number of a later child's slot does not depend on
    // whether an earlier one answered.
    EXPECT_EQ(nullptr, top->getParameterProxy(1)) << "an unconnected child gets none";
    EXPECT_NE(nullptr, top->getParameterProxy(2));

    // Terminate: the children in order, the proxies in slot order, then the
    // adaptor; a second terminate deletes nothing.
    journal.clear();
    control.terminate();
    EXPECT_EQ(journal, (std::vector<std::string>{"terminate top", "terminate second", "terminate plain",
                                                 "terminate first", "delete proxy second before the adaptor",
                                                 "delete proxy first before the adaptor"}));
    EXPECT_EQ(nullptr, top->getDebugAdaptor());
    for (std::size_t i = 0; i < top->getParameterProxyCount(); ++i)
        EXPECT_EQ(nullptr, top->getParameterProxy(i)) << i;
    journal.clear();
    // The phase still runs through the tree a second time, but there are no "delete proxy"
    // entries, because the slots were set to null by the first run.
    control.terminate();
    EXPECT_EQ(journal, (std::vector<std::string>{"terminate top", "terminate second", "terminate plain",
                                                 "terminate first"}));
    // Nothing handed out, no proxy made again.
    Map map;
    top->populateTUVOMap(map, "");
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(nullptr, top->getParameterProxy(0));
}

// The factory reads the constructor's rows themselves.
static_assert(std::is_same<KelvorComponent::ChildEntry, ke::GeneratedChildFactory>::value,
              "one row type for the constructor and the factory");

} // namespace
