#pragma once
// Caps the address space of the calling process (a test's child) at what it
// maps now plus `extraBytes`, as `prlimit --as` caps a program: a reader
// that grows without bound then fails at once instead of taking the
// machine's memory. False when the cap cannot be set.

#include <cstddef>
#include <cstdlib>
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

// Under a cap set where the process stands (limitAddressSpace(0)): takes
// every block the heap still has free but `spare` bytes, so that the next
// allocation larger than those fails while small ones still succeed, as in
// a process that has run out of memory. The blocks are kept for the rest of
// the (child) process.
inline void takeFreeMemoryBut(std::size_t spare)
{
    // Volatile, so that the compiler keeps every allocation it could elide.
    void* volatile kept = std::malloc(spare);
    for (std::size_t block = std::size_t(1) << 20; block >= 64; block /= 2)
        for (void* volatile taken = std::malloc(block); taken != nullptr; taken = std::malloc(block)) {
        }
    std::free(kept);
}

} // namespace hosttest
