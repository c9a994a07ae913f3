#pragma once
// Caps the address space of the calling process (a test's child) at what it
// maps now plus `extraBytes`, as `prlimit --as` caps a program: a reader
// that grows without bound then fails at once instead of taking the
// machine's memory. False when the cap cannot be set.

#include <cstddef>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace hosttest {

inline bool limitAddressSpace(std::size_t extraBytes)
{
    std::ifstream status("/proc/self/status");
    unsigned long long kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 7, "VmSize:") == 0)
            kib = std::stoull(line.substr(7));
    if (kib == 0)
        return false;
    const rlim_t cap = static_cast<rlim_t>(kib * 1024 + extraBytes);
    const struct rlimit limit = {cap, cap};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace hosttest
