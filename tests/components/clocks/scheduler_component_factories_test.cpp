// The factories of the built-in scheduler components and of the divider.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "components/clocks/async_signal.h"
#include "components/clocks/clock_divider.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/clock_timer.h"
#include "components/clocks/clock_timer64.h"
#include "components/clocks/master_clock.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "tests/framework/fake_environment.h"

namespace {

struct FactoryRelease {
    void operator()(ke::ComponentFactory* f) const { f->release(); }
};
typedef std::unique_ptr<ke::ComponentFactory, FactoryRelease> FactoryPtr;

template <class T>
void expectBuilds(const char* port)
{
    fakeenv::Environment env;
    FactoryPtr factory(ke::SchedulerComponentFactory0_new<T>());
    EXPECT_EQ(0u, factory->getInstanceInfoCount());
    EXPECT_EQ(nullptr, factory->getInstanceInfo(0u));
    EXPECT_EQ(nullptr, factory->getInstanceInfo(std::string()));
    ke::Params ignored;
    ignored["mul"] = 5;
    std::unique_ptr<ke::ComponentBase> component(factory->instantiate("top:c", &env.context, ignored));
    auto* typed = dynamic_cast<T*>(component.get());
    ASSERT_NE(nullptr, typed);
    EXPECT_NE(nullptr, typed->findPort(port));
}

TEST(SchedulerComponentFactory0, BuildsEachComponentAndDescribesNothing)
{
    expectBuilds<ke::MasterClock>("clk_out");
    expectBuilds<ke::ClockTimer>("timer_control");
    expectBuilds<ke::ClockTimer64>("timer_callback");
    expectBuilds<ke::AsyncSignal>("async_control");
}

TEST(ClockDividerFactory, DescribesTheDividerAndItsParameters)
{
    FactoryPtr factory(ke::ClockDividerFactory_new());
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* entry = factory->getInstanceInfo(std::string());
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("ClockDivider", entry->targetInfo->name);
    EXPECT_STREQ("Peripheral", entry->targetInfo->classification);
    EXPECT_EQ(0, std::string(entry->targetInfo->description).find("A ClockDivider is a library component"));
    ASSERT_EQ(2u, entry->parameterCount);
    const char* names[] = {"mul", "div"};
    const char* descriptions[] = {
        "Clock Rate Multiplier. This parameter is not exposed via TUVO and can only be set in Ponto",
        "Clock Rate Divider. This parameter is not exposed via TUVO and can only be set in Ponto"};
    for (uint32_t i = 0; i < 2; ++i) {
        const eslapi::TUVOParameterInfo_t& p = entry->parameters[i];
        EXPECT_STREQ(names[i], p.name);
        EXPECT_STREQ(descriptions[i], p.description);
        EXPECT_EQ(eslapi::TUVO_PARAM_INT, p.dataType);
        EXPECT_EQ(0, p.minValue);
        EXPECT_EQ(INT64_MAX, p.maxValue) << "never negative";
        EXPECT_EQ(1, p.defaultValue);
        EXPECT_EQ(0u, p.runTimeFlag);
    }
    // A second factory shares the one process-wide description.
    FactoryPtr again(ke::ClockDividerFactory_new());
    EXPECT_EQ(entry->targetInfo, again->getInstanceInfo(0u)->targetInfo);
}

TEST(ClockDividerFactory, InstantiatesDividersWithTheirParameters)
{
    fakeenv::Environment env;
    FactoryPtr factory(ke::ClockDividerFactory_new());
    ke::Params p;
    p["mul"] = 6;
    p["div"] = 4;
    std::unique_ptr<ke::ComponentBase> component(factory->instantiate("top:d", &env.context, p));
    auto* divider = dynamic_cast<ke::ClockDivider*>(component.get());
    ASSERT_NE(nullptr, divider);
    EXPECT_EQ(1.5, divider->getMultiplier().getFactor());
}

} // namespace
