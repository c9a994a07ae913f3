#include "framework/obtain_scheduler_interface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_environment.h"
#include "framework/component_with_scheduler_access.h"

namespace {

const char* const caller = "Component__X::behavior init";

// Each case breaks the chain at one step; the first broken step names the reason.
struct LookupCase {
    const char* broken;
    std::function<ke::SimulationContext*(fakeenv::Environment&)> arrange;
    const char* reason;
};

const LookupCase lookupCases[] = {
    {"no context", [](fakeenv::Environment&) -> ke::SimulationContext* { return nullptr; },
     "simulation context may not be NULL!"},
    {"no global interface",
     [](fakeenv::Environment& env) -> ke::SimulationContext* {
         env.context.global = nullptr;
         return &env.context;
     },
     "global interface registry not available!"},
    {"no component registry",
     [](fakeenv::Environment& env) -> ke::SimulationContext* {
         env.global.interfaces.clear();
         return &env.context;
     },
     "global component registry not available!"},
    {"no scheduler component",
     [](fakeenv::Environment& env) -> ke::SimulationContext* {
         env.registry.components.clear();
         return &env.context;
     },
     "global 'scheduler' component not available!"},
    {"scheduler below revision 1",
     [](fakeenv::Environment& env) -> ke::SimulationContext* {
         env.scheduler.offeredRevision = 0;
         return &env.context;
     },
     "SchedulerInterfaceForComponents not available!"},
};

TEST(ObtainSchedulerInterface, TheFirstFailingStepIsReportedAndGivesNull)
{
    for (const LookupCase& c : lookupCases) {
        fakeenv::Environment env;
        ke::SimulationContext* context = c.arrange(env);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ke::obtainSchedulerInterface(context, caller, "top.uart0"), nullptr) << c.broken;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Fatal internal error: Component__X::behavior init(instance=top.uart0): ") +
                      c.reason + "\n")
            << c.broken;
        // The silent form fails the same way without a word.
        testing::internal::CaptureStdout();
        EXPECT_EQ(ke::findSchedulerInterface(context), nullptr) << c.broken;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.broken;
    }
}

TEST(ObtainSchedulerInterface, CompleteChainAnswersTheSchedulerSilently)
{
    fakeenv::Environment env;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ke::obtainSchedulerInterface(&env.context, caller, "top"), &env.scheduler);
    EXPECT_EQ(ke::findSchedulerInterface(&env.context), &env.scheduler);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ComponentWithSchedulerAccess, NullContextIsReportedAndTheComponentIsStillBuilt)
{
    testing::internal::CaptureStdout();
    ke::ComponentWithSchedulerAccess component("top.board:clock", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Fatal internal error: ComponentWithSchedulerAccess::ComponentWithSchedulerAccess(instance=clock): "
              "simulation context may not be NULL!\n");
    EXPECT_EQ(component.getScheduler(), nullptr);
    EXPECT_EQ(component.getHierarchicalName(), "top.board.clock");
    EXPECT_NE(component.lookupPort("$control"), nullptr);
}

TEST(ComponentWithSchedulerAccess, KeepsTheSchedulerItFinds)
{
    fakeenv::Environment env;
    testing::internal::CaptureStdout();
    ke::ComponentWithSchedulerAccess component("top:timer", &env.context);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(component.getScheduler(), &env.scheduler);
}

} // namespace
