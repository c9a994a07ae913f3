// Every case ctest runs in this build folder has a time bound of its own
// (cmake/Velmora.cmake): one registered without it would wait as long as
// its wait lasts, and hold the whole run with it.
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "tests/gen/program_runner.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// A CMake bracket argument that holds `text` as it is, whatever it holds.
std::string bracketed(const std::string& text)
{
    std::string equals;
    while (text.find("]" + equals + "]") != std::string::npos)
        equals += "=";
    return "[" + equals + "[" + text + "]" + equals + "]";
}

// As ctest lists them, with their properties; a binary not built yet
// stands as one placeholder case that fails at once. Listed from a folder
// of the case's own that takes the build folder's cases in: ctest writes
// its Testing/ log where it is started, and in the build folder the
// listing would replace the log of the run around it.
TEST(CtestCases, EachHasATimeBound)
{
    const hosttest::ScratchFolder folder("test_bounds");
    ASSERT_FALSE(folder.path().empty());
    {
        std::ofstream listing(folder / "CTestTestfile.cmake");
        listing << "subdirs(" << bracketed(VELMORA_BINARY_DIR) << ")\n";
        ASSERT_TRUE(listing.flush()) << folder.path();
    }
    // The log of a run of the build folder (this one's too, if it is
    // one): ctest writes a new one and puts it in the old one's place.
    const std::string log = std::string(VELMORA_BINARY_DIR) + "/Testing/Temporary/LastTest.log";
    struct stat before {};
    const bool logged = ::stat(log.c_str(), &before) == 0;
    const programtest::program_result listed =
        programtest::run_program(k_ctest, {"--test-dir", folder.path(), "--show-only=json-v1"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    struct stat after {};
    const bool logged_after = ::stat(log.c_str(), &after) == 0;
    EXPECT_EQ(logged_after, logged) << log;
    if (logged && logged_after) {
        EXPECT_TRUE(after.st_dev == before.st_dev && after.st_ino == before.st_ino && after.st_size >= before.st_size)
            << "the listing replaced the build folder's log " << log << " (" << before.st_size << " bytes, now "
            << after.st_size << ")";
    }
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
