// The control wiring of a composition: each child, in creation order, gets a
// control port of its own connected to its "$control"; a child without one
// is reported and passed over; an incompatible one ends the program; a
// composed child has wired its own children before its parent wires it.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/component_with_ports.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

namespace {

std::vector<std::string> journal;

class Leaf : public KelvorComponent {
public:
    explicit Leaf(const char* name) : KelvorComponent(name, nullptr, ke::Params(), nullptr) {}

protected:
    void onReset(int level) override { journal.push_back("reset " + getName() + " " + std::to_string(level)); }
    void onInit() override { journal.push_back("init " + getName()); }
};

// A composition that notes each child it wires; with `grandchildren` it
// makes two children of its own in its constructor.
class Composite : public KelvorComponent {
public:
    explicit Composite(const char* name, bool grandchildren = false)
        : KelvorComponent(name, nullptr, ke::Params(), nullptr)
    {
        if (grandchildren) {
            addSubcomponent(new Leaf(makeChildName("g0").c_str()));
            addSubcomponent(new Leaf(makeChildName("g1").c_str()));
        }
    }
    void connectChildControl(ke::ComponentBase* child) override
    {
        journal.push_back("wire " + getName() + " " + child->getName());
        KelvorComponent::connectChildControl(child);
    }
    using KelvorComponent::getChildControl;
};

// A child of the framework that publishes no "$control".
class Silent : public ke::ComponentWithPorts {
public:
    explicit Silent(const std::string& name) : ke::ComponentWithPorts(name) {}
};

class Wiring : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(Wiring, ControlPortKReachesChildKOnly)
{
    Composite top("top");
    for (const char* name : {"top:a", "top:b", "top:c"})
        top.addSubcomponent(new Leaf(name));
    journal.clear();
    for (std::size_t k = 0; k < 3; ++k) {
        top.getChildControl(k).reset(static_cast<int>(k) + 1);
        top.getChildControl(k).init();
    }
    EXPECT_EQ((std::vector<std::string>{"reset a 1", "init a", "reset b 2", "init b", "reset c 3", "init c"}),
              journal);
}

TEST_F(Wiring, ChildWithoutControlIsReportedAndPassedOver)
{
    Composite top("top");
    top.addSubcomponent(new Leaf("top:a"));
    testing::internal::CaptureStdout();
    top.addSubcomponent(new Silent("mute"));
    const std::string report = testing::internal::GetCapturedStdout();
    top.addSubcomponent(new Leaf("top:c"));
    EXPECT_EQ(0u, report.find("findPort() failed for '$control' in top.mute (")) << report;
    EXPECT_NE(std::string::npos, report.find("Published ports are:"));

    journal.clear();
    EXPECT_TRUE(top.getChildControl(1).reset.isUnbound());
    top.getChildControl(2).reset(4);
    top.callChildren(&ke::KEControlProtocol::init);
    EXPECT_EQ((std::vector<std::string>{"reset c 4", "init a", "init c"}), journal);
}

// Its "$control" declares "reset" with another signature.
class Mismatched : public ke::ComponentWithPorts {
public:
    explicit Mismatched(const std::string& name) : ke::ComponentWithPorts(name)
    {
        control_.addBehaviour("reset", reset_);
        publishSlavePort("$control", &control_);
    }

private:
    ke::Port control_;
    ke::SlaveConnector<void (*)(const std::string&)> reset_;
};

TEST(WiringDeathTest, IncompatibleBehaviourEndsTheProgram)
{
    EXPECT_EXIT(
        {
            // The report goes to standard output; the death test reads standard error.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Composite top("top");
            top.addSubcomponent(new Mismatched("odd"));
        },
        testing::ExitedWithCode(1), "incompatible 'reset' behavior in port protocols");
}

TEST_F(Wiring, ComposedChildWiresItsOwnChildrenFirst)
{
    Composite top("top");
    top.addSubcomponent(new Composite("top:mid", true));
    top.addSubcomponent(new Leaf("top:last"));
    EXPECT_EQ((std::vector<std::string>{"wire mid g0", "wire mid g1", "wire top mid", "wire top last"}), journal);
}

} // namespace
