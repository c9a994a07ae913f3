// The program a test starts runs as from ctest, whatever the test program
// inherited or did with its signals: each standard signal at its default
// and none blocked (the kernel's own account of the started program).
#include "program_runner.h"

#include "tests/host/default_signals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// A mask line ("SigIgn:\t0000000000000002") of /proc/<pid>/status.
uint64_t maskOf(const std::string& status, const std::string& field)
{
    const size_t at = status.find("\n" + field + ":");
    if (at == std::string::npos)
        return ~uint64_t(0);
    std::istringstream in(status.substr(at + field.size() + 2));
    uint64_t mask = 0;
    in >> std::hex >> mask;
    return mask;
}

TEST(ProgramRunner, TheProgramStartsWithEverySignalAtItsDefault)
{
    using Left = hosttest::SignalsOfTheTestProgram::Left;
    const struct {
        const char* what;
        Left how;
    } cases[] = {{"ignored", Left::Ignored}, {"handled", Left::Handled}, {"blocked", Left::Blocked}};
    // Bits 0 to 30: signals 1 to 31.
    const uint64_t standard = 0x7fffffffu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const hosttest::SignalsOfTheTestProgram left(c.how);
        const programtest::program_result r = programtest::run_program("/bin/cat", {"/proc/self/status"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(maskOf(r.out, "SigIgn") & standard, 0u) << r.out;
        EXPECT_EQ(maskOf(r.out, "SigBlk") & standard, 0u) << r.out;
    }
}

} // namespace
