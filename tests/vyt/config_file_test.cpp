// Configuration files as users give them: saved with a byte-order mark,
// holding control characters or endless lines, or no file at all but a
// device that never ends; and what the errors echo of a user's text.

#include "vyt/vyt_command_line.h"

#include "tests/host/address_space_limit.h"
#include "tests/host/bounded_child.h"
#include "tests/vyt/command_line_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vyttest;

TEST(VytConfigFile, AByteOrderMarkAtTheStartIsReadAsNothing)
{
    const temp_file file("\xEF\xBB\xBF" "host.HostSysId.NUM_HOST_CPU=2\n# \xEF\xBB\xBF\nboard.x = 1\n");
    const vyt::vyt_options options = parse({"-f", file.path()});
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[0].name, "host.HostSysId.NUM_HOST_CPU");
    EXPECT_EQ(options.parameters[0].value, "2");
    EXPECT_EQ(options.parameters[0].origin, file.path() + ":1");
    EXPECT_EQ(options.parameters[1].origin, file.path() + ":3");
}

// The errors name the file and line, and show the user's text escaped and,
// past a few hundred characters, cut.
TEST(VytConfigFile, ErrorsEchoTheUsersTextEscapedAndCut)
{
    const std::string long_name(2000, 'n');
    const temp_file control("\x1a" "host.x\n");
    const temp_file nul(std::string("a=1\n\0b\n", 7));
    const temp_file too_long("a=1\nb=" + std::string(64 * 1024, 'v') + "\nc=3\n");
    const temp_file longest("b=" + std::string(64 * 1024 - 2, 'v') + "\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-f", control.path()}, control.path() + ":1: expected INST.PARAM=VALUE, got '\\x1ahost.x'"},
        {{"-f", nul.path()}, nul.path() + ":2: expected INST.PARAM=VALUE, got '\\x00b'"},
        {{"-f", too_long.path()}, too_long.path() + ":2: line too long (more than 65536 bytes)"},
        {{"-C", "a\x01" "b"}, "option '-C' expects INST.PARAM=VALUE, got 'a\\x01b'"},
        {{"-C", long_name}, "option '-C' expects INST.PARAM=VALUE, got '" + long_name.substr(0, 512) + "...'"},
        {{"--no\x1b[2J"}, "unknown option '--no\\x1b[2J'"},
        {{"-f", "/no/such\n.cfg"},
         "option '-f': cannot read configuration file '/no/such\\x0a.cfg': No such file or directory"},
        // A read that fails part way is no shorter file: the reason is named.
        {{"-f", "/proc/self/mem"}, "option '-f': cannot read configuration file '/proc/self/mem': Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back().substr(0, 40));
        EXPECT_EQ(parse_error(c.args), c.message);
    }
    EXPECT_EQ(parse({"-f", longest.path()}).parameters.at(0).value.size(), 64u * 1024 - 2);
}

// /dev/zero is one line that never ends: under a memory cap, in a bounded
// child, the read ends at once with its error.
TEST(VytConfigFile, DevZeroEndsWithLineTooLong)
{
    const int code = hosttest::exitCodeOfABoundedChild(
        [] {
            if (!hosttest::limitAddressSpace(256u << 20))
                ::_exit(10);
            const std::string message = parse_error({"-f", "/dev/zero"});
            ::_exit(message == "/dev/zero:1: line too long (more than 65536 bytes)" ? 0 : 11);
        },
        20);
    EXPECT_EQ(code, 0);
}

// A pipe, as a shell's <(...) gives, is read to its end.
TEST(VytConfigFile, APipeIsReadToItsEnd)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = "a=1\nb=2";
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    const vyt::vyt_options options = parse({"-f", "/dev/fd/" + std::to_string(ends[0])});
    ::close(ends[0]);
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[1].value, "2");
}

} // namespace
