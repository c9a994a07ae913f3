#include "framework/ca_interface_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Dummy : eslapi::CAInterface {
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
};

struct Collect : eslapi::CAInterfaceRegistryIF::InterfaceVisitor {
    std::vector<std::pair<std::string, uint32_t>> seen;
    void visit(const char* name, uint32_t rev) override { seen.emplace_back(name, rev); }
};

class InterfaceRegistryTest : public ::testing::Test {
protected:
    eslapi::CAInterfaceRegistry reg{"test.registry", false};
    Dummy a, b;
};

TEST_F(InterfaceRegistryTest, FreshRegistryAnswersForItself)
{
    uint32_t rev = 99;
    EXPECT_EQ(reg.ObtainInterface("eslapi.CAInterface", 0, &rev), &reg);
    EXPECT_EQ(rev, 0u);
    EXPECT_EQ(reg.ObtainInterface("eslapi.CAInterfaceRegistry", 0, nullptr), nullptr);
    EXPECT_STREQ(reg.getRegistryName(), "test.registry");

    eslapi::CAInterfaceRegistry both("r2", true);
    EXPECT_EQ(both.ObtainInterface("eslapi.CAInterfaceRegistry", 0, nullptr), &both);
}

TEST_F(InterfaceRegistryTest, OlderRevisionNeverReplacesNewer)
{
    reg.RegisterInterface("x.If", 2, &a);
    reg.RegisterInterface("x.If", 1, &b);
    uint32_t rev = 0;
    EXPECT_EQ(reg.ObtainInterface("x.If", 0, &rev), &a);
    EXPECT_EQ(rev, 2u);

    reg.RegisterInterface("x.If", 2, &b);
    EXPECT_EQ(reg.ObtainInterface("x.If", 2, &rev), &b);
}

TEST_F(InterfaceRegistryTest, RevisionTooNewIsSilentUntilHintIsSet)
{
    reg.RegisterInterface("x.If", 1, &a);
    uint32_t rev = 77;
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg.ObtainInterface("x.If", 2, &rev), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(rev, 77u);

    reg.setRevisionErrorHint("update the plug-in\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg.ObtainInterface("x.If", 2, &rev), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Newer revision '2' of interface 'x.If' requested than available (1).\n"
              "       update the plug-in\n");
    EXPECT_EQ(rev, 77u);

    // An unknown name is no revision error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg.ObtainInterface("y.If", 0, &rev), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(InterfaceRegistryTest, LookupsAreExactAndRejectEmptyNames)
{
    reg.RegisterInterface("x.If", 0, &a);
    EXPECT_EQ(reg.ObtainInterface("X.IF", 0, nullptr), nullptr);
    EXPECT_EQ(reg.ObtainInterface("x.I", 0, nullptr), nullptr);
    EXPECT_EQ(reg.ObtainInterface("", 0, nullptr), nullptr);
    EXPECT_EQ(reg.ObtainInterface(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(reg.ObtainInterface("x.If", 0, nullptr), &a);

    // Null pointers and empty names are not registered.
    reg.RegisterInterface("n.If", 0, nullptr);
    reg.RegisterInterface("", 0, &b);
    reg.RegisterInterface(nullptr, 0, &b);
    Collect c;
    reg.EnumerateInterfaces(&c);
    EXPECT_EQ(c.seen.size(), 2u);
}

TEST_F(InterfaceRegistryTest, UnregisterAndEnumerateInNameOrder)
{
    reg.RegisterInterface("ke.SchedulerInterfaceForComponents", 1, &a);
    reg.RegisterInterface("a.First", 3, &b);
    Collect c;
    reg.EnumerateInterfaces(&c);
    const std::vector<std::pair<std::string, uint32_t>> expected{
        {"a.First", 3}, {"eslapi.CAInterface", 0}, {"ke.SchedulerInterfaceForComponents", 1}};
    EXPECT_EQ(c.seen, expected);

    reg.UnregisterInterface("a.First");
    reg.UnregisterInterface("missing");
    reg.UnregisterInterface(nullptr);
    reg.UnregisterInterface("");
    EXPECT_EQ(reg.ObtainInterface("a.First", 0, nullptr), nullptr);
    EXPECT_EQ(reg.ObtainInterface("ke.SchedulerInterfaceForComponents", 1, nullptr), &a);
}

} // namespace
