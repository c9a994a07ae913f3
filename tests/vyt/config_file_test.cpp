// Configuration files as users give them: saved with a byte-order mark,
// holding control characters or endless lines, or no file at all but a
// device that never ends; and what the errors echo of a user's text.

#include "vyt/vyt_command_line.h"

#include "tests/host/address_space_limit.h"
#include "tests/host/bounded_child.h"
#include "tests/vyt/command_line_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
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

// Lines of `line` up to `size` bytes, cut to fit.
std::string linesOf(const std::string& line, std::size_t size)
{
    std::string text;
    while (text.size() + line.size() <= size)
        text += line;
    return text + std::string(size - text.size(), '#'); // a comment fills the rest
}

// A file past 1 MiB, or files past 4 MiB together, are no configuration:
// refused naming the file and the bound; a file at the bound is read.
TEST(VytConfigFile, EachFileAndAllTogetherHaveABound)
{
    const std::size_t mib = 1u << 20;
    const temp_file at_bound(linesOf("diagnostics=0\n", mib));
    const temp_file past_bound(linesOf("diagnostics=0\n", mib) + "\n");
    std::vector<std::unique_ptr<temp_file>> parts;
    for (int i = 0; i < 5; ++i)
        parts.emplace_back(new temp_file(linesOf("diagnostics=" + std::to_string(i) + "\n", mib - mib / 10)));
    std::vector<std::string> five;
    for (const auto& part : parts)
        five.insert(five.end(), {"-f", part->path()});
    const std::vector<std::string> four(five.begin(), five.begin() + 8);
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"a file at the bound", {"-f", at_bound.path()}, "(no error)"},
        {"a file a byte past it", {"-f", past_bound.path()},
         past_bound.path() + ": larger than 1 MiB, more than any configuration file holds"},
        {"four files under the bound together", four, "(no error)"},
        {"five files past it", five,
         parts[4]->path() +
             ": the configuration files are larger than 4 MiB together, more than any command line's files hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_error(c.args), c.error);
    }
}

// An assignment that repeats an earlier one (the same name and value) takes
// its place: what wins and what is checked stay the same, and a file that
// says one thing a hundred thousand times holds it once.
TEST(VytConfigFile, ARepeatedAssignmentTakesThePlaceOfTheEarlierOne)
{
    const temp_file cfg("a=1\nb=2\na=1\nb=3\n");
    const vyt::vyt_options o = parse({"-C", "b=3", "-f", cfg.path(), "-C", "a=1"});
    std::vector<std::string> got;
    for (const auto& p : o.parameters)
        got.push_back(p.name + "=" + p.value + " from " + p.origin);
    const std::vector<std::string> want = {"b=2 from " + cfg.path() + ":2", "b=3 from " + cfg.path() + ":4",
                                           "a=1 from option '-C'"};
    EXPECT_EQ(got, want);

    const temp_file repeated(linesOf("diagnostics=0\n", 1u << 20));
    const vyt::vyt_options one = parse({"-f", repeated.path()});
    ASSERT_EQ(one.parameters.size(), 1u);
    EXPECT_EQ(one.parameters[0].origin, repeated.path() + ":" + std::to_string((1u << 20) / 14));
}

// Sources that never end, of short lines: /dev/urandom and a FIFO fed for
// ever, as <(yes diagnostics=0) is. Under a memory cap, in a bounded child,
// each ends at once with an error. A cap the reading cannot meet ends it
// with an error naming the file, not an uncaught exception.
TEST(VytConfigFile, EndlessShortLinesEndAtTheBound)
{
    char made[] = "/tmp/vyt_cfg_fifo_XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const std::string fifo = std::string(made) + "/endless.cfg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {std::string("/dev/urandom"), fifo}) {
        SCOPED_TRACE(source);
        const int code = hosttest::exitCodeOfABoundedChild(
            [&source, &fifo] {
                if (!hosttest::limitAddressSpace(64u << 20))
                    ::_exit(10);
                ::signal(SIGPIPE, SIG_IGN);
                std::thread writer;
                if (source == fifo)
                    writer = std::thread([&fifo] {
                        const int fd = ::open(fifo.c_str(), O_WRONLY);
                        const std::string lines = linesOf("diagnostics=0\n", 4096);
                        while (::write(fd, lines.data(), lines.size()) > 0) {
                        }
                        ::close(fd);
                    });
                const std::string message = parse_error({"-f", source});
                if (writer.joinable())
                    writer.join();
                const bool bounded =
                    source != fifo || message == fifo + ": larger than 1 MiB, more than any configuration file holds";
                ::_exit(message != "(no error)" && bounded ? 0 : 11);
            },
            20);
        EXPECT_EQ(code, 0);
    }
    ::unlink(fifo.c_str());
    ::rmdir(made);

    std::string distinct;
    for (int i = 0; distinct.size() < (1u << 20) - 32; ++i)
        distinct += "p" + std::to_string(i) + "=1\n";
    const temp_file big(distinct);
    const int code = hosttest::exitCodeOfABoundedChild(
        [&big] {
            if (!hosttest::limitAddressSpace(4u << 20))
                ::_exit(10);
            const std::string message = parse_error({"-f", big.path()});
            ::_exit(message == "option '-f': out of memory reading configuration file '" + big.path() + "'" ? 0 : 11);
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
