#pragma once
// The rights (capabilities) a case needs beyond being root. A container's
// root holds only some of them: the common engines leave out CAP_SYS_ADMIN
// (mount namespaces, security.* and trusted.* attributes), CAP_NET_ADMIN,
// CAP_SYS_PTRACE, CAP_LINUX_IMMUTABLE, CAP_SYS_RESOURCE, CAP_IPC_LOCK,
// CAP_SYS_NICE and more. A case that needs one the process lacks skips
// naming it ("needs CAP_SYS_ADMIN (a mount namespace)"), as a case that
// needs root does for an ordinary user; where it holds it, the case runs
// and fails as it does.
//
// What the process holds is the calling thread's effective set, as
// capget(2) reads it: the same whichever user it is, and a right held in
// a user namespace of the process's own counts there.
//
// Where a call the case needs may be refused with the right held too (a
// mount namespace under a container's seccomp filter, a security module),
// the case tries the call and whyRefused names what refused it.

#include "tests/host/bounded_child.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <linux/capability.h>
#include <ostream>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// The kernel's name of a capability, "capability 45" for one it has no
// name for here.
inline std::string capabilityName(int capability)
{
    // In the kernel's order: capability n is names[n].
    static const char* const names[] = {
        "CAP_CHOWN", "CAP_DAC_OVERRIDE", "CAP_DAC_READ_SEARCH", "CAP_FOWNER", "CAP_FSETID", "CAP_KILL",
        "CAP_SETGID", "CAP_SETUID", "CAP_SETPCAP", "CAP_LINUX_IMMUTABLE", "CAP_NET_BIND_SERVICE",
        "CAP_NET_BROADCAST", "CAP_NET_ADMIN", "CAP_NET_RAW", "CAP_IPC_LOCK", "CAP_IPC_OWNER", "CAP_SYS_MODULE",
        "CAP_SYS_RAWIO", "CAP_SYS_CHROOT", "CAP_SYS_PTRACE", "CAP_SYS_PACCT", "CAP_SYS_ADMIN", "CAP_SYS_BOOT",
        "CAP_SYS_NICE", "CAP_SYS_RESOURCE", "CAP_SYS_TIME", "CAP_SYS_TTY_CONFIG", "CAP_MKNOD", "CAP_LEASE",
        "CAP_AUDIT_WRITE", "CAP_AUDIT_CONTROL", "CAP_SETFCAP", "CAP_MAC_OVERRIDE", "CAP_MAC_ADMIN", "CAP_SYSLOG",
        "CAP_WAKE_ALARM", "CAP_BLOCK_SUSPEND", "CAP_AUDIT_READ", "CAP_PERFMON", "CAP_BPF", "CAP_CHECKPOINT_RESTORE",
    };
    if (capability >= 0 && capability < static_cast<int>(sizeof names / sizeof names[0]))
        return names[capability];
    return "capability " + std::to_string(capability);
}

// Whether the calling thread holds `capability` in its effective set. The
// system call itself, not a library's: nothing of libcap is needed.
inline bool holdsCapability(int capability)
{
    struct __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (capability < 0 || capability >= 32 * _LINUX_CAPABILITY_U32S_3 ||
        ::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective >> (capability % 32) & 1u) != 0;
}

// "" when the calling thread holds `capability`, else what the case needs
// it for: "needs CAP_SYS_ADMIN (a mount namespace)".
inline std::string missingCapability(int capability, const std::string& what)
{
    if (holdsCapability(capability))
        return "";
    return "needs " + capabilityName(capability) + " (" + what + ")";
}

// "needs CAP_…, CAP_…" for those of `capabilities` the calling thread
// lacks, for a case whose needs are named by the rights alone; "" when it
// holds them all.
inline std::string lackingCapabilities(std::initializer_list<int> capabilities)
{
    std::string names;
    for (const int capability : capabilities)
        if (!holdsCapability(capability))
            names += (names.empty() ? "needs " : ", ") + capabilityName(capability);
    return names;
}

// Whether a seccomp filter stands on the process's calls, as a container
// engine's default profile does.
inline bool underASeccompFilter()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 8, "Seccomp:") == 0)
            return line.find('2', 8) != std::string::npos;
    return false;
}

// Why a call that needs `capability`, made for `what`, failed with
// `error`: the right, where the thread lacks it; else what else refused it
// (a seccomp filter, a security module, or the kernel itself).
inline std::string whyRefused(int capability, const std::string& what, int error)
{
    const std::string missing = missingCapability(capability, what);
    if (!missing.empty())
        return missing;
    const std::string held = what + " is refused though " + capabilityName(capability) + " is held";
    if (error == EPERM || error == EACCES)
        return held + (underASeccompFilter() ? ", under a seccomp filter: " : " (a security module?): ") +
               std::strerror(error);
    return held + ": " + std::strerror(error);
}

// Gives up `capability` for the calling thread and what it starts: out of
// its effective, permitted and inheritable sets, its ambient set, and its
// bounding set, so that a program it runs does not get it back as root's
// would. For a child of a case, which becomes a root without the right;
// "" when done, else why not.
inline std::string dropCapability(int capability)
{
    if (::prctl(PR_CAPBSET_READ, capability) == 1 && ::prctl(PR_CAPBSET_DROP, capability) != 0)
        return "cannot drop " + capabilityName(capability) + " from the bounding set: " + std::strerror(errno);
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, capability, 0, 0) != 0 && errno != EINVAL)
        return "cannot drop " + capabilityName(capability) + " from the ambient set: " + std::strerror(errno);
    struct __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    struct __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return std::string("cannot read the capabilities: ") + std::strerror(errno);
    const __u32 bit = 1u << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
    data[capability / 32].inheritable &= ~bit;
    if (::syscall(SYS_capset, &header, data) != 0)
        return "cannot drop " + capabilityName(capability) + ": " + std::strerror(errno);
    return "";
}

// This test program's own path; "" when unknown.
inline std::string thisTestProgram()
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return std::string(self, length > 0 ? static_cast<size_t>(length) : 0);
}

// How a case of this test program ended, run in a child of its own.
struct CaseRun {
    bool passed = false;
    bool skipped = false;
    std::string reason; // why it skipped, as it said
    std::string output; // all it printed, and how it ended
};

// Runs this test program with `arguments` in a bounded child, without
// `capability` (dropCapability) unless it is -1. Exit code 125: the right
// could not be given up, the reason on the error stream.
inline ChildOutput thisTestProgramRun(const std::vector<std::string>& arguments, int capability,
                                      unsigned seconds = 600)
{
    const std::string program = thisTestProgram();
    return outputOfABoundedChild(
        [&] {
            const std::string refused = capability >= 0 ? dropCapability(capability) : "";
            if (!refused.empty()) {
                std::fprintf(stderr, "%s\n", refused.c_str());
                std::fflush(stderr);
                ::_exit(125);
            }
            std::vector<const char*> argv = {program.c_str()};
            for (const std::string& argument : arguments)
                argv.push_back(argument.c_str());
            argv.push_back(nullptr);
            ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
            ::_exit(127);
        },
        seconds);
}

// Runs the case gtest names `name` alone, as ctest runs each, without
// `capability` (-1: with every right the process holds).
inline CaseRun runOneCase(const std::string& name, int capability)
{
    const ChildOutput ran = thisTestProgramRun({"--gtest_filter=" + name}, capability);
    EXPECT_NE(ran.exitCode, 125) << ran.err;
    CaseRun run;
    run.output = ran.out + ran.err + "(exit code " + std::to_string(ran.exitCode) + ", signal " +
                 std::to_string(ran.signal) + ")\n";
    run.skipped = ran.exitCode == 0 && ran.out.find("[  SKIPPED ] 1 test") != std::string::npos;
    run.passed = ran.exitCode == 0 && !run.skipped && ran.out.find("[  PASSED  ] 1 test") != std::string::npos;
    const std::string::size_type said = ran.out.find(": Skipped\n");
    if (run.skipped && said != std::string::npos)
        run.reason = ran.out.substr(said + 10, ran.out.find('\n', said + 10) - said - 10);
    return run;
}

// A case of this test program as gtest lists it.
struct ListedCase {
    std::string name;        // gtest's
    std::string description; // a row's, as gtest prints its parameter; "" for a plain case
};

// This test program's cases that gtest's `filter` names, and, where `rows`
// is not empty, whose row's description holds it.
inline std::vector<ListedCase> casesOfThisProgram(const std::string& filter, const std::string& rows)
{
    const ChildOutput listed = thisTestProgramRun({"--gtest_list_tests", "--gtest_filter=" + filter}, -1);
    EXPECT_EQ(listed.exitCode, 0) << listed.out << listed.err;
    std::vector<ListedCase> cases;
    // "Suite." lines, each followed by its "  Name" or "  Name  # GetParam() = description" lines.
    std::string suite;
    for (std::string::size_type at = 0; at < listed.out.size();) {
        std::string::size_type end = listed.out.find('\n', at);
        if (end == std::string::npos)
            end = listed.out.size();
        const std::string line = listed.out.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.compare(0, 7, "Running") == 0 || line.compare(0, 5, "Note:") == 0)
            continue;
        if (line[0] != ' ') {
            suite = line;
            continue;
        }
        ListedCase one;
        const std::string::size_type name = line.find_first_not_of(' ');
        one.name = suite + line.substr(name, line.find(' ', name) - name);
        const std::string::size_type given = line.find("# GetParam() = ");
        if (given != std::string::npos)
            one.description = line.substr(given + 15);
        if (rows.empty() || one.description.find(rows) != std::string::npos)
            cases.push_back(one);
    }
    EXPECT_FALSE(cases.empty()) << "no case is named by " << filter << (rows.empty() ? "" : " and ") << rows;
    return cases;
}

// A row of cases that need a right: this program's cases that `filter`
// names (and where `rows` is not empty, whose row's description holds it),
// run without `capability`.
struct CasesNeedingARight {
    const char* filter;
    int capability;
    std::vector<const char*> skipping; // the cases (names, or rows) that need the right
    const char* rows = "";
};

inline void PrintTo(const CasesNeedingARight& row, std::ostream* out)
{
    *out << row.filter << (*row.rows != '\0' ? std::string(", ") + row.rows : "") << " without "
         << capabilityName(row.capability);
}

// Whether a case's reason to skip names `dropped` as the right it needs,
// or another right this process lacks as well (a container's root lacks
// several), which the case may ask for first.
inline bool namesAMissingRight(const std::string& reason, int dropped)
{
    for (int capability = 0; capability < 64; ++capability)
        if (reason.rfind("needs " + capabilityName(capability) + " (", 0) == 0)
            return capability == dropped || !holdsCapability(capability);
    return false;
}

// Runs each of the row's cases alone as a root without its right: one that
// needs it skips naming it (or another right this process lacks too); any
// other ends as it does with the right (it runs what needs no such right,
// or another way): it passes, or skips there too for a reason of its own.
// None fails. Skips the calling case where this process may not drop a
// right from a child's bounding set (not root, or without CAP_SETPCAP).
inline void expectTheCasesWithoutTheRight(const CasesNeedingARight& row)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives up a right to run the cases without it";
    if (const std::string missing = missingCapability(CAP_SETPCAP, "a right taken out of a child's bounding set");
        !missing.empty())
        GTEST_SKIP() << missing;
    for (const ListedCase& listed : casesOfThisProgram(row.filter, row.rows)) {
        SCOPED_TRACE(listed.name + " " + listed.description);
        bool needsIt = false;
        for (const char* named : row.skipping)
            needsIt = needsIt || listed.name.find(named) != std::string::npos ||
                      listed.description.find(named) != std::string::npos;
        const CaseRun without = runOneCase(listed.name, row.capability);
        if (needsIt) {
            EXPECT_TRUE(without.skipped) << without.output;
            EXPECT_TRUE(namesAMissingRight(without.reason, row.capability))
                << "no missing right named: " << without.reason;
        } else if (!without.passed) {
            EXPECT_TRUE(without.skipped) << without.output;
            const CaseRun with = runOneCase(listed.name, -1);
            EXPECT_TRUE(with.skipped && with.reason == without.reason)
                << "it skipped only without the right: " << without.reason << "\nwith it:\n"
                << with.output;
        }
    }
}

} // namespace hosttest

// Skips the case, naming the right and what it is for, where the calling
// thread does not hold `capability` (CAP_SYS_ADMIN, ...).
#define REQUIRE_CAPABILITY(capability, what)                                                                   \
    do {                                                                                                       \
        const std::string missingCapability_ = hosttest::missingCapability(capability, what);                 \
        if (!missingCapability_.empty())                                                                       \
            GTEST_SKIP() << missingCapability_;                                                                \
    } while (false)
