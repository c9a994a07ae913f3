// What the factories of the clock-tree and thread components describe, as
// one table: target record, own parameters, the entries of their children
// (instance paths, in order), and the common debug-table facts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/debug/product_version.h"
#include "framework/instance_info.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/board/component_clock_timer_thread64.h"
#include "gen/board/component_scheduler_thread.h"
#include "gen/board/component_scheduler_thread_event.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_clock_selector.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "tests/framework/fake_environment.h"

namespace {

using namespace IoT_Velmora_NMS;

// The text is compared whole with EXPECT_EQ, so each word and the space that ends each piece must
// match the factory's. It differs from kThread32 from its first sentence on ("ClockTimerThread64"
// against "ClockTimerThread(64)"), so the two cannot share one constant.
const char kThread64[] =
    "A ClockTimerThread64 is a drop-in replacement for ClockTimer64. The main difference to the ClockTimer "
    "component is that the ClockTimerThread runs the signal() callback from a proper scheduler thread. This mean "
    "that the signal() function may directly or indirectly invoke wait() functions to wait for time or events. "
    "This is not allowed for the ClockTimer component which does not use a thread. Components which issue bus "
    "transactions from within the timer signal() callback must use ClockTimerThread(64) rather than "
    "ClockTimer(64).";
const char kThread32[] =
    "A ClockTimerThread(64) is a drop-in replacement for a ClockTimer(64) component. The main difference to the "
    "ClockTimer component is that the ClockTimerThread runs the signal() callback from a proper scheduler thread. "
    "This mean that the signal() function may directly or indirectly invoke wait() functions to wait for time or "
    "events. This is not allowed for the ClockTimer component which does not use a thread. Components which issue "
    "bus transactions from within the timer signal() callback must use ClockTimerThread(64) rather than "
    "ClockTimer(64).";

// Gives twelve paths: "clkdivider", then "clkdiv0" to "clkdiv10". The prefix is put in front as it
// stands, so a nested selector has to pass its own dot: "clkSelect." gives "clkSelect.clkdiv0".
// The order counts, because the test compares whole vectors.
std::vector<std::string> selectorDividers(const std::string& prefix)
{
    std::vector<std::string> paths{prefix + "clkdivider"};
    for (int k = 0; k <= 10; ++k)
        paths.push_back(prefix + "clkdiv" + std::to_string(k));
    return paths;
}

// Concatenates the lists in the order given. SwitchedClockControl needs it because the twelve
// divider paths of its selector sit in the middle of its own children: 3 + 12 + 2 = 17 entries,
// with "clkGate" only after the last "clkSelect." path.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One expected description. The rows hold the accessor and not a factory, so a test obtains its
// own factory reference and releases it itself.
struct DescriptionCase {
    const char* type;
    ke::ComponentFactory* (*getFactory)();
    std::string version;
    std::string description;
    std::string category;
    // Bare names from the own entry, in the order the factory lists them; allParameters repeats
    // them first and then adds those of the children.
    std::vector<std::string> ownParameters;
    std::vector<std::string> childPaths; // the entries after the own one
    // Every parameter of the whole description, as "path.name".
    std::vector<std::string> allParameters;
};

const std::vector<DescriptionCase>& cases()
{
    // Declared ahead of the rows because they copy it while they are being built. Both statics are
    // made on the first call, which is also when productVersionText() is asked.
    static const std::string unreleased = "unreleased";
    static const std::vector<DescriptionCase> rows = {
        {"ClockSelector", &ClockSelector_GetFactory, unreleased, "ClockSignal Selector", "", {"diagnostics"},
         selectorDividers(""), {"diagnostics"}},
        {"ClockGate", &ClockGate_GetFactory, unreleased, "Clock gate for dis/enabling the clock", "", {"diagnostics"},
         {"divider"}, {"diagnostics", "divider.mul", "divider.div"}},
        {"SwitchedClockControl", &SwitchedClockControl_GetFactory, unreleased,
         "Clock control allows input selection, rate control and gating", "", {},
         joined({{"clkDiv1", "clkDiv2", "clkSelect"}, selectorDividers("clkSelect."), {"clkGate", "clkGate.divider"}}),
         {"clkSelect.diagnostics", "clkGate.diagnostics", "clkGate.divider.mul", "clkGate.divider.div"}},
        {"FrequencyProbe", &FrequencyProbe_GetFactory, unreleased, "Clock Frequency observer", "", {"diagnostics"},
         {}, {"diagnostics"}},
        {"SchedulerThread", &SchedulerThread_GetFactory, ke::productVersionText(),
         "A SchedulerThread instance represents a co-routine thread in the simulation.", "Scheduler", {}, {}, {}},
        {"SchedulerThreadEvent", &SchedulerThreadEvent_GetFactory, ke::productVersionText(),
         "A SchedulerThreadEvent instance is an auto-reset boolean condition variable other threads can wait on.",
         "Scheduler", {}, {}, {}},
        {"ClockTimerThread64", &ClockTimerThread64_GetFactory, ke::productVersionText(), kThread64, "Clocking", {},
         // The inner timer's built-in factory describes no entry.
         {"thread", "thread_event"}, {}},
        {"ClockTimerThread", &ClockTimerThread_GetFactory, ke::productVersionText(), kThread32, "Clocking", {},
         {"timer", "timer.thread", "timer.thread_event"}, {}},
    };
    return rows;
}

TEST(ClockDescriptions, TargetRecordsParametersAndChildEntries)
{
    for (const DescriptionCase& c : cases()) {
        SCOPED_TRACE(c.type);
        ke::ComponentFactory* factory = c.getFactory();
        ASSERT_NE(nullptr, factory);
        // The empty path selects the component's own entry; further down the same entry is reached
        // as index 0.
        const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
        ASSERT_NE(nullptr, own);
        EXPECT_STREQ(c.type, own->targetInfo->name);
        EXPECT_EQ(c.version, own->targetInfo->version);
        EXPECT_EQ(c.description, own->targetInfo->description);
        EXPECT_EQ(c.category, own->targetInfo->classification);
        std::vector<std::string> names;
        // Collects the names first, so that a missing, extra or reordered parameter shows up as
        // one difference between two whole lists.
        for (uint32_t p = 0; p < own->parameterCount; ++p)
            names.push_back(own->parameters[p].name);
        EXPECT_EQ(c.ownParameters, names);

        std::vector<std::string> paths;
        std::vector<std::string> all;
        // Walks the description by index. Entry 0 is the component itself and is left out of the
        // paths, yet its parameters still count towards the full list.
        for (uint32_t i = 0; i < factory->getInstanceInfoCount(); ++i) {
            const ke::InstanceInfo* entry = factory->getInstanceInfo(i);
            if (i > 0)
                paths.push_back(entry->instancePath);
            // An own parameter keeps its bare name and a child's gets the path in front. For
            // ClockGate this gives "diagnostics" from entry 0, then "divider.mul" and
            // "divider.div" from the entry "divider".
            for (uint32_t p = 0; p < entry->parameterCount; ++p)
                all.push_back(entry->instancePath.empty() ? std::string(entry->parameters[p].name)
                                                          : entry->instancePath + "." + entry->parameters[p].name);
        }
        EXPECT_EQ(c.childPaths, paths);
        EXPECT_EQ(c.allParameters, all);
        // The records read above were obtained through the factory, so it is released only once
        // the last of them has been compared.
        factory->release();
    }
}

TEST(ClockDescriptions, DiagnosticsIsTheOneIntegerParameterOfZeroToFour)
{
    // These are the three rows of the table whose own parameter list is not empty.
    for (ke::ComponentFactory* (*getFactory)() : {&ClockSelector_GetFactory, &ClockGate_GetFactory,
                                                   &FrequencyProbe_GetFactory}) {
        ke::ComponentFactory* factory = getFactory();
        const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
        // This has to be an ASSERT: with a count of zero there would be no element 0 to look at
        // below.
        ASSERT_EQ(1u, own->parameterCount);
        const eslapi::TUVOParameterInfo_t& d = own->parameters[0];
        EXPECT_EQ(0x10000000u, d.id);
        EXPECT_EQ(static_cast<uint32_t>(eslapi::TUVO_PARAM_INT), d.dataType);
        EXPECT_EQ(0, d.minValue);
        EXPECT_EQ(4, d.maxValue);
        EXPECT_EQ(0, d.defaultValue);
        // The default is held twice, as a number and as text, and the two have to agree.
        EXPECT_STREQ("0", d.defaultText);
        EXPECT_STREQ("Diagnostics", d.description);
        EXPECT_EQ(0u, d.runTimeFlag);
        factory->release();
    }
}

TEST(ClockDescriptions, ExtendedTargetFeaturesIdIsZeroAndUnknownParametersAreRefused)
{
    // Lives outside the loop because each component is given a pointer to its context; the
    // component of one round is destroyed at the end of that round, before the environment.
    fakeenv::Environment env;
    for (const DescriptionCase& c : cases()) {
        SCOPED_TRACE(c.type);
        ke::ComponentFactory* factory = c.getFactory();
        std::unique_ptr<ke::ComponentBase> component(
            factory->instantiate(std::string("top:") + c.type, &env.context, ke::Params()));
        // The component is used after this point, so it must not depend on the caller's factory
        // reference.
        factory->release();
        // Casting to a reference throws std::bad_cast for a component of another class, so no null
        // check follows.
        auto& kelvor = dynamic_cast<KelvorComponent&>(*component);
        EXPECT_EQ(0u, kelvor.extendedTargetFeaturesRegisterId());
        int64_t value = 0;
        ::testing::internal::CaptureStdout();
        // Id 5 belongs to none of these components. A refused read returns 1 and prints one line,
        // with the id as eight hex digits; the capture started just before keeps that line for the
        // comparison.
        EXPECT_EQ(1, kelvor.parameter_read_func(5, &value));
        EXPECT_EQ(std::string("error: Component__") + c.type +
                      "::parameter_read_func: undefined parameter id '0x00000005'\n",
                  ::testing::internal::GetCapturedStdout());
        // Looking up a name that the component lacks yields 0, so SwitchedClockControl answers 0
        // even though its children have a "diagnostics" of their own.
        EXPECT_EQ(c.ownParameters.empty() ? 0u : 0x10000000u, kelvor.parameterIdFromName("diagnostics"));
        EXPECT_EQ(0xFFFFFFFFu, kelvor.parameterIdFromName(""));
    }
}

} // namespace
