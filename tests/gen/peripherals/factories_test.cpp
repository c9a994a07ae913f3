// What the factories of the timers and watchdogs describe: the type, its
// own parameters in order, its children without the window slaves' "size",
// and the debug view each instance shows.
#include "gen/peripherals/component_counter_module.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/kelvor/debug_table_records.h"
#include "framework/tuvo_types.h"
#include "tests/framework/fake_environment.h"

namespace {

using namespace IoT_Velmora_NMS;

// One row for each factory. The row keeps the getter's address, not a factory, so the test loop
// obtains each factory itself and releases it at the end of its own round.
struct FactoryCase {
    const char* type;
    ke::ComponentFactory* (*getFactory)();
    const char* description;
    const char* category;
    std::vector<std::string> parameters; // the own entry's, in order
    // The entries below, in order: the bus slave and clock timer factories
    // describe no entry of their own, so only the others show.
    std::vector<std::string> children;
};

// The table is a function-local static, so its vectors are built at the first call and the
// returned reference stays valid for the whole run.
const std::vector<FactoryCase>& factoryCases()
{
    static const std::vector<FactoryCase> cases = {
        {"CounterModule", &CounterModule_GetFactory, "Internal component used by Dorvo Timer module", "Other", {},
         {}},
        {"Lasko_Timer", &Lasko_Timer_GetFactory, "Qor Timer Module", "Peripheral", {}, {"clk_div", "counter"}},
        {"Lasko_Watchdog", &Lasko_Watchdog_GetFactory, "Qor Watchdog Module", "Peripheral", {"simhalt"}, {}},
        {"MemoryMappedGenericTimer", &MemoryMappedGenericTimer_GetFactory, "Qor Generic Timer", "Peripheral",
         {"diagnostics", "num_timers", "frame_security", "cntel0acr_implemented", "bypass_ctlbase"}, {}},
        {"MemoryMappedGenericWatchdog", &MemoryMappedGenericWatchdog_GetFactory, "Qor Generic Watchdog",
         "Peripheral", {"NONSECURE", "product_id", "diagnostics", "arch_version"}, {}},
    };
    return cases;
}

// Looks at each factory in two passes: the own entry fetched by path for names and texts, then all
// entries by index to collect the direct children.
TEST(PeripheralFactories, DescribeTypeParametersAndChildren)
{
    for (const FactoryCase& c : factoryCases()) {
        SCOPED_TRACE(c.type);
        ke::ComponentFactory* factory = c.getFactory();
        ASSERT_NE(nullptr, factory);
        // The empty path selects the factory's own entry. The entries of children carry their
        // instance name as path.
        const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
        ASSERT_NE(nullptr, own);
        EXPECT_STREQ(c.type, own->targetInfo->name);
        EXPECT_STREQ("unreleased", own->targetInfo->version);
        EXPECT_STREQ(c.description, own->targetInfo->description);
        EXPECT_STREQ(c.category, own->targetInfo->classification);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < own->parameterCount; ++i)
            names.push_back(own->parameters[i].name);
        // Comparing whole vectors checks number and order together, so a parameter that is added,
        // dropped or moved fails here.
        EXPECT_EQ(c.parameters, names);
        std::vector<std::string> below;
        for (uint32_t e = 0; e < factory->getInstanceInfoCount(); ++e) {
            const ke::InstanceInfo* entry = factory->getInstanceInfo(e);
            // Runs over the entries at all depths, the own one included, and the path in the
            // message tells which entry still has a "size".
            for (uint32_t i = 0; i < entry->parameterCount; ++i)
                EXPECT_STRNE("size", entry->parameters[i].name) << entry->instancePath;
            // A path without a dot is a direct child: "counter" is collected, while a path such as
            // "counter.x" would belong to a deeper level and is skipped.
            if (!entry->instancePath.empty() && entry->instancePath.find('.') == std::string::npos)
                below.push_back(entry->instancePath);
        }
        EXPECT_EQ(c.children, below);
        // The entries were obtained from the factory, so the release comes after the last read of
        // them.
        factory->release();
    }
}

// The indexes follow the parameter order of the table above. For the watchdog 1 is product_id and
// 3 is arch_version; for the timer 3 is cntel0acr_implemented and 4 is bypass_ctlbase.
TEST(PeripheralFactories, ParameterDescriptions)
{
    ke::ComponentFactory* factory = MemoryMappedGenericWatchdog_GetFactory();
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    ASSERT_EQ(4u, own->parameterCount);
    EXPECT_EQ(0x1000003au, own->parameters[1].id);
    EXPECT_STREQ("Product Identifier", own->parameters[1].description);
    EXPECT_STREQ("0x0", own->parameters[1].defaultText);
    EXPECT_EQ(1, own->parameters[3].maxValue);
    factory->release();

    factory = MemoryMappedGenericTimer_GetFactory();
    own = factory->getInstanceInfo(std::string());
    ASSERT_EQ(5u, own->parameterCount);
    EXPECT_EQ(0x10000093u, own->parameters[3].id);
    // The same limit of 255 shows up in the generic timer's own tests, where a given 300 is
    // clamped to it.
    EXPECT_EQ(255, own->parameters[3].maxValue);
    EXPECT_STREQ("false", own->parameters[4].defaultText);
    factory->release();

    factory = Lasko_Watchdog_GetFactory();
    own = factory->getInstanceInfo(std::string());
    ASSERT_EQ(1u, own->parameterCount);
    EXPECT_STREQ("Halt on reset.", own->parameters[0].description);
    EXPECT_EQ(1u, own->parameters[0].runTimeFlag);
    factory->release();
}

// The generic pair and the counter module show only "ETFR"; their
// parameters are the debug view's.
TEST(PeripheralFactories, DebugViewsWithoutRegisters)
{
    fakeenv::Environment env;
    Component__MemoryMappedGenericTimer timer("top:t", &env.context, ke::Params());
    Component__MemoryMappedGenericWatchdog watchdog("top:w", &env.context, ke::Params());
    Component__CounterModule counter("top:c", &env.context, ke::Params());
    // The expected hooks are one more than the factory's own parameters: 5 + 1 for the timer, 4 +
    // 1 for the watchdog and 0 + 1 for the counter module. A new parameter has to be counted here
    // too.
    struct Case {
        KelvorComponent* component;
        std::size_t parameterHooks;
    } cases[] = {{&timer, 6}, {&watchdog, 5}, {&counter, 1}};
    for (const Case& c : cases) {
        ke::DebugTableRecords records;
        c.component->makeDebugTableRecords(records);
        ASSERT_EQ(2u, records.registers.size()) << c.component->getName();
        EXPECT_STREQ("ETFR", records.registers[0].name);
        EXPECT_EQ(c.parameterHooks, records.parameterHooks.size()) << c.component->getName();
    }
}

} // namespace
