// The display tests point SDL at their private server through the process
// environment; what they set must not outlive them, or every later case in
// the binary runs against a server that is gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/components/visualisation/xvfb_harness.h"

namespace {

// "<unset>" for a variable that is not there.
std::string valueOf(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "<unset>";
}

TEST(ScopedEnvironment, PutsBackWhatWasThere)
{
    struct Case {
        const char* what;
        const char* before; // null: unset
        const char* during; // null: unset
    };
    const Case cases[] = {
        {"a set variable replaced", "before", "during"},
        {"an unset variable set", nullptr, "during"},
        {"a set variable unset", "before", nullptr},
        {"a set variable set to the empty text", "before", ""},
    };
    const char* name = "VELMORA_SCOPED_ENVIRONMENT_TEST";
    for (const Case& c : cases) {
        if (c.before != nullptr)
            setenv(name, c.before, 1);
        else
            unsetenv(name);
        {
            const xvfb::ScopedEnvironment environment({{name, c.during}});
            EXPECT_EQ(c.during != nullptr ? c.during : "<unset>", valueOf(name)) << c.what;
        }
        EXPECT_EQ(c.before != nullptr ? c.before : "<unset>", valueOf(name)) << c.what;
    }
    unsetenv(name);
}

TEST(ScopedEnvironment, AVariableNamedTwiceEndsAsItBegan)
{
    setenv("VELMORA_SCOPED_ENVIRONMENT_TEST", "first", 1);
    {
        const xvfb::ScopedEnvironment environment(
            {{"VELMORA_SCOPED_ENVIRONMENT_TEST", "a"}, {"VELMORA_SCOPED_ENVIRONMENT_TEST", "b"}});
        EXPECT_EQ("b", valueOf("VELMORA_SCOPED_ENVIRONMENT_TEST"));
    }
    EXPECT_EQ("first", valueOf("VELMORA_SCOPED_ENVIRONMENT_TEST"));
    unsetenv("VELMORA_SCOPED_ENVIRONMENT_TEST");
}

} // namespace
