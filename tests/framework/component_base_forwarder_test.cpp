/*
 * Checks that a forwarder answers for the component it wraps, that ports can be connected by name
 * in the right direction, and that direct instantiation follows the tool configuration. A small
 * component with a bound input port and two unbound output ports serves as the wrapped object; a
 * log of destructor calls shows who deletes it. Port tests judge a connection by its effect:
 * whether the connecting port becomes bound and which value a call through it returns.
 */
#include "framework/component_base_forwarder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/component_with_ports.h"
#include "framework/mt_domain_base.h"
#include "framework/mt_domain_config.h"
#include "framework/null_port.h"
#include "framework/params.h"
#include "framework/zv_component_factory.h"
#include "tests/framework/test_ports.h"

namespace fwdtest {

using testports::ValuePort;

// Publishes "in" (answers 7) and the two-element array "out".
class Target : public ke::ComponentWithPorts {
public:
    Target(const std::string& name, std::vector<std::string>* log = nullptr)
        : ComponentWithPorts(name), log_(log) {
        in.value.bind<&Target::seven>(this);
        publishSlavePort("in", &in);
        publishMasterPortArrayElement("out", &out[0], 0);
        publishMasterPortArrayElement("out", &out[1], 1);
    }
    ~Target() override {
        if (log_) log_->push_back("~" + getName());
    }
    int seven() { return 7; }
    ValuePort in;
    ValuePort out[2];

private:
    std::vector<std::string>* log_;
};

// Counts how often a component is really built. The new object belongs to the caller, which has to
// delete it.
class TargetFactory : public ke::ZVComponentFactory {
public:
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext*,
                                   const ke::Params&) override {
        ++created;
        return new Target(name);
    }
    int created = 0;
};

namespace {

TEST(ComponentBaseForwarder, AnswersForItsTarget) {
    // On the heap because the forwarder deletes its target on destruction; deleting it here as
    // well would be a double delete.
    Target* t = new Target("t");
    ke::ComponentBaseForwarder fwd(t);
    Target parent("p");
    EXPECT_EQ(fwd.getName(), "t");
    EXPECT_EQ(fwd.getTypeName(), "class fwdtest::Target");
    fwd.setParent(&parent);
    EXPECT_EQ(t->getParent(), &parent);
    EXPECT_EQ(fwd.getParent(), &parent);
    EXPECT_EQ(fwd.getHierarchicalName(), "p.t");
    EXPECT_EQ(fwd.findPort("in"), &t->in);
    EXPECT_EQ(fwd.findPortArrayElement("out", 1), &t->out[1]);
    EXPECT_EQ(fwd.lookupPortArrayElement("out", 0), &t->out[0]);
    EXPECT_EQ(fwd.lookupPort("nope"), nullptr);
}

TEST(ComponentBaseForwarder, DeletesOnlyItsCurrentTarget) {
    std::vector<std::string> log;
    Target* first = new Target("first", &log);
    {
        ke::ComponentBaseForwarder fwd(first);
        // Replacing the target leaves the old one alive, so its ownership falls back to the test,
        // which deletes it at the end.
        fwd.setTarget(new Target("second", &log));
    }
    EXPECT_EQ(log, std::vector<std::string>{"~second"});
    delete first;
}

TEST(ComponentBase, ConnectNamedPortByDirection) {
    // Directions 1 and 2 make the other port take over the binding of "in"; 0 connects the
    // opposite way, and 3 and -1 leave other unbound.
    for (int direction : {0, 1, 2, 3, -1}) {
        Target t("t");
        ValuePort other;
        t.connectNamedPort(direction, "in", &other);
        if (direction == 1 || direction == 2) {
            // the other port connects to the named one and reaches its binding
            ASSERT_FALSE(other.value.isUnbound()) << direction;
            EXPECT_EQ(other.value(), 7);
        } else {
            EXPECT_TRUE(other.value.isUnbound()) << direction;
        }
    }
    // direction 0: the named port connects to the other one
    struct Answer {
        int nine() { return 9; }
    } answer;
    Target t("t");
    ValuePort other;
    other.value.bind<&Answer::nine>(&answer);
    // The index in the name picks one element of the published array, so out[0] receives nine().
    t.connectNamedPort(0, "out[0]", &other);
    ASSERT_FALSE(t.out[0].value.isUnbound());
    EXPECT_EQ(t.out[0].value(), 9);
}

TEST(ComponentBase, ConnectNamedPortArrayWorksThroughAForwarder) {
    struct Answer {
        int nine() { return 9; }
    } answer;
    ValuePort a, b;
    a.value.bind<&Answer::nine>(&answer);
    b.value.bind<&Answer::nine>(&answer);
    Target* t = new Target("t");
    ke::ComponentBaseForwarder fwd(t);
    ke::Port* others[] = {&a, &b};
    // Pairs by position: out[0] with a, out[1] with b. Direction 0 means the published ports take
    // the bindings.
    fwd.connectNamedPortArray(0, "out", others, 2);
    EXPECT_EQ(t->out[0].value(), 9);
    EXPECT_EQ(t->out[1].value(), 9);
    // an unknown name is reported and pairs nothing
    ValuePort c;
    testing::internal::CaptureStdout();
    // Direction 1 would bind c if the name were found, so its unbound state below proves that no
    // pairing took place.
    fwd.connectNamedPort(1, "missing", &c);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("findPort() failed for 'missing' in t"),
              std::string::npos);
    EXPECT_TRUE(c.value.isUnbound());
}

// Builds a configuration with a single tool entry. An empty args list gives a tool with no
// arguments, which the std::out_of_range check depends on.
ke::MTDomainConfig toolConfig(const std::string& tool, const std::vector<std::string>& args) {
    ke::MTDomainConfig config;
    ke::MTDomainConfig::Tool t;
    t.name = tool;
    for (const std::string& a : args) {
        ke::MTDomainConfig::Argument arg;
        arg.text = a;
        t.arguments.push_back(arg);
    }
    config.tools.push_back(t);
    return config;
}

TEST(MTDomainBase, InstantiateDirectDecidesFromTheConfiguration) {
    struct Case {
        ke::MTDomainConfig config;
        std::string domains;
        bool created;
    };
    ke::MTDomainConfig failed = toolConfig("tool", {"wrap_me"});
    // With error set, the component is created even though domains are given and the argument is
    // not no_wrap.
    failed.error = true;
    const std::vector<Case> cases = {
        {toolConfig("tool", {"other"}), "", true},          // no domains
        {toolConfig("tool", {"no_wrap"}), "MTDomain:1", true},
        {toolConfig("tool", {"other"}), "MTDomain:1", false},
        {toolConfig("helper", {"no_wrap"}), "MTDomain:1", false},  // no entry named tool
        {failed, "MTDomain:1", true},
    };
    for (const Case& c : cases) {
        TargetFactory factory;
        const ke::MTDomainBase::InstantiateResult r = ke::MTDomainBase::instantiateDirect(
            &factory, c.config, c.domains, "x", nullptr, ke::Params());
        EXPECT_EQ(r.domain, 0u);
        EXPECT_EQ(r.component != nullptr, c.created) << c.domains;
        // Both pointers are the same object when one is created, so no wrapper sits between;
        // otherwise both are null.
        EXPECT_EQ(r.component, r.target);
        EXPECT_EQ(factory.created, c.created ? 1 : 0);
        delete r.component;
    }
    TargetFactory factory;
    EXPECT_THROW(ke::MTDomainBase::instantiateDirect(&factory, toolConfig("tool", {}), "MTDomain:1",
                                                     "x", nullptr, ke::Params()),
                 std::out_of_range);
}

} // namespace
} // namespace fwdtest
