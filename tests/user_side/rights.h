#pragma once
// The rights a case of the user side needs that this process lacks, for
// the case to skip naming them, as a case that needs root skips for an
// ordinary user: a container's root has no CAP_SYS_ADMIN by default, and
// one that drops more may lack CAP_SETUID and CAP_SETGID too. Read from the
// process's effective set, as /proc/self/status tells it.
//
//     const std::string lacks = whorunstest::lacking({CAP_SYS_ADMIN, CAP_SETUID});
//     if (!lacks.empty())
//         GTEST_SKIP() << lacks;   // "needs CAP_SYS_ADMIN"

#include <linux/capability.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>

namespace whorunstest {

inline const char* capabilityName(int capability)
{
    switch (capability) {
    case CAP_CHOWN:
        return "CAP_CHOWN";
    case CAP_SETGID:
        return "CAP_SETGID";
    case CAP_SETUID:
        return "CAP_SETUID";
    case CAP_SETPCAP:
        return "CAP_SETPCAP";
    case CAP_SYS_ADMIN:
        return "CAP_SYS_ADMIN";
    default:
        return "a capability";
    }
}

// Whether the process holds `capability` in its effective set.
inline bool holds(int capability)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> capability & 1u) != 0;
    }
    return false;
}

// "needs CAP_…, CAP_…" for those of `capabilities` the process lacks; ""
// when it holds them all.
inline std::string lacking(std::initializer_list<int> capabilities)
{
    std::string names;
    for (const int capability : capabilities) {
        if (!holds(capability))
            names += std::string(names.empty() ? "needs " : ", ") + capabilityName(capability);
    }
    return names;
}

} // namespace whorunstest
