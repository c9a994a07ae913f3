// The control phases and queries of a generated component as one table:
// each case drives a small composition (top with the children a, an
// unbound gap and b) and compares what happened, in order.
#include "framework/kelvor/kelvor_component.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/component_with_ports.h"
#include "framework/debug/tuvo_protocol.h"
#include "framework/instance_info.h"
#include "framework/ke_control_protocol.h"

namespace {

// Shared by all parts and by the rig, so entries from different components fall into one sequence
// whose order can be compared.
std::vector<std::string> journal;

// Each phase logs first and then passes the call on to its children, which puts a parent's entry
// before those of its children.
class Part : public KelvorComponent {
public:
    Part(const char* name, ke::SimulationContext* context, const ke::Params& params,
         const PropertyEntry* properties = nullptr)
        : KelvorComponent(name, context, params, properties)
    {
    }
    using KelvorComponent::createChildren;
    using KelvorComponent::getControlPort;

protected:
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
    // Does not pass anything on. Each child clears its own resources when its reset arrives, so
    // "clear a" comes after "reset top" and not next to "clear top".
    void resetResources() override { journal.push_back("clear " + getName()); }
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
};

// A child whose "$control" binds nothing.
class Gap : public ke::ComponentWithPorts {
public:
    explicit Gap(const std::string& name) : ke::ComponentWithPorts(name) { publishSlavePort("$control", &control); }
    // Withdraws the port while control still exists. Members are destroyed before the base class,
    // which would otherwise be left with a pointer to a dead object.
    ~Gap() override { unpublishPort("$control"); }
    ke::KEControlProtocol control;
};

template <class T>
class Factory : public ke::ComponentFactory {
public:
    void release() override { delete this; }
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override
    {
        // Has to be if constexpr: Gap has no constructor with three arguments, so the other branch
        // would not compile for it. The name is cut after the last colon; without a colon, npos +
        // 1 is 0 and the whole name is kept.
        if constexpr (std::is_same<T, Gap>::value)
            return new Gap(name.substr(name.rfind(':') + 1));
        else
            return new T(name.c_str(), context, params);
    }
    uint32_t getInstanceInfoCount() override { return 0; }
    const ke::InstanceInfo* getInstanceInfo(const std::string&) override { return nullptr; }
    const ke::InstanceInfo* getInstanceInfo(uint32_t) override { return nullptr; }
};
ke::ComponentFactory* partFactory() { return new Factory<Part>(); }
ke::ComponentFactory* gapFactory() { return new Factory<Gap>(); }

// "empty" exists with an empty value, so that finding it can be told apart from not finding a
// name. The null entry ends the list.
const KelvorComponent::PropertyEntry properties[] = {{"colour", "red", 0}, {"empty", "", 0}, {nullptr, nullptr, 0}};

// The composition with the export layer's side of its "$control" and the
// debug object's side of its debug-protocol port.
struct Rig {
    Rig() : top("sys:top", nullptr, ke::Params(), properties)
    {
        const KelvorComponent::ChildEntry children[] = {
            {"a", &partFactory, nullptr}, {"gap", &gapFactory, nullptr}, {"b", &partFactory, nullptr}, {}};
        // The gap sits between the two parts, so an entry for b proves that a phase went past the
        // unbound child and did not stop there.
        top.createChildren(children);
        environment.message.bind<&Rig::onMessage>(this);
        environment.connect(top.getControlPort());
        debugger.connect(top.getDebugProtocolPort());
    }
    void onMessage(const std::string& text, int severity)
    {
        journal.push_back("message " + text + " " + std::to_string(severity));
    }
    void note(const std::string& what, const std::string& answer) { journal.push_back(what + " '" + answer + "'"); }
    void noteApplications()
    {
        // Starts with an entry that no case expects, which shows that the query replaces the
        // contents of the map instead of adding to them.
        std::map<std::string, std::string> applications = {{"stale", "x"}};
        debugger.GetApplicationsAndCommandLineParams(applications);
        for (const auto& entry : applications)
            journal.push_back("application " + entry.first + " '" + entry.second + "'");
    }

    // Declared first and so destroyed last, after the two protocol objects connected to its ports.
    Part top;
    ke::KEControlProtocol environment;
    ke::TUVOProtocol debugger;
};

struct PhaseCase {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything and work only through the
    // rig and the global journal.
    void (*drive)(Rig& rig);
    std::vector<std::string> expected;
};

const PhaseCase phaseCases[] = {
    {"reset before init delivers nothing",
     [](Rig& rig) {
         // Queued before init and absent from the expected log: a reset alone does not deliver
         // messages.
         rig.top.message("queued", KelvorComponent::Info);
         rig.environment.reset(0);
     },
     {"clear top", "reset top 0", "clear a", "reset a 0", "clear b", "reset b 0"}},
    {"after init the messages reach the handler before the first child's reset",
     [](Rig& rig) {
         rig.environment.init();
         // Drops the entries of the init phase, so that the expected log holds only what the reset
         // causes.
         journal.clear();
         rig.top.message("one", KelvorComponent::Info);
         rig.top.message("two", KelvorComponent::Warning);
         rig.environment.reset(0);
     },
     {"message one 1", "message two 0", "clear top", "reset top 0", "clear a", "reset a 0", "clear b", "reset b 0"}},
    {"init delivers what was queued, then reaches the bound children",
     [](Rig& rig) {
         // The message comes before "init top", so the queue is emptied before the component's own
         // init step. The severities seen in these cases are 1 for info, 0 for warning, -1 for
         // error and -2 for fatal.
         rig.top.message("early", KelvorComponent::Error);
         rig.environment.init();
     },
     {"message early -1", "init top", "init a", "init b"}},
    {"prior errors after init are reported fatal and the reset goes on",
     [](Rig& rig) {
         // The errors are noted before init but reported by the reset. The fatal message does not
         // end the phase: all bound parts are still reset after it.
         rig.top.setPriorErrors();
         rig.environment.init();
         journal.clear();
         rig.environment.reset(0);
     },
     {"message Shutting down due to prior errors. -2", "clear top", "reset top 0", "clear a", "reset a 0", "clear b",
      "reset b 0"}},
    {"reset level 2 reaches every bound child",
     [](Rig& rig) { rig.environment.reset(2); },
     {"clear top", "reset top 2", "clear a", "reset a 2", "clear b", "reset b 2"}},
    {"an unbound interconnect is skipped and later children are reached",
     [](Rig& rig) { rig.environment.interconnect(); },
     {"interconnect top", "interconnect a", "interconnect b"}},
    {"loadApplicationFile reaches the bound children in order",
     [](Rig& rig) { rig.environment.loadApplicationFile("app.axf"); },
     {"load top app.axf", "load a app.axf", "load b app.axf"}},
    {"LoadApplicationFile twice keeps one entry with an empty text",
     [](Rig& rig) {
         // The file is passed to the parts both times, while the list of applications keeps one
         // entry for it.
         rig.debugger.LoadApplicationFile("app.axf");
         rig.debugger.LoadApplicationFile("app.axf");
         rig.noteApplications();
     },
     {"load top app.axf", "load a app.axf", "load b app.axf", "load top app.axf", "load a app.axf", "load b app.axf",
      "application app.axf ''"}},
    {"the applications come back in sorted order",
     [](Rig& rig) {
         rig.debugger.LoadApplicationFile("b");
         rig.debugger.LoadApplicationFile("a");
         journal.clear();
         rig.noteApplications();
     },
     {"application a ''", "application b ''"}},
    {"GetProperty answers 1 and nothing for a missing name, 0 and the value otherwise",
     [](Rig& rig) {
         for (const char* key : {"missing", "colour", "empty"}) {
             // The old text must be gone even when the name is not found, so a caller cannot take
             // a leftover for the answer.
             std::string value = "stale";
             const eslapi::TUVOReturn_t answer = rig.debugger.GetProperty(key, value);
             rig.note(std::string(key) + " " + std::to_string(answer), value);
         }
         rig.note("getProperty colour", rig.environment.getProperty("colour"));
         // This form returns only the text, so a name that is not found looks the same as an empty
         // value. The debugger's form above tells them apart by its return value, 1 or 0.
         rig.note("getProperty missing", rig.environment.getProperty("missing"));
     },
     {"missing 1 ''", "colour 0 'red'", "empty 0 ''", "getProperty colour 'red'", "getProperty missing ''"}},
    {"bypass and callSimEngine answer nothing",
     [](Rig& rig) {
         rig.note("bypass", rig.environment.bypass("anything"));
         // A master behaviour: the component's own calls reach its binding.
         rig.note("callSimEngine", rig.top.getControlPort().callSimEngine("anything"));
     },
     {"bypass ''", "callSimEngine ''"}},
};

TEST(Phases, EachCaseGivesItsOrderLog)
{
    for (const PhaseCase& c : phaseCases) {
        SCOPED_TRACE(c.name);
        // Cleared before each rig is built, so that no case sees entries from the one before.
        journal.clear();
        Rig rig;
        // Starts after the rig is built, so the capture covers what the case itself reports on
        // stderr.
        testing::internal::CaptureStderr();
        c.drive(rig);
        const std::string reports = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.expected, journal);
        // No phase reaches the unbound child's missing behaviours.
        EXPECT_EQ(std::string::npos, reports.find("undefined behaviour")) << reports;
    }
}

} // namespace
