#include "framework/debug/component_interface_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/debug/ca_nerio_interface.h"
#include "tests/framework/fake_environment.h"

namespace {

TEST(GetComponentInterface, EachMissingPieceHasItsText)
{
    fakeenv::Environment env;
    const char* text = nullptr;
    const char* const scheduler = ke::v1_scheduler::SchedulerInterfaceForComponents::IFNAME;

    EXPECT_EQ(ke::getComponentInterface(nullptr, "scheduler", scheduler, 1, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "componentRegistryInterface pointer may not be NULL");
    EXPECT_EQ(ke::getComponentInterface(&env.global, nullptr, scheduler, 1, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "componentName pointer may not be NULL");
    EXPECT_EQ(ke::getComponentInterface(&env.global, "scheduler", nullptr, 1, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "ifName pointer may not be NULL");
    EXPECT_EQ(ke::getComponentInterface(&env.global, "nobody", scheduler, 1, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "component not found in component registry");
    EXPECT_EQ(ke::getComponentInterface(&env.global, "scheduler", scheduler, 2, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "interface not found");
    fakeenv::Global bare;
    EXPECT_EQ(ke::getComponentInterface(&bare, "scheduler", scheduler, 1, nullptr, &text), nullptr);
    EXPECT_STREQ(text, "ComponentRegistry interface not found");
    // Without an output for the text nothing is written.
    EXPECT_EQ(ke::getComponentInterface(&env.global, "scheduler", nullptr, 1, nullptr, nullptr), nullptr);
}

TEST(GetComponentInterface, FindsTheSchedulerWithItsRevision)
{
    fakeenv::Environment env;
    uint32_t revision = 0;
    const char* text = "untouched";
    EXPECT_EQ(ke::getComponentInterface(&env.global, "scheduler", "ke.SchedulerInterfaceForComponents", 1, &revision,
                                        &text),
              &env.scheduler);
    EXPECT_EQ(revision, 1u);
    EXPECT_STREQ(text, "untouched");
}

TEST(GetNerioConnectionInterface, NullWithoutTheEnvironmentsNerioInterface)
{
    fakeenv::Global global;
    EXPECT_EQ(ke::getNerioConnectionInterface(nullptr), nullptr);
    EXPECT_EQ(ke::getNerioConnectionInterface(&global), nullptr);
}

} // namespace
