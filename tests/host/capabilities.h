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
#include <linux/capability.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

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

} // namespace hosttest

// Skips the case, naming the right and what it is for, where the calling
// thread does not hold `capability` (CAP_SYS_ADMIN, ...).
#define REQUIRE_CAPABILITY(capability, what)                                                                   \
    do {                                                                                                       \
        const std::string missingCapability_ = hosttest::missingCapability(capability, what);                 \
        if (!missingCapability_.empty())                                                                       \
            GTEST_SKIP() << missingCapability_;                                                                \
    } while (false)
