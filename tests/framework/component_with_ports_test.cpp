/*
 * Drives the port registry, debug-interface table and child ownership of ke::ComponentWithPorts
 * through a minimal subclass. Ports are published under a name, looked up again by name or array
 * index, and withdrawn by name, by pointer or as a whole array. The registry reports trouble on
 * stdout, so those tests capture the stream around the call and compare the text. The ownership
 * test reads a log that each widget writes to on destruction.
 */
#include "framework/component_with_ports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ca_interface.h"
#include "framework/null_port.h"
#include "tests/framework/test_ports.h"

namespace cwptest {

// Sits in a named namespace because findPort prints the dynamic class, and one test expects the
// text "class cwptest::Widget".
class Widget : public ke::ComponentWithPorts {
public:
    explicit Widget(const std::string& name, std::vector<std::string>* log = nullptr)
        : ComponentWithPorts(name), log_(log) {}
    ~Widget() override {
        // Runs before the base class destructor, so the name can still be read here. The log
        // vector must outlive the widget; a null log records nothing.
        if (log_) log_->push_back(getName());
    }

private:
    std::vector<std::string>* log_;
};

namespace {

using testports::ValuePort;

TEST(ComponentWithPorts, DuplicateNameIsReportedAndKeepsTheFirstPort) {
    Widget w("w");
    ValuePort p1, p2;
    EXPECT_TRUE(w.publishPeerPort("p", &p1));
    testing::internal::CaptureStdout();
    // A taken name still returns true. The report is worded publishPeerPort for a slave port too,
    // and is written before p2 receives its name, hence "(unpublished port)".
    EXPECT_TRUE(w.publishSlavePort("p", &p2));
    const std::string out = testing::internal::GetCapturedStdout();
    std::ostringstream expected;
    expected << "publishPeerPort(p, (unpublished port) @" << static_cast<const void*>(&p2)
             << ") : a port with that name already exists!\n";
    EXPECT_EQ(out, expected.str());
    EXPECT_EQ(w.lookupPort("p"), &p1);
    // The rejected port takes the name and parent all the same; only the registry entry stays with
    // p1.
    EXPECT_EQ(p2.getName(), "p");
    EXPECT_EQ(p2.getParent(), &w);
    EXPECT_EQ(p1.getHierarchicalName(), "w.p");
}

TEST(ComponentWithPorts, FindPortOfAnAbsentNameListsThePublishedPorts) {
    Widget w("w");
    ValuePort a, b;
    ke::Port plain;
    // The names run against the publishing order, so the listing below shows that ports are sorted
    // by name.
    w.publishMasterPort("b", &a);
    w.publishSlavePort("a", &plain);
    testing::internal::CaptureStdout();
    ke::Port* found = w.findPort("nope");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found, &ke::NullPort::get());
    EXPECT_EQ(out,
              "findPort() failed for 'nope' in w (class cwptest::Widget)\n"
              "Published ports are:\n"
              "\ta\tclass ke::Port\n"
              "\tb\tclass testports::ValuePort\n");
    EXPECT_EQ(w.lookupPort("nope"), nullptr);
}

TEST(ComponentWithPorts, PortArraysAreElementNames) {
    Widget w("w");
    ValuePort c3, i0, i2, other;
    w.publishSlavePortArrayElement("clk", &c3, 3);
    EXPECT_EQ(w.findPortArrayElement("clk", 3), &c3);
    EXPECT_EQ(w.lookupPort("clk[3]"), &c3);
    EXPECT_EQ(w.lookupPortArrayElement("clk", 3), &c3);
    testing::internal::CaptureStdout();
    // A negative index is formatted into the name like any other, which makes "clk[-1]" a plain
    // failed lookup.
    w.findPortArrayElement("clk", -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("'clk[-1]'"), std::string::npos);

    w.publishMasterPortArrayElement("irq", &i0, 0);
    w.publishPeerPortArrayElement("irq", &i2, 2);
    w.publishPeerPort("irqx", &other);
    // Elements 1 and 3 were never published; the gap at 1 must not stop the removal before irq[2].
    w.unpublishPortArray("irq", 4);
    EXPECT_EQ(w.lookupPort("irq[0]"), nullptr);
    EXPECT_EQ(w.lookupPort("irq[2]"), nullptr);
    EXPECT_EQ(w.lookupPort("irqx"), &other);
    EXPECT_EQ(w.lookupPort("clk[3]"), &c3);
}

TEST(ComponentWithPorts, UnpublishByNameAndByPort) {
    Widget w("w");
    ValuePort p;
    w.publishPeerPort("x", &p);
    w.publishPeerPort("y", &p);
    EXPECT_EQ(w.unpublishPort(std::string("nope")), nullptr);
    EXPECT_TRUE(w.unpublishPort(&p));  // the first entry in name order
    EXPECT_EQ(w.lookupPort("x"), nullptr);
    EXPECT_EQ(w.lookupPort("y"), &p);
    EXPECT_EQ(w.unpublishPort(std::string("y")), &p);
    EXPECT_FALSE(w.unpublishPort(&p));
}

class FakeInterface : public eslapi::CAInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
};

TEST(ComponentWithPorts, DebugInterfacesByInstanceName) {
    Widget w("uart");
    FakeInterface i1, i2, i3, i4;
    w.addTUVOInterface("", &i1);
    w.addTUVOInterface("core0", &i2);
    w.addTUVOInterface("core0", &i3);  // the first stays
    ke::ComponentWithPorts::TUVOMap map;
    map["top.uart"] = &i4;
    // Keys are prefix, component name and instance name: "top." + "uart" + ".core0".
    w.populateTUVOMap(map, "top.");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map["top.uart"], static_cast<eslapi::CAInterface*>(&i4));  // already present: not replaced
    EXPECT_EQ(map["top.uart.core0"], static_cast<eslapi::CAInterface*>(&i2));
    EXPECT_EQ(w.removeTUVOInterface("core0"), static_cast<eslapi::CAInterface*>(&i2));
    EXPECT_EQ(w.removeTUVOInterface("core0"), nullptr);
}

TEST(ComponentWithPorts, ChildrenAreOwnedAndDeletedInOrder) {
    std::vector<std::string> log;
    {
        Widget parent("p", &log);
        auto* a = new Widget("a", &log);
        auto* b = new Widget("b", &log);
        auto* c = new Widget("c", &log);
        parent.addSubcomponent(a);
        parent.addSubcomponent(b);
        parent.addSubcomponent(c);
        EXPECT_EQ(b->getParent(), &parent);
        EXPECT_EQ(b->getHierarchicalName(), "p.b");
        // twice in, both out, not deleted
        auto* d = new Widget("d", &log);
        parent.addSubcomponent(d);
        parent.addSubcomponent(d);
        EXPECT_EQ(parent.getSubcomponents().size(), 5u);
        // One removal drops both entries for d (5 to 3) and hands ownership back, so the test
        // deletes d itself.
        parent.removeSubcomponent(d);
        EXPECT_EQ(parent.getSubcomponents().size(), 3u);
        delete d;
    }
    // The parent logs first because its own destructor body runs before the base class deletes the
    // children, in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"d", "p", "a", "b", "c"}));
}

} // namespace
} // namespace cwptest
