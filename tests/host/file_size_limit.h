#pragma once
// Limits the files the calling process (a test's child) may write to
// `bytes`, as `prlimit --fsize` or a service's LimitFSIZE limits a program,
// and ignores SIGXFSZ as the program does, so a write past the limit fails
// with EFBIG instead of ending the child. False when the limit cannot be set.

#include <csignal>
#include <sys/resource.h>

namespace hosttest {

inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

} // namespace hosttest
