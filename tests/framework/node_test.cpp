#include "framework/node.h"
#include "framework/node_impl_with_base.h"

#include <gtest/gtest.h>

namespace {

class TestNode : public ke::NodeImplWithBase<ke::Node> {
public:
    explicit TestNode(const std::string& name) : ke::NodeImplWithBase<ke::Node>(name) {}
    std::string getTypeName() const override { return "class TestNode"; }
};

// A node that answers a fixed hierarchical name, as a component does.
class FixedNameNode : public TestNode {
public:
    FixedNameNode() : TestNode("ignored") {}
    std::string getHierarchicalName() const override { return "top.sub"; }
};

TEST(Node, HierarchicalNameJoinsParentsWithFullStops)
{
    TestNode a("a"), b("b"), c("c");
    b.setParent(&a);
    c.setParent(&b);
    EXPECT_EQ(a.getHierarchicalName(), "a");
    EXPECT_EQ(c.getHierarchicalName(), "a.b.c");
    EXPECT_EQ(ke::getRelativeHierarchicalName(a), "a");
    EXPECT_EQ(ke::getRelativeHierarchicalName(c), "b.c");

    TestNode empty("");
    empty.setParent(&a);
    EXPECT_EQ(empty.getHierarchicalName(), "a.");

    c.setParent(nullptr);
    EXPECT_EQ(c.getHierarchicalName(), "c");
}

TEST(Node, RelativeNameDropsTheFirstElement)
{
    struct Case {
        const char* name;
        const char* relative;
    } cases[] = {{"a.b.c", "b.c"}, {"abc", "abc"}, {".x.y", "x.y"}, {"", ""}, {"a.", ""}};
    for (const Case& c : cases) {
        TestNode node(c.name);
        EXPECT_EQ(ke::getRelativeHierarchicalName(node), c.relative) << c.name;
    }
}

TEST(Node, OverriddenParentNameReachesItsChildren)
{
    FixedNameNode component;
    TestNode port("$control"), connector("reset");
    port.setParent(&component);
    connector.setParent(&port);
    EXPECT_EQ(connector.getHierarchicalName(), "top.sub.$control.reset");
    EXPECT_EQ(ke::getRelativeHierarchicalName(connector), "sub.$control.reset");
}

} // namespace
