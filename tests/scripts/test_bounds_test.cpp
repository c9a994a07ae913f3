// Every case ctest runs in this build folder has a time bound of its own
// (cmake/Velmora.cmake): one registered without it would wait as long as
// its wait lasts, and hold the whole run with it.
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "tests/gen/program_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace testboundstest {

const std::string k_ctest = VELMORA_CTEST_COMMAND;

// The bound ctest gives the case `test` of its listing, 0 when none.
double boundOf(const ke::JSONValue& test)
{
    if (!test.hasMember("properties"))
        return 0;
    for (const ke::JSONValue& property : test.getMember("properties").getArray()) {
        if (property.getMember("name").getString() != "TIMEOUT")
            continue;
        const ke::JSONValue& value = property.getMember("value");
        return value.isInteger() ? double(value.getInt64()) : value.getDouble();
    }
    return 0;
}

// As ctest lists them, with their properties; a binary not built yet
// stands as one placeholder case that fails at once.
TEST(CtestCases, EachHasATimeBound)
{
    const programtest::program_result listed =
        programtest::run_program(k_ctest, {"--test-dir", VELMORA_BINARY_DIR, "--show-only=json-v1"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    std::istringstream in(listed.out);
    ke::JSONStreamReader reader(in);
    ke::JSONValue listing;
    ASSERT_TRUE(reader.parseDocument(listing, false)) << reader.errorText();
    std::vector<std::string> unbounded;
    size_t bounded = 0;
    for (const ke::JSONValue& test : listing.getMember("tests").getArray()) {
        const std::string& name = test.getMember("name").getString();
        const std::string placeholder = "_NOT_BUILT";
        if (name.size() > placeholder.size() &&
            name.compare(name.size() - placeholder.size(), std::string::npos, placeholder) == 0)
            continue;
        if (boundOf(test) > 0)
            ++bounded;
        else if (unbounded.size() < 20)
            unbounded.push_back(name);
    }
    EXPECT_GT(bounded, 0u) << "ctest listed no case";
    std::string names;
    for (const std::string& name : unbounded)
        names += "  " + name + "\n";
    EXPECT_TRUE(unbounded.empty()) << "cases without a time bound (the first 20):\n" << names;
}

} // namespace testboundstest
