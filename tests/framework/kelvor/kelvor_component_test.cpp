/*
 * Exercises KelvorComponent through its ports and a thin subclass: names, properties, messages,
 * phases, wiring and debug hooks, alone and as the parent of children built from factory rows.
 * Device opens the protected members and notes most phases in a shared journal before passing them
 * on, so the journal's order is the path of control down the tree. Environment takes the far side
 * of "$control", from where it drives the phases and collects messages. Messages queue until init,
 * so many results depend on whether init has run and a handler is bound. Journal and factory
 * counters are static and are reset before a test reads them.
 */
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "framework/basic_component_factory.h"
#include "framework/component.h"
#include "framework/debug/ca_nerio_interface.h"
#include "framework/debug/sim_execution_control_protocol_kelvor.h"
#include "framework/debug/tuvo_base.h"
#include "framework/mt_domain_config.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"
#include "tests/framework/fake_environment.h"
#include "tests/framework/test_ports.h"
#include "tests/host/bounded_child.h"

namespace {

// Text first, then severity. The numbers seen in the tests are -2 for fatal, -1 for error, 0 for
// warning, 1 for info and 2 for debug.
typedef std::pair<std::string, int> Message;

// What happened, in order, across the components of one test.
std::vector<std::string> journal;

// A generated component with nothing of its own but a journal of its phases.
class Device : public KelvorComponent {
public:
    // The defaults give a component without context, parameters or properties, so that most tests
    // need only a name.
    explicit Device(const char* name, ke::SimulationContext* context = nullptr, const ke::Params& params = ke::Params(),
                    const PropertyEntry* properties = nullptr)
        : KelvorComponent(name, context, params, properties)
    {
    }

    using KelvorComponent::addChild;
    using KelvorComponent::createChildren;
    using KelvorComponent::getControlPort;
    using KelvorComponent::publishPorts;
    using KelvorComponent::takeParameterDescriptions;
    using KelvorComponent::wirePorts;

    // What the latest configure delivered to this component, kept so that a test can look at a
    // child's share.
    ke::Params configured;

protected:
    // Leaves the work to the base class, which hands each child its share. This is the one hook
    // here that writes nothing to the journal.
    void onConfigure(const ke::Params& params) override
    {
        configured = params;
        KelvorComponent::onConfigure(params);
    }
    // Notes itself first and its children afterwards, as the hooks below do too, so a parent's
    // entry comes before those of its children.
    void onInit() override
    {
        journal.push_back("init " + getName());
        initChildren();
    }
    void onInterconnect() override
    {
        journal.push_back("interconnect " + getName());
        interconnectChildren();
    }
    void onReset(int level) override
    {
        journal.push_back("reset " + getName() + " " + std::to_string(level));
        resetChildren(level);
    }
    void onLoadApplicationFile(const std::string& file) override
    {
        journal.push_back("load " + getName() + " " + file);
        loadApplicationFileOnChildren(file);
    }
    void onTerminate() override
    {
        journal.push_back("terminate " + getName());
        terminateChildren();
    }
};

// A hand-written child that binds no phase at all.
class Plain : public ke::Component {
public:
    // Takes no parameters, unlike Device, which is why Factory needs two ways to construct a
    // child.
    Plain(const std::string& name, ke::SimulationContext* context) : ke::Component(name, context) {}
};

template <class T>
class Factory : public ke::BasicComponentFactory {
public:
    // One pair of counters exists for each T, so devices and plain children are counted apart. A
    // class derived from Factory<Device> counts into the pair of Device.
    static int made;
    static int released;
    Factory() { ++made; }
    void release() override
    {
        ++released;
        // Ends the object, so a factory has to come from new, and nothing may touch it after
        // release.
        delete this;
    }
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override
    {
        // The null pointer is never followed; its type alone selects the overload, by whether T
        // derives from KelvorComponent or from ke::Component. As members of a template, the
        // overloads are compiled only when called, so Plain does not need the constructor with
        // parameters.
        return create(name, context, params, static_cast<T*>(nullptr));
    }

private:
    static ke::ComponentBase* create(const std::string& name, ke::SimulationContext* context, const ke::Params& params,
                                     KelvorComponent*)
    {
        return new T(name.c_str(), context, params);
    }
    static ke::ComponentBase* create(const std::string& name, ke::SimulationContext* context, const ke::Params&,
                                     ke::Component*)
    {
        return new T(name, context);
    }
};
template <class T>
int Factory<T>::made = 0;
template <class T>
int Factory<T>::released = 0;

// Rows hold the address of such an accessor, and each call to it makes one new factory for the
// caller to release.
ke::ComponentFactory* getDeviceFactory() { return new Factory<Device>(); }
ke::ComponentFactory* getPlainFactory() { return new Factory<Plain>(); }

// The environment's side of the top component's "$control", as the export
// layer binds it: it drives the phases and receives the messages.
class Environment {
public:
    // The binding keeps this object's address, so an Environment must stay where it was made and
    // must not be copied or moved.
    explicit Environment(ke::ComponentBase& top)
    {
        port.message.bind<&Environment::onMessage>(this);
        port.connect(*top.findPort("$control"));
    }
    void onMessage(const std::string& text, int severity) { messages.push_back(Message(text, severity)); }

    ke::KEControlProtocol port;
    // Messages in the order of delivery; an empty list means that nothing has left the queue yet.
    std::vector<Message> messages;
};

// ---- names and properties ----

TEST(KelvorComponent, NamesFollowTheLastColon)
{
    // The split is at the last colon, and that colon becomes a dot in the hierarchical name. For
    // "x:y:z" the instance is "z", the path "x:y.z", and a child d is called "x:y.z:d", with the
    // first colon kept.
    struct Case {
        const char* name;
        const char* instance;
        const char* hierarchical;
        const char* childName;
    } cases[] = {
        {"a.b:c", "c", "a.b.c", "a.b.c:d"},
        {"c", "c", "c", "c:d"},
        {"x:y:z", "z", "x:y.z", "x:y.z:d"},
    };
    for (const Case& c : cases) {
        Device device(c.name);
        EXPECT_EQ(device.getName(), c.instance) << c.name;
        EXPECT_EQ(device.getHierarchicalName(), c.hierarchical) << c.name;
        EXPECT_EQ(device.getChildPrefix(), std::string(c.instance) + ".") << c.name;
        EXPECT_EQ(device.makeChildName("d"), c.childName) << c.name;
        EXPECT_EQ(device.findPort("$control"), &device.getControlPort()) << c.name;
    }
}

TEST(KelvorComponent, ChildrenAreNamedBelowTheParent)
{
    Device board("top:board");
    const KelvorComponent::ChildEntry children[] = {{"flash", &getDeviceFactory, nullptr}, {}};
    board.createChildren(children);
    ASSERT_EQ(board.getChildCount(), 1u);
    ke::ComponentBase* flash = board.findChild("flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getName(), "flash");
    // The child was made as "top.board:flash", the parent's hierarchical name, a colon and the
    // row's name. Its own last colon turned into a dot in the same way.
    EXPECT_EQ(flash->getHierarchicalName(), "top.board.flash");
    EXPECT_EQ(flash->getParent(), &board);
    EXPECT_EQ(board.findChild("nothing"), nullptr);
}

TEST(KelvorComponent, BareComponentBindsItsTwentyTwoBehaviours)
{
    Device device("top:bare");
    std::vector<std::string> bound;
    std::vector<std::string> unbound;
    // Sorts a port's behaviours by whether the component has bound them itself, counting both
    // kinds of binding. More than one binding for a behaviour is an error here.
    auto sort = [&](const ke::Port& port) {
        for (std::size_t i = 0; i < port.getBehaviourCount(); ++i) {
            const ke::ConnectorBase* connector = port.getBehaviourConnector(i);
            const std::size_t own =
                connector->getOwnBindings().normalCalls.size() + connector->getOwnBindings().callIdCalls.size();
            EXPECT_LE(own, 1u) << port.getBehaviourName(i);
            (own == 1 ? bound : unbound).push_back(port.getBehaviourName(i));
        }
    };
    // The control port has to be sorted first: its 19 names then fill the front of the list, and
    // everything from index 19 on belongs to the debug port.
    sort(device.getControlPort());
    const std::size_t controlBound = bound.size();
    sort(device.getDebugProtocolPort());
    EXPECT_EQ(controlBound, 19u);
    EXPECT_EQ(bound.size(), 22u);
    // The remaining 22 - 19 = 3 names are those of the debug protocol port.
    EXPECT_EQ(std::vector<std::string>(bound.begin() + 19, bound.end()),
              (std::vector<std::string>{"LoadApplicationFile", "GetProperty", "GetApplicationsAndCommandLineParams"}));
    // Only the first two names are compared, which come from the control port; names from the
    // debug port may follow them.
    EXPECT_EQ(std::vector<std::string>(unbound.begin(), unbound.begin() + 2),
              (std::vector<std::string>{"interrupt", "setParameterAttribute"}));
    // The three debug behaviours answer the component itself.
    ke::TUVOProtocol debugger;
    // Connected as a debugger would be, so isUnbound is asked from the caller's side of the
    // connection.
    debugger.connect(device.getDebugProtocolPort());
    EXPECT_FALSE(debugger.GetProperty.isUnbound());
    EXPECT_FALSE(debugger.LoadApplicationFile.isUnbound());
    EXPECT_FALSE(debugger.GetApplicationsAndCommandLineParams.isUnbound());
}

TEST(KelvorComponent, PropertyTableFillsTheProperties)
{
    // Has a null character in the middle, so reading it as ordinary text would stop after "a".
    const char withNul[] = {'a', '\0', 'b'};
    // A length of 0 means text up to its terminating null, any other length that many bytes: "raw"
    // with 3 keeps all of 'a', null and 'b'. The entry with a null name ends the table, so
    // "hidden" is never read.
    const KelvorComponent::PropertyEntry properties[] = {
        {"component_name", "Widget", 0},
        {"raw", withNul, 3},
        {"version", "1.0", 0},
        {"version", "2.0", 0},  // a later entry replaces the value
        {nullptr, nullptr, 0},
        {"hidden", "after the end", 0},
    };
    Device device("top:w", nullptr, ke::Params(), properties);
    const std::map<std::string, std::string> expected = {
        {"component_name", "Widget"}, {"raw", std::string(withNul, 3)}, {"version", "2.0"}};
    EXPECT_EQ(device.getProperties(), expected);

    Environment env(device);
    // On this port a missing property and an empty one look alike, as both give an empty text. The
    // debug protocol below tells them apart by its status.
    EXPECT_EQ(env.port.getProperty("version"), "2.0");
    EXPECT_EQ(env.port.getProperty("missing"), "");
    EXPECT_EQ(env.port.bypass("anything"), "");

    ke::TUVOProtocol debugger;  // the debug object's side
    debugger.connect(device.getDebugProtocolPort());
    // Starts with other text, so the checks show that the call overwrites the value, and that it
    // empties it when the property is missing.
    std::string value = "stale";
    EXPECT_EQ(debugger.GetProperty("raw", value), eslapi::TUVO_STATUS_OK);
    EXPECT_EQ(value, std::string(withNul, 3));
    EXPECT_EQ(debugger.GetProperty("missing", value), eslapi::TUVO_STATUS_GENERAL_ERROR);
    EXPECT_EQ(value, "");
}

// ---- messages ----

TEST(KelvorComponent, MessagesWaitForInitAndArriveInOrder)
{
    Device device("top:d");
    Environment env(device);
    // Catches the console too, since a message printed as well as delivered would be an error
    // here.
    testing::internal::CaptureStdout();
    device.message("first", KelvorComponent::Warning);
    device.messagef(KelvorComponent::Info, "%s=%d", "x", 42);
    device.message("third", KelvorComponent::Error);
    EXPECT_TRUE(env.messages.empty());
    ASSERT_EQ(device.getQueuedMessages().size(), 3u);
    EXPECT_TRUE(device.isDeferringMessages());

    // Init hands the queue to the handler in the order of sending. From then on a message goes
    // straight through, so "after" arrives behind the three that waited.
    env.port.init();
    device.message("after", KelvorComponent::Debug);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<Message> expected = {
        {"first", 0}, {"x=42", 1}, {"third", -1}, {"after", 2}};
    EXPECT_EQ(env.messages, expected);
    EXPECT_TRUE(device.getQueuedMessages().empty());
    EXPECT_FALSE(device.isDeferringMessages());
}

TEST(KelvorComponent, FlushToConsoleWaitsForInitUnlessAskedToPrint)
{
    Device device("top:d");
    Environment env(device);
    device.message("w", KelvorComponent::Warning);
    // A severity outside the known range is kept as it is: the handler receives the 7, while the
    // console shows the text without a prefix.
    device.message("odd", 7);
    // Without the request to print, a flush before init leaves both messages in the queue.
    device.flushMessagesToConsole(false);
    EXPECT_EQ(device.getQueuedMessages().size(), 2u);

    testing::internal::CaptureStdout();
    // The forced flush prints the messages, hands them to the handler as well and empties the
    // queue. It does not stand in for init, so later messages are still held back.
    device.flushMessagesToConsole(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: w\nodd\n");  // unknown severity: no prefix
    EXPECT_EQ(env.messages, (std::vector<Message>{{"w", 0}, {"odd", 7}}));
    EXPECT_TRUE(device.getQueuedMessages().empty());
    EXPECT_TRUE(device.isDeferringMessages());
}

TEST(KelvorComponentDeathTest, FatalBeforeInitPrintsTheQueueAndAborts)
{
    // The death test compares the child's standard error, whereas messages are printed to standard
    // output, so dup2 joins the two. The expected text also fixes the order: the waiting messages
    // come out before the fatal one that ends the process.
    EXPECT_EXIT(
        {
            Device device("top:d");
            Environment env(device);  // even a handler does not take it before init
            device.message("queued", KelvorComponent::Warning);
            device.message("also queued", KelvorComponent::Error);
            dup2(2, 1);
            device.message("boom", KelvorComponent::FatalError);
        },
        testing::KilledBySignal(SIGABRT), "WARNING: queued\nERROR: also queued\nFATAL ERROR: boom\n");
}

// The component binds a do-nothing "message" of its own; after init an
// error must still reach a handler that shows it.
TEST(KelvorComponent, ErrorAfterInitReachesTheEnvironmentBinding)
{
    Device top("top");
    const KelvorComponent::ChildEntry children[] = {{"uart", &getDeviceFactory, nullptr}, {}};
    top.createChildren(children);
    // The handler is bound at the top component only, so a message sent from here has to travel up
    // through the parent's connection.
    Device& uart = static_cast<Device&>(*top.findChild("uart"));
    Environment env(top);
    env.port.init();

    testing::internal::CaptureStdout();
    uart.message("parity error", KelvorComponent::Error);
    // With a handler present a fatal message is only delivered. If it aborted the process, the
    // checks below would never run.
    top.message("fatal, but the handler decides", KelvorComponent::FatalError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(env.messages,
              (std::vector<Message>{{"parity error", -1}, {"fatal, but the handler decides", -2}}));
}

TEST(KelvorComponent, ErrorAfterInitWithoutEnvironmentIsPrinted)
{
    Device top("top");
    const KelvorComponent::ChildEntry children[] = {{"uart", &getDeviceFactory, nullptr}, {}};
    top.createChildren(children);
    Device& uart = static_cast<Device&>(*top.findChild("uart"));
    // The do-nothing binding of the component itself does not count as a handler. If it did, the
    // error below would vanish without being seen.
    EXPECT_FALSE(uart.hasMessageHandler());  // only the components' own bindings

    testing::internal::CaptureStdout();
    uart.message("queued before init", KelvorComponent::Warning);
    // Called on the component's own port, so init runs down to uart while no environment is
    // connected. The waiting message then goes to the console.
    top.getControlPort().init();  // what the environment would call
    uart.message("parity error", KelvorComponent::Error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: queued before init\nERROR: parity error\n");
}

TEST(KelvorComponentDeathTest, FatalAfterInitWithoutEnvironmentAborts)
{
    // Nothing is queued and init has run, so the only line is the fatal message itself, printed
    // before the abort because no handler can take it.
    EXPECT_EXIT(
        {
            Device device("top:d");
            device.getControlPort().init();
            dup2(2, 1);
            device.message("boom", KelvorComponent::FatalError);
        },
        testing::KilledBySignal(SIGABRT), "FATAL ERROR: boom\n");
}

// The one message rule of both bases, for a child inside a generated parent
// after init. Each row runs in a child process, so that a fatal message
// without a handler can end it: "output" is what reaches standard output
// (the environment's handler writes "handler <severity> <text>"), "status"
// the exit code, 128 + the signal for a process killed by one.
enum ChildKind { HandWritten, Generated };

// One case of the table: who sends, whether an environment is connected, the severity, and the
// expected output and exit status.
struct MessageRow {
    ChildKind child;
    bool environment;
    int severity;
    const char* output;
    int status;
};

struct ChildOutcome {
    std::string output;
    int status;
};

// Runs the scenario in a bounded child; a child ended by a signal answers
// 128 + the signal, as a shell shows it.
template <class Scenario>
ChildOutcome runInChildProcess(Scenario scenario)
{
    // The helper reports a signal and an exit code separately; the next line folds them into one
    // number. An abort, signal 6 on Linux, gives 128 + 6 = 134, and a normal end gives the exit
    // code.
    const hosttest::ChildOutput child = hosttest::outputOfABoundedChild(scenario);
    return ChildOutcome{child.out, child.signal != 0 ? 128 + child.signal : child.exitCode};
}

// Runs inside the child process. Both routes end on standard output: the component prints there
// when no handler exists, and otherwise the loop at the end writes out what the handler received.
void sendFromChildOfGeneratedParent(ChildKind kind, bool withEnvironment, int severity)
{
    Device top("top");
    const KelvorComponent::ChildEntry children[] = {
        {"dev", kind == HandWritten ? &getPlainFactory : &getDeviceFactory, nullptr}, {}};
    top.createChildren(children);
    // Made only on request, since connecting an Environment is what adds the handler. It is
    // declared after the component and is therefore destroyed before it.
    std::unique_ptr<Environment> env(withEnvironment ? new Environment(top) : nullptr);
    if (env)
        env->port.init();
    else
        top.getControlPort().init();  // what the environment would call

    // The two base classes each have their own message function, so the pointer must be cast to
    // the one that the factory row really made.
    ke::ComponentBase* child = top.findChild("dev");
    if (kind == HandWritten)
        static_cast<ke::Component*>(child)->message("link down", severity);
    else
        static_cast<KelvorComponent*>(child)->message("link down", severity);
    // Reached only if the message did not end the process, which is why a fatal one without a
    // handler leaves just the console line.
    if (env)
        for (const Message& m : env->messages)
            std::cout << "handler " << m.second << " " << m.first << "\n";
}

TEST(ComponentMessages, ChildOfAGeneratedParentReachesAHandlerOrTheConsole)
{
    // Both kinds of child have the same eight expectations. Only a fatal message without an
    // environment ends with a status other than 0.
    const MessageRow rows[] = {
        {HandWritten, true, ke::Component::Info, "handler 1 link down\n", 0},
        {HandWritten, true, ke::Component::Warning, "handler 0 link down\n", 0},
        {HandWritten, true, ke::Component::Error, "handler -1 link down\n", 0},
        {HandWritten, true, ke::Component::FatalError, "handler -2 link down\n", 0},  // the handler decides
        {HandWritten, false, ke::Component::Info, "INFO: link down\n", 0},
        {HandWritten, false, ke::Component::Warning, "WARNING: link down\n", 0},
        {HandWritten, false, ke::Component::Error, "ERROR: link down\n", 0},
        {HandWritten, false, ke::Component::FatalError, "FATAL ERROR: link down\n", 128 + SIGABRT},
        {Generated, true, KelvorComponent::Info, "handler 1 link down\n", 0},
        {Generated, true, KelvorComponent::Warning, "handler 0 link down\n", 0},
        {Generated, true, KelvorComponent::Error, "handler -1 link down\n", 0},
        {Generated, true, KelvorComponent::FatalError, "handler -2 link down\n", 0},
        {Generated, false, KelvorComponent::Info, "INFO: link down\n", 0},
        {Generated, false, KelvorComponent::Warning, "WARNING: link down\n", 0},
        {Generated, false, KelvorComponent::Error, "ERROR: link down\n", 0},
        {Generated, false, KelvorComponent::FatalError, "FATAL ERROR: link down\n", 128 + SIGABRT},
    };
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(std::string(row.child == HandWritten ? "hand-written" : "generated") +
                     (row.environment ? ", environment" : ", no environment") + ", severity " +
                     std::to_string(row.severity));
        // Each row gets a process of its own, so an abort in one leaves the remaining rows to run.
        const ChildOutcome outcome =
            runInChildProcess([&] { sendFromChildOfGeneratedParent(row.child, row.environment, row.severity); });
        EXPECT_EQ(outcome.output, row.output);
        EXPECT_EQ(outcome.status, row.status);
    }
}

// ---- configuration errors ----

TEST(KelvorComponent, MTDomainProblemIsOneQueuedErrorAndMakesResetFatal)
{
    // The tool configuration refers to a parameter that does not exist, so the substitution fails
    // although the domain text itself can be read.
    const KelvorComponent::PropertyEntry properties[] = {
        {"mtdomains", "dom(a)", 0}, {"mtdomains_tool_config", "tool($nosuch)", 0}, {nullptr, nullptr, 0}};
    Device top("top", nullptr, ke::Params(), properties);
    const KelvorComponent::ChildEntry children[] = {{"kid", &getDeviceFactory, nullptr}, {}};
    top.createChildren(children);
    // The problem is noticed before any phase has run. It is stored as a flag and as a single
    // waiting error, and reset later asks for the flag.
    EXPECT_TRUE(top.hasPriorErrors());
    ASSERT_EQ(top.getQueuedMessages().size(), 1u);
    EXPECT_EQ(top.getQueuedMessages()[0].severity, KelvorComponent::Error);
    // The caret is indented by 10. The quoted line has 4 blanks, 5 characters of "tool(" and then
    // the dollar sign, so the caret stands under the "n", where the unknown name begins.
    EXPECT_EQ(top.getQueuedMessages()[0].text,
              "top: Couldn't substitute parameters into mtdomains_tool_config:-\n"
              "    tool($nosuch)\n"
              "          ^--- HERE\n");

    Environment env(top);
    env.port.init();
    // Init delivers the waiting error, and still only one, so neither createChildren nor init
    // reported the problem again.
    ASSERT_EQ(env.messages.size(), 1u);
    journal.clear();
    env.port.reset(0);  // after init the fatal message goes to the handler and the reset goes on
    EXPECT_EQ(env.messages.back(), Message("Shutting down due to prior errors.", -2));
    EXPECT_EQ(journal, (std::vector<std::string>{"reset top 0", "reset kid 0"}));

    Device clean("clean");
    EXPECT_FALSE(clean.hasPriorErrors());
    EXPECT_TRUE(clean.getQueuedMessages().empty());
}

TEST(KelvorComponentDeathTest, ResetBeforeInitWithPriorErrorsAborts)
{
    // Lacks the parentheses that "dom(a)" has in the test above, so the domain text itself cannot
    // be parsed.
    const KelvorComponent::PropertyEntry properties[] = {{"mtdomains", "dom", 0}, {nullptr, nullptr, 0}};
    // Before init and without a handler, the fatal message prints the queue and aborts. The
    // pattern between the two lines skips the details of the parse error, including its line
    // breaks.
    EXPECT_EXIT(
        {
            Device device("top:d", nullptr, ke::Params(), properties);
            dup2(2, 1);
            device.getControlPort().reset(0);
        },
        testing::KilledBySignal(SIGABRT),
        "ERROR: top.d: Having difficulty parsing the mtdomains property:-\n(.|\n)*"
        "FATAL ERROR: Shutting down due to prior errors.\n");
}

// ---- phases ----

class KelvorComposition : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the children are made, because the factory counts of exactly this
        // setup are compared later.
        journal.clear();
        Factory<Device>::made = Factory<Device>::released = 0;
        Factory<Plain>::made = Factory<Plain>::released = 0;
        // The part before the dot names the child. The child b is given a "mode" here that its row
        // then overrides.
        params["a.speed"] = "1";
        params["b.speed"] = "2";
        params["b.mode"] = "user";
        top.reset(new Device("top", nullptr, params));
        // Static, so the row's pointer to these values remains valid after SetUp returns.
        static const ke::ChildValue bValues[] = {ke::fixedText("mode", "fixed"), ke::endOfValues()};
        // The child plain stands between the two devices to show that an unbound child is passed
        // over without ending the walk. The fourth column holds values that replace the user's
        // parameters for that child.
        const KelvorComponent::ChildEntry children[] = {{"a", &getDeviceFactory, nullptr, nullptr},
                                                        {"plain", &getPlainFactory, nullptr, nullptr},
                                                        {"b", &getDeviceFactory, nullptr, bValues},
                                                        {}};
        top->createChildren(children);
        env.reset(new Environment(*top));
    }

    // Only for the Device children. The cast is not checked, so "plain" must not be asked for
    // here.
    Device& child(const char* name) { return static_cast<Device&>(*top->findChild(name)); }

    ke::Params params;
    std::unique_ptr<Device> top;
    std::unique_ptr<Environment> env;
};

TEST_F(KelvorComposition, ChildrenGetTheirParametersWithTheSettingsOverThem)
{
    EXPECT_EQ(child("a").getParameters().find("speed"), "1");
    EXPECT_EQ(child("b").getParameters().find("speed"), "2");
    EXPECT_EQ(child("b").getParameters().find("mode"), "fixed");  // the user's value is replaced
    // One factory per accessor, released when the children are made.
    EXPECT_EQ(Factory<Device>::made, 1);
    EXPECT_EQ(Factory<Device>::released, 1);
    EXPECT_EQ(Factory<Plain>::released, 1);

    ke::Params configuration;
    // Names only b, so a is configured with an empty set rather than with the parameters of its
    // construction.
    configuration["b.speed"] = "9";
    env->port.configure(configuration);
    EXPECT_EQ(child("b").configured.find("speed"), "9");
    EXPECT_TRUE(child("a").configured.empty());
}

TEST_F(KelvorComposition, PhasesReachTheChildrenInOrderAndSkipUnboundOnes)
{
    // Waits in the child until init comes down the tree, and then reaches the handler that is
    // bound at the top.
    child("b").message("queued in b", KelvorComponent::Warning);
    env->port.init();
    env->port.interconnect();
    env->port.loadApplicationFile("app.axf");
    env->port.terminate();
    // Each phase runs through the whole tree before the next begins, and the parent comes first
    // even at terminate. The child plain appears nowhere, since it binds no phase.
    const std::vector<std::string> expected = {
        "init top", "init a", "init b", "interconnect top", "interconnect a", "interconnect b",
        "load top app.axf", "load a app.axf", "load b app.axf", "terminate top", "terminate a", "terminate b"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(env->messages, (std::vector<Message>{{"queued in b", 0}}));
}

TEST_F(KelvorComposition, ChildrenAddedDirectlyAreDrivenAndRemovedOnesAreNot)
{
    // Made without a factory row, but driven like the others, after the children that were there
    // before it.
    top->addSubcomponent(new Device("top:extra"));
    env->port.init();
    EXPECT_EQ(journal, (std::vector<std::string>{"init top", "init a", "init b", "init extra"}));

    // Takes charge of the component that is about to leave the tree. Removal does not delete it,
    // so the test has to.
    std::unique_ptr<ke::ComponentBase> removed(top->findChild("a"));
    top->removeSubcomponent(removed.get());
    EXPECT_EQ(top->findChild("a"), nullptr);
    journal.clear();
    env->port.interconnect();
    EXPECT_EQ(journal, (std::vector<std::string>{"interconnect top", "interconnect b", "interconnect extra"}));
}

TEST_F(KelvorComposition, ResetBeforeInitKeepsTheQueueAndResetsTheChildren)
{
    // Writes deliveries into the journal beside the phases, so a message sent out too early would
    // show up in the comparison below.
    struct Listener {
        void onMessage(const std::string& text, int) { journal.push_back("message " + text); }
    } listener;
    env->port.message.bind<&Listener::onMessage>(&listener);
    top->message("one", KelvorComponent::Info);
    top->message("two", KelvorComponent::Info);
    // There are no prior errors, so this reset sends no fatal message that would force the queue
    // out.
    top->getControlPort().reset(1);  // before init: nothing delivered
    EXPECT_EQ(journal, (std::vector<std::string>{"reset top 1", "reset a 1", "reset b 1"}));
    EXPECT_EQ(top->getQueuedMessages().size(), 2u);
}

TEST_F(KelvorComposition, DebugObjectsAreReleasedOnceAtTerminate)
{
    // Static because a local class cannot use the automatic variables of the function around it.
    static int deleted;
    deleted = 0; // also when the binary runs the case again
    struct Adaptor : ke::TUVOBase {
        Adaptor() : ke::TUVOBase("top", nullptr) {}
        ~Adaptor() override { ++deleted; }
        eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
        eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*) override { return 0; }
    };
    // Passes the adaptor to the component, which deletes it at terminate. The second terminate
    // finds a null pointer, and the count stays at 1.
    top->setDebugAdaptor(new Adaptor());
    env->port.terminate();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(top->getDebugAdaptor(), nullptr);
    env->port.terminate();
    EXPECT_EQ(deleted, 1);
}

TEST_F(KelvorComposition, PopulateTUVOMapReachesEveryChild)
{
    struct Interface : eslapi::CAInterface {
        eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return this; }
    } ia, ib;
    // The hand-written child answers its own interface; a generated one's
    // own entry is its debug adaptor (none here), beside what it filed.
    static_cast<Plain*>(top->findChild("plain"))->addTUVOInterface("", &ia);
    // Filed under the child's path, so "regs" becomes "top.b.regs". An empty name adds nothing to
    // the path, which is why the interface of plain appears as "top.plain".
    child("b").addTUVOInterface("regs", &ib);
    ke::ComponentWithPorts::TUVOMap map;
    env->port.populateTUVOMap(map, "");
    const ke::ComponentWithPorts::TUVOMap expected = {
        {"top", nullptr}, {"top.a", nullptr}, {"top.b", nullptr}, {"top.b.regs", &ib}, {"top.plain", &ia}};
    EXPECT_EQ(map, expected);

    Device alone("alone");
    ke::ComponentWithPorts::TUVOMap none;
    // Covers the children only. A component without children adds nothing, not even its own entry.
    alone.populateChildrenTUVOMap(none, "x.");
    EXPECT_TRUE(none.empty());
}

TEST_F(KelvorComposition, AfterTerminateTheMapHandsOutNothing)
{
    struct Interface : eslapi::CAInterface {
        eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return this; }
    } own, ia;
    // Gives the parent and one child an interface to hand out, so that an empty answer after
    // terminate is due to terminate and not to a lack of entries.
    top->addTUVOInterface("", &own);
    child("a").addTUVOInterface("", &ia);
    top->setDebugAdaptor(new ke::TUVOBase("top", nullptr));
    env->port.terminate();

    // Already holds an entry, to show that the call neither adds to the caller's map nor clears
    // it.
    ke::ComponentWithPorts::TUVOMap map = {{"held", &own}};
    env->port.populateTUVOMap(map, "sys.");
    const ke::ComponentWithPorts::TUVOMap unchanged = {{"held", &own}};
    EXPECT_EQ(map, unchanged);
    ke::ComponentWithPorts::TUVOMap fromChild;
    child("a").populateTUVOMap(fromChild, "");
    EXPECT_TRUE(fromChild.empty());
    // The adaptor is gone too: steering does nothing and nothing runs.
    EXPECT_FALSE(top->isSimulationRunning());
    // No adaptor is left to pass these calls on to; the test is that they return.
    top->haltSimulation();
    top->runSimulation();
    top->resetSimulation(0);
}

TEST_F(KelvorComposition, DefaultSerializationReportsAnError)
{
    env->port.init();
    // Sent after init, so the error from the default implementation goes straight to the handler.
    env->port.serializeState("state", nullptr);
    EXPECT_EQ(env->messages,
              (std::vector<Message>{{"top : component needs serialization, but it hasn't been implemented yet!\n", -1}}));
}

TEST_F(KelvorComposition, LoadedApplicationsAreRecordedForDebuggers)
{
    ke::TUVOProtocol debugger;
    debugger.connect(top->getDebugProtocolPort());
    // Goes through the same load phase as a call from the environment, so the file also reaches
    // the children, as the journal shows.
    debugger.LoadApplicationFile("b.axf");
    debugger.LoadApplicationFile("a.axf");
    debugger.LoadApplicationFile("b.axf");
    // The old entry must be gone afterwards, so the answer replaces the caller's map. "b.axf" was
    // loaded twice and is listed once, with an empty command line.
    std::map<std::string, std::string> applications = {{"stale", "x"}};
    debugger.GetApplicationsAndCommandLineParams(applications);
    EXPECT_EQ(applications, (std::map<std::string, std::string>{{"a.axf", ""}, {"b.axf", ""}}));
    EXPECT_EQ(journal.front(), "load top b.axf");
    EXPECT_EQ(journal[1], "load a b.axf");
}

// ---- ports and wiring ----

class Wired : public KelvorComponent {
public:
    Wired(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        // Each element of the array answers a number of its own, 10 or 11, so a call through a
        // wire shows which element it has reached.
        in[0].value.bind<&Wired::valueOf0>(this);
        in[1].value.bind<&Wired::valueOf1>(this);
        // The empty entry ends the table. The array helpers are given the arrays themselves and
        // publish every element as a port.
        const PortEntry ports[] = {masterPort("single", single), slavePortArray("in", in),
                                   masterPortArray("out", out), {}};
        publishPorts(ports);
    }
    int valueOf0() { return 10; }
    int valueOf1() { return 11; }

    testports::ValuePort single;
    testports::ValuePort in[2];
    testports::ValuePort out[2];
};

ke::ComponentFactory* getWiredFactory() { return new Factory<Wired>(); }

TEST(KelvorComponent, PortTablePublishesPortsAndArrayElements)
{
    Wired wired("top:w", nullptr, ke::Params());
    EXPECT_EQ(wired.findPort("single"), &wired.single);
    EXPECT_EQ(wired.findPortArrayElement("in", 1), &wired.in[1]);
    EXPECT_EQ(wired.lookupPort("out[0]"), &wired.out[0]);
    // An array's name alone is not a port; the lookup needs an index in brackets, as in "out[0]".
    EXPECT_EQ(wired.lookupPort("in"), nullptr);
    EXPECT_EQ(wired.in[1].getName(), "in[1]");
    // One single port, two inputs, two outputs and "$control" make 6.
    EXPECT_EQ(wired.getPorts().size(), 6u);  // with "$control"
}

TEST(KelvorComponent, WiringTableConnectsChildPortsByName)
{
    Device top("top");
    const KelvorComponent::ChildEntry children[] = {{"src", &getWiredFactory, nullptr},
                                                    {"dst", &getWiredFactory, nullptr}, {}};
    top.createChildren(children);
    // The count of 2 starts at the given indices and advances both sides together: out[0] goes to
    // in[0] and out[1] to in[1].
    const KelvorComponent::Connection wiring[] = {{"src.out[0]", "dst.in[0]", 2}, {nullptr, nullptr, 0}};
    top.wirePorts(wiring);
    Wired& src = static_cast<Wired&>(*top.findChild("src"));
    EXPECT_EQ(src.out[0].value(), 10);
    EXPECT_EQ(src.out[1].value(), 11);

    // A name that leads to no child and an index that is not a number are errors in the table
    // itself, and both throw.
    const KelvorComponent::Connection unknownChild[] = {{"nobody.out[0]", "dst.in[0]", 1}, {nullptr, nullptr, 0}};
    EXPECT_THROW(top.wirePorts(unknownChild), std::invalid_argument);
    const KelvorComponent::Connection malformed[] = {{"src.out[x]", "dst.in[0]", 1}, {nullptr, nullptr, 0}};
    EXPECT_THROW(top.wirePorts(malformed), std::invalid_argument);

    // A missing port is reported by the lookup and connects nothing.
    testing::internal::CaptureStdout();
    // The child exists and only its port does not. That is printed instead of thrown, and the
    // source side stays unbound.
    const KelvorComponent::Connection missing[] = {{"src.single", "dst.nothing", 1}, {nullptr, nullptr, 0}};
    top.wirePorts(missing);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("findPort() failed for 'nothing' in top.dst"),
              std::string::npos);
    EXPECT_TRUE(src.single.value.isUnbound());
}

// ---- environment and debug hooks ----

class Engine : public ke::Component {
public:
    explicit Engine(eslapi::CAInterface* global) : ke::Component("engine", nullptr), global_(global)
    {
        // Answers the request for the global interface with the pointer given at construction,
        // which may be null.
        simExec.getGlobalInterface.bind<&Engine::getGlobal>(this);
        publishSlavePort("simExec", &simExec);
    }
    eslapi::CAInterface* getGlobal() { return global_; }

    ke::SimExecutionControlProtocolKelvor simExec;

private:
    eslapi::CAInterface* global_;
};

TEST(KelvorComponent, EnvironmentLookupsThroughTheContext)
{
    fakeenv::Environment env;
    Device device("top:d", &env.context);
    EXPECT_EQ(device.getSimulationContext(), &env.context);
    EXPECT_EQ(device.getSchedulerInterface(), nullptr);
    testing::internal::CaptureStdout();
    // The constructor does not look the scheduler up, so the pointer is null until this call. A
    // component without a context keeps the null and reports nothing.
    device.obtainSchedulerInterface();
    EXPECT_EQ(device.getSchedulerInterface(), &env.scheduler);
    Device orphan("top:o");
    orphan.obtainSchedulerInterface();
    EXPECT_EQ(orphan.getSchedulerInterface(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // silent either way

    // The cast pointer only serves as an address to compare; nothing is ever called through it.
    struct Nerio : ke::CANerioInterface {
        eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return this; }
        nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface() override
        {
            return reinterpret_cast<nerio::r0main::NerioConnectionInterface*>(this);
        }
    } nerio;
    EXPECT_EQ(KelvorComponent::getNerioConnectionInterface(&env.context), nullptr);
    EXPECT_EQ(KelvorComponent::getNerioConnectionInterface(nullptr), nullptr);
    // The lookup goes by this name in the global interface. Before the entry exists the answer is
    // null, as it is for a null context.
    env.global.interfaces["ke.CANerioInterface"] = &nerio;
    EXPECT_EQ(KelvorComponent::getNerioConnectionInterface(&env.context),
              reinterpret_cast<nerio::r0main::NerioConnectionInterface*>(&nerio));

    EXPECT_EQ(device.getGlobalInterfaceFromEngine(), nullptr);  // no engine yet
    Engine engine(&env.global);
    // From here the context leads to an engine whose port answers. Until then the device gives
    // null instead of failing.
    env.context.engine = &engine;
    EXPECT_EQ(device.getGlobalInterfaceFromEngine(), &env.global);
}

TEST(KelvorComponent, NerioInstanceIsDestroyedWithTheComponentOrWhenReplaced)
{
    static std::vector<void*> destroyed;
    destroyed.clear(); // also when the binary runs the case again
    // Has no capture, since the list is static, so it can be passed where a plain function pointer
    // is wanted.
    auto destroy = [](nerio::r0main::NerioInstance* instance) { destroyed.push_back(instance); };
    int first = 0;
    int second = 0;
    {
        Device device("top:d");
        device.setNerioInstance(reinterpret_cast<nerio::r0main::NerioInstance*>(&first), destroy);
        // Replacing destroys the earlier instance at once. The second one lasts until the device
        // goes out of scope.
        device.setNerioInstance(reinterpret_cast<nerio::r0main::NerioInstance*>(&second), destroy);
        EXPECT_EQ(destroyed, (std::vector<void*>{&first}));
        EXPECT_EQ(device.getNerioInstance(), reinterpret_cast<nerio::r0main::NerioInstance*>(&second));
    }
    EXPECT_EQ(destroyed, (std::vector<void*>{&first, &second}));
}

TEST(KelvorComponent, DebugAdaptorServesTUVOAndTraceSources)
{
    // Lives on the stack and is declared before the device, so it outlives it. The component must
    // not be left holding it, as the last line of the test sees to.
    ke::TUVOBase adaptor("top:d", nullptr);
    Device device("top:d");
    EXPECT_EQ(device.getTUVO(), nullptr);
    device.setDebugAdaptor(&adaptor);
    // The reduced view of the debug object.
    ASSERT_NE(device.getTUVO(), nullptr);
    EXPECT_EQ(device.getTUVO(), adaptor.ObtainInterface("eslapi.STUVO2", 0, nullptr));
    // The plain debug object does not implement execution control, so the call gets through and is
    // answered with a status.
    EXPECT_EQ(device.getTUVO()->TUVOExecContinue(), eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED);
    device.registerTraceSource(new ke::EventSourceBase("SOURCE", "a trace source"));
    EXPECT_EQ(adaptor.getComponentTrace().getTraceSourceCount(), 1u);
    ke::EventSourceBase* source = adaptor.getComponentTrace().getTraceSourceByName("SOURCE");
    ASSERT_NE(source, nullptr);
    // The prefix is the adaptor's name with its colon, not the component's dotted hierarchical
    // name.
    EXPECT_EQ(source->getFullName(), "top:d.SOURCE");
    // Takes the adaptor out again without deleting it, which the stack object requires.
    device.setDebugAdaptor(nullptr);
}

TEST(KelvorComponent, DebugProtocolNotificationsOnlyWhenBound)
{
    Device device("top:d");
    device.simShutdown();  // nothing bound: nothing happens, nothing is printed
    device.tuvoRefresh(3);

    struct DebugObject {
        void shutdown() { journal.push_back("shutdown"); }
        void refresh(uint32_t reason) { journal.push_back("refresh " + std::to_string(reason)); }
    } debugObject;
    ke::TUVOProtocol port;
    port.simShutdown.bind<&DebugObject::shutdown>(&debugObject);
    port.tuvoRefresh.bind<&DebugObject::refresh>(&debugObject);
    journal.clear();
    // The same two calls that had no effect above now reach the bound object, so they are passed
    // on only through a connection.
    port.connect(device.getDebugProtocolPort());
    device.simShutdown();
    device.tuvoRefresh(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"shutdown", "refresh 3"}));
}

class DescribedFactory : public Factory<Device> {
public:
    DescribedFactory()
    {
        // The array is static and shared by all objects of this class, so each construction clears
        // it before writing the names.
        infos[0] = eslapi::TUVOParameterInfo_t();
        infos[1] = eslapi::TUVOParameterInfo_t();
        std::strcpy(infos[0].name, "diagnostics");
        std::strcpy(infos[1].name, "size");
        ke::InstanceInfo own;
        own.parameterCount = 2;
        own.parameters = infos;
        addInstanceInfo(own, "");
        ke::InstanceInfo child;
        // The entry for the child describes only the first parameter. Were it taken by mistake,
        // the test below would find 1 description instead of 2.
        child.parameterCount = 1;
        child.parameters = infos;
        addInstanceInfo(child, "kid");
    }
    static eslapi::TUVOParameterInfo_t infos[2];
};
eslapi::TUVOParameterInfo_t DescribedFactory::infos[2];

ke::ComponentFactory* getDescribedFactory() { return new DescribedFactory(); }

TEST(KelvorComponent, ParameterDescriptionsComeFromTheOwnFactoryEntry)
{
    // The derived factory inherits release and so counts into the counter of Factory<Device>,
    // which other tests have used as well.
    Factory<Device>::released = 0;
    Device device("top:d");
    device.takeParameterDescriptions(&getDescribedFactory);
    ASSERT_EQ(device.getParameterDescriptions().size(), 2u);
    EXPECT_STREQ(device.getParameterDescriptions()[0].name, "diagnostics");
    EXPECT_STREQ(device.getParameterDescriptions()[1].name, "size");
    // The descriptions are read from a factory made for this one call, and that factory is
    // released again afterwards.
    EXPECT_EQ(Factory<Device>::released, 1);
}

TEST(KelvorComponent, ExtendedTargetFeaturesAndPriorErrors)
{
    Device device("top:d");
    // The texts are joined as they are, without a separator, so each piece must bring its own
    // semicolon.
    device.appendExtendedTargetFeatures("a;");
    device.appendExtendedTargetFeatures("b;");
    EXPECT_EQ(device.getExtendedTargetFeatures(), "a;b;");
    device.setPriorErrors();
    EXPECT_TRUE(device.hasPriorErrors());
}

} // namespace
