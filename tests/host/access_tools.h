#pragma once
// A file's ACL and extended attributes as the system's tools set and show
// them (setfacl, getfacl, setfattr, getfattr from the acl and attr
// packages): what a case makes a file hold, and what it compares before
// and after, as the tools print it.

#include "tests/host/lent_folder.h"
#include "tests/host/other_user.h"
#include "tests/host/real_tools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// Runs one of the tools; a failure fails the case. What it printed.
inline ChildOutput accessTool(const std::vector<std::string>& command)
{
    const ChildOutput r = runRealTool(command);
    EXPECT_EQ(r.exitCode, 0) << command[0] << " " << command.back() << ":\n" << r.out << r.err;
    return r;
}

// setfattr's text for a value: hex, so any byte goes as it is.
inline std::string setfattrValue(const std::string& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (const unsigned char byte : value)
        text += {digits[byte >> 4], digits[byte & 15]};
    return value.empty() ? std::string() : text;
}

// What the tools show of a file: its ACL by number and by name, every
// attribute we see with its value, and its status (mode, owner, group,
// inode).
struct ShownAccess {
    std::string aclByNumber;
    std::string aclByName;
    std::string attributes;
    struct stat status {};
};

// The tools are given the name of a descriptor that holds the file itself
// (tests/host/lent_folder.h), so that nothing another user put at its name
// in a folder they may write is followed; their "# file:" lines name it as
// `file`. A link there fails the case.
inline ShownAccess shownAccessOf(const std::string& file)
{
    ShownAccess shown;
    const HeldEntry entry(file);
    if (!entry.held()) {
        ADD_FAILURE() << entry.failure();
        return shown;
    }
    const auto named = [&](std::string text) {
        const std::string held = "# file: " + entry.path().substr(1) + "\n";
        const std::string given = "# file: " + (file.compare(0, 1, "/") == 0 ? file.substr(1) : file) + "\n";
        for (std::string::size_type at; (at = text.find(held)) != std::string::npos;)
            text.replace(at, held.size(), given);
        return text;
    };
    shown.aclByNumber = named(accessTool({"getfacl", "-n", entry.path()}).out);
    shown.aclByName = named(accessTool({"getfacl", entry.path()}).out);
    shown.attributes = named(accessTool({"getfattr", "-d", "-m", "-", entry.path()}).out);
    shown.status = entry.status();
    return shown;
}

// Why the file system of `folder` cannot hold what these cases give a
// file (an access ACL, a user.* attribute: tmpfs has no user.* ones before
// Linux 6.6); "" when it can.
inline std::string noAclOrUserAttributes(const std::string& folder)
{
    const std::string probe = folder + "/access-probe";
    ::close(::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const ChildOutput acl = runRealTool({"setfacl", "-m", "u:" + std::to_string(otherUser()) + ":r", probe});
    const ChildOutput attribute = runRealTool({"setfattr", "-n", "user.probe", "-v", "1", probe});
    ::unlink(probe.c_str());
    if (acl.exitCode != 0)
        return "no ACLs on the file system of " + folder + ": " + acl.err;
    if (attribute.exitCode != 0)
        return "no user.* attributes on the file system of " + folder + ": " + attribute.err;
    return "";
}

} // namespace hosttest

// Skips the case where the tools are missing (fails it in CI, as
// REQUIRE_REAL_TOOLS does) or the file system of `folder` holds no ACL or
// user.* attribute.
#define REQUIRE_ACCESS_TOOLS_IN(folder)                                                                         \
    do {                                                                                                       \
        REQUIRE_REAL_TOOLS("setfacl", "getfacl", "setfattr", "getfattr");                                      \
        const std::string unsupported_ = hosttest::noAclOrUserAttributes(folder);                               \
        if (!unsupported_.empty())                                                                             \
            GTEST_SKIP() << unsupported_;                                                                      \
    } while (false)
