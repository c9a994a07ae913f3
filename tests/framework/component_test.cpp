/*
 * Exercises the common component base through a small device and an object that plays the
 * surrounding environment, connected to the "$control" port. Calls such as reset travel down from
 * the environment to the component and then to what it owns; messages travel up to the
 * environment, or go to the console when nothing is connected. Shared string logs record the order
 * of resets and destructions, and captured standard output shows the console text. Devices borrow
 * the log and the interfaces, so those are declared first and outlive their users.
 */
#include "framework/component.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "framework/ca_interface.h"
#include "framework/ke_control_protocol.h"

namespace comptest {

// A hand-written component that records its reset in a shared log.
class Device : public ke::Component {
public:
    Device(const std::string& name, std::vector<std::string>* log = nullptr)
        : Component(name, nullptr), log_(log) {
        getControlPort().reset.bind<&Device::onReset>(this);
    }
    ~Device() override {
        if (log_) log_->push_back("~" + getName());
    }

private:
    void onReset(int level) {
        if (log_) log_->push_back(getName() + ".reset" + std::to_string(level));
    }
    std::vector<std::string>* log_;
};

// The environment side of a "$control" port: it calls the phases and
// implements the master behaviours (message, quit).
class Environment {
public:
    // Once connected, the component's messages arrive in onMessage, and the environment can call
    // phases such as reset through port.
    explicit Environment(ke::Component& top) {
        port.message.bind<&Environment::onMessage>(this);
        port.connect(top.getControlPort());
    }
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }

    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
};

namespace {

TEST(Component, NamesFromTheGivenName) {
    // The part before the colon is the parent's path, the part after it the component's own name;
    // the full name joins them with a dot.
    Device a("top.sys:uart0");
    EXPECT_EQ(a.getName(), "uart0");
    EXPECT_EQ(a.getHierarchicalName(), "top.sys.uart0");
    Device b("uart0");
    EXPECT_EQ(b.getName(), "uart0");
    EXPECT_EQ(b.getHierarchicalName(), "uart0");
    EXPECT_EQ(a.getTypeName(), "class comptest::Device");
    EXPECT_EQ(a.makeChildName("busslave"), "uart0:busslave");
    // ports and connectors take the fixed hierarchical name
    EXPECT_EQ(a.getControlPort().reset.getHierarchicalName(), "top.sys.uart0.$control.reset");
}

TEST(Component, UnboundMessagesGoToTheConsoleWithTheirPrefix) {
    Device d("d");
    // Severities -1 to 2 have their own prefix; 5 lies above them and prints bare text. The line
    // end is added on the way to the console, since the message itself has none.
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "ERROR: text\n"}, {0, "WARNING: text\n"}, {1, "INFO: text\n"},
        {2, "DEBUG: text\n"},  {5, "text\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        d.message("text", c.first);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.second) << c.first;
    }
    testing::internal::CaptureStdout();
    d.messagef(1, "%s=%d", "x", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "INFO: x=42\n");
}

TEST(ComponentDeathTest, UnboundFatalMessageAborts) {
    Device d("d");
    // The console text goes to standard output; the check reads standard error.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            d.message("boom", -2);
        },
        testing::KilledBySignal(SIGABRT), "FATAL ERROR: boom");
}

TEST(Component, BoundMessageBehaviourReceivesEverySeverity) {
    Device d("d");
    Environment env(d);
    testing::internal::CaptureStdout();
    // Severity -2 aborts when unbound; surviving this call shows that the bound receiver replaces
    // the console handling altogether.
    d.message("gone", -2);  // the receiver decides; nothing ends here
    d.message("w", 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(env.messages.size(), 2u);
    EXPECT_EQ(env.messages[0], std::make_pair(std::string("gone"), -2));
    EXPECT_EQ(env.messages[1], std::make_pair(std::string("w"), 0));
}

TEST(Component, EveryFlushOfAStreamIsOneMessage) {
    Device d("d");
    Environment env(d);
    d.warning << "abc" << 12 << std::flush;
    d.warning << std::flush;  // nothing written: nothing delivered
    d.error << "line" << std::endl;
    d.info << std::string(300, 'x') << std::flush;
    d.debug << "dbg" << std::flush;
    d.fatal << "fat" << std::flush;
    // Six flushes, five messages: the empty one does not count.
    ASSERT_EQ(env.messages.size(), 5u);
    EXPECT_EQ(env.messages[0], std::make_pair(std::string("abc12"), 0));
    // the line end stays part of the message
    EXPECT_EQ(env.messages[1], std::make_pair(std::string("line\n"), -1));
    EXPECT_EQ(env.messages[2], std::make_pair(std::string(300, 'x'), 1));
    EXPECT_EQ(env.messages[3], std::make_pair(std::string("dbg"), 2));
    EXPECT_EQ(env.messages[4], std::make_pair(std::string("fat"), -2));
}

TEST(Component, StreamLineEndOnTheConsoleLeavesAnEmptyLine) {
    Device d("d");
    testing::internal::CaptureStdout();
    d.warning << "careful" << std::endl;
    // One line end comes from std::endl inside the text, the other from the console output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: careful\n\n");
}

TEST(Component, PhaseCallsReachTheOwnedSubcomponentsInOrder) {
    std::vector<std::string> log;
    {
        Device top("top", &log);
        // Ownership passes to top, so these must come from new and must not be deleted here.
        top.addOwnedObject(new Device("top:first", &log));
        top.addOwnedObject(new Device("top:second", &log));
        Environment env(top);
        env.port.reset(3);
        EXPECT_EQ(log, (std::vector<std::string>{"top.reset3", "first.reset3", "second.reset3"}));
        log.clear();
    }
    // the derived part goes first, then the base deletes the sub-components in order
    EXPECT_EQ(log, (std::vector<std::string>{"~top", "~first", "~second"}));
}

TEST(Component, RemovedSubcomponentIsNoLongerDriven) {
    std::vector<std::string> log;
    Device top("top", &log);
    Device* sub = new Device("top:sub", &log);
    top.addOwnedObject(sub);
    // Removal hands ownership back: top neither resets nor deletes sub any more, so the test has
    // to delete it.
    top.removeOwnedObject(sub);
    Environment env(top);
    env.port.reset(0);
    EXPECT_EQ(log, (std::vector<std::string>{"top.reset0"}));
    delete sub;
}

TEST(Component, SubcomponentMessagesReachTheEnvironment) {
    Device top("top");
    Device* sub = new Device("top:sub");
    top.addOwnedObject(sub);
    Environment env(top);
    // sub has no connection of its own; its message reaches env through the owner.
    sub->message("from below", 1);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].first, "from below");
}

class FakeInterface : public eslapi::CAInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
};

TEST(Component, PopulateTUVOMapCollectsTheOwnedSubcomponents) {
    FakeInterface ic, icore, id, other;
    Device c("c");
    // An empty name registers the component itself, giving the key "p.c"; "core" is appended to
    // that as "p.c.core".
    c.addTUVOInterface("", &ic);
    c.addTUVOInterface("core", &icore);
    Device* d = new Device("c:d");
    d->addTUVOInterface("", &id);
    c.addOwnedObject(d);
    Environment env(c);
    ke::Component::TUVOMap map;
    map["p.c.d"] = &other;  // present entries are kept
    env.port.populateTUVOMap(map, "p.");
    // Two new keys plus the one already present: id would also map to "p.c.d", so it is left out.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map["p.c"], static_cast<eslapi::CAInterface*>(&ic));
    EXPECT_EQ(map["p.c.core"], static_cast<eslapi::CAInterface*>(&icore));
    EXPECT_EQ(map["p.c.d"], static_cast<eslapi::CAInterface*>(&other));

    // Removing answers the registered pointer, or null for a name that is unknown or already
    // removed.
    EXPECT_EQ(c.removeTUVOInterface("never"), nullptr);
    EXPECT_EQ(c.removeTUVOInterface("core"), static_cast<eslapi::CAInterface*>(&icore));
    EXPECT_EQ(c.removeTUVOInterface("core"), nullptr);
}

TEST(Component, PortDiscoveryFollowsTheEnvironment) {
    Device d("d");
    ke::Port* extra = d.findPort("$extra_control_port");
    ASSERT_NE(extra, nullptr);
    class Probe : public ke::Port {
    public:
        Probe() { addBehaviour(ke::Component::internal_t::portMapBehaviourName(), portMap); }
        ke::Component::internal_t::PortMapConnector portMap;
    } probe;
    probe.connect(*extra);
    ASSERT_FALSE(probe.portMap.isUnbound());

    // Cleared first, so a value inherited from the shell cannot decide the result.
    unsetenv("ZM_ENABLE_PORT_DISCOVERY");
    EXPECT_EQ(probe.portMap(), nullptr);
    setenv("ZM_ENABLE_PORT_DISCOVERY", "", 1);  // presence alone switches it on
    const ke::PortMap::Map* ports = probe.portMap();
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(ports->size(), 2u);
    EXPECT_EQ(ports->begin()->first, "$control");
    EXPECT_EQ(ports->rbegin()->first, "$extra_control_port");
    // The variable belongs to the whole process, so it must not stay set for later tests.
    unsetenv("ZM_ENABLE_PORT_DISCOVERY");
    EXPECT_EQ(probe.portMap(), nullptr);  // read at every call
}

} // namespace
} // namespace comptest
