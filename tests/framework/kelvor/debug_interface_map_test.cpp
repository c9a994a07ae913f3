// The debug-interface map of a composition: built once from the own entry
// and each child's answer, filed under the instance name, and copied out
// under the caller's prefix without touching the caller's keys.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/component_with_ports.h"
#include "framework/debug/tuvo_base.h"
#include "framework/ke_control_protocol.h"

namespace {

typedef ke::ComponentWithPorts::TUVOMap Map;

std::vector<std::string> asked;

class Node : public KelvorComponent {
public:
    explicit Node(const std::string& name) : KelvorComponent(name.c_str(), nullptr, ke::Params(), nullptr) {}
    ~Node() override { setDebugAdaptor(nullptr); }

    void populateTUVOMap(Map& map, const std::string& prefix) override
    {
        asked.push_back(getName());
        KelvorComponent::populateTUVOMap(map, prefix);
    }
};

// A child whose "$control" binds nothing: it is never asked.
class Unbound : public ke::ComponentWithPorts {
public:
    explicit Unbound(const std::string& name) : ke::ComponentWithPorts(name) { publishSlavePort("$control", &control); }
    ~Unbound() override { unpublishPort("$control"); }
    ke::KEControlProtocol control;
};

class DebugInterfaceMap : public testing::Test {
protected:
    // c with the children a (itself with the child x) and an unbound b.
    DebugInterfaceMap() : adaptorC("c", nullptr), adaptorA("c.a", nullptr), adaptorX("c.a.x", nullptr), c("c")
    {
        asked.clear();
        a = new Node(c.makeChildName("a"));
        a->addSubcomponent(new Node(a->makeChildName("x")));
        c.addSubcomponent(a);
        c.addSubcomponent(new Unbound(c.makeChildName("b")));
        c.setDebugAdaptor(&adaptorC);
        a->setDebugAdaptor(&adaptorA);
        static_cast<Node*>(a->getChild(0))->setDebugAdaptor(&adaptorX);
    }

    ke::TUVOBase adaptorC, adaptorA, adaptorX;
    Node c;
    Node* a = nullptr;
};

TEST_F(DebugInterfaceMap, ChildAnswersAreFiledUnderTheInstanceNameOnce)
{
    Map map;
    c.populateTUVOMap(map, "");
    const Map expected = {{"c", &adaptorC}, {"c.a", &adaptorA}, {"c.a.x", &adaptorX}};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(asked, (std::vector<std::string>{"c", "a", "x"}));

    // A second run asks no child and hands out the same.
    asked.clear();
    Map again;
    c.populateTUVOMap(again, "");
    EXPECT_EQ(again, expected);
    EXPECT_EQ(asked, (std::vector<std::string>{"c"}));
}

TEST_F(DebugInterfaceMap, ThePrefixIsUsedAsGivenAndTheCallersKeysStay)
{
    Map dotted;
    c.populateTUVOMap(dotted, "sys.");
    EXPECT_EQ(dotted, (Map{{"sys.c", &adaptorC}, {"sys.c.a", &adaptorA}, {"sys.c.a.x", &adaptorX}}));

    Map bare;
    c.populateTUVOMap(bare, "x");
    EXPECT_EQ(bare.count("xc"), 1u);

    Map held = {{"c.a", nullptr}, {"C", &adaptorX}};
    c.populateTUVOMap(held, "");
    EXPECT_EQ(held, (Map{{"C", &adaptorX}, {"c", &adaptorC}, {"c.a", nullptr}, {"c.a.x", &adaptorX}}));
}

TEST(DebugInterfaceMapAlone, AChildlessComponentGivesItsOwnEntry)
{
    Node alone("alone");
    Map map;
    alone.populateTUVOMap(map, "");
    EXPECT_EQ(map, (Map{{"alone", nullptr}}));
}

} // namespace
