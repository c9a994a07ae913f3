#pragma once
// The system's own tools as test peers (gzip, sfdisk, mkfs.vfat, fsck.vfat,
// mtools): found on PATH or in the system folders (sfdisk and mkfs.vfat
// lie in /usr/sbin, which a user's PATH may leave out), run in a bounded
// child with their input and output in files. scripts/install-deps
// installs them, so in CI a missing one fails the case; elsewhere the case
// is skipped naming it.

#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace hosttest {

// The tool's path; "" when it is nowhere.
inline std::string realToolPath(const std::string& tool)
{
    std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    folders += ":/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    for (std::string::size_type at = 0; at <= folders.size();) {
        std::string::size_type end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(at, end - at);
        if (!folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0)
            return folder + "/" + tool;
        at = end + 1;
    }
    return "";
}

// Which of the tools cannot be found, "" when every one is there.
inline std::string missingRealTools(std::initializer_list<const char*> tools)
{
    std::string missing;
    for (const char* tool : tools)
        if (realToolPath(tool).empty())
            missing += (missing.empty() ? "" : ", ") + std::string(tool);
    return missing;
}

// Runs `command` (the tool's name, then its arguments) in the C locale,
// with standard input from `input` (or /dev/null) and, when `output` is
// given, standard output into that file; what it printed otherwise is the
// result's out, and its errors the result's err. exitCode is 127 when it
// could not be started, -1 when it did not end within `seconds`.
// `environment` adds NAME=VALUE entries.
inline ChildOutput runRealTool(const std::vector<std::string>& command, const std::string& input = "",
                               const std::string& output = "", const std::vector<std::string>& environment = {},
                               unsigned seconds = 60)
{
    const std::string path = command.empty() ? "" : realToolPath(command[0]);
    return outputOfABoundedChild(
        [&] {
            ::setenv("LC_ALL", "C", 1);
            for (const std::string& entry : environment) {
                const std::string::size_type equals = entry.find('=');
                ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
            const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0 || ::dup2(in, 0) < 0)
                ::_exit(127);
            if (!output.empty()) {
                const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (out < 0 || ::dup2(out, 1) < 0)
                    ::_exit(127);
            }
            std::vector<char*> argv;
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            if (!path.empty())
                ::execv(path.c_str(), argv.data());
            ::_exit(127);
        },
        seconds);
}

} // namespace hosttest

// Skips the case, naming the tools that are missing, outside CI; fails it
// in CI (CI set and not "false"), where scripts/install-deps put them.
#define REQUIRE_REAL_TOOLS(...)                                                                                 \
    do {                                                                                                       \
        const std::string missingTools_ = hosttest::missingRealTools({__VA_ARGS__});                            \
        if (!missingTools_.empty()) {                                                                          \
            const char* const ci_ = std::getenv("CI");                                                          \
            if (ci_ != nullptr && *ci_ != '\0' && std::string(ci_) != "false")                                  \
                FAIL() << "not installed (scripts/install-deps installs them): " << missingTools_;             \
            GTEST_SKIP() << "not installed (scripts/install-deps installs them): " << missingTools_;            \
        }                                                                                                      \
    } while (false)
