#pragma once
// What a case starts in a process group of its own (a bounded child and
// what its body starts, a program a runner starts and what that starts)
// ends when the test process ends, however it ends: SIGKILL, an end
// signal from ctest or the terminal, ctest's time bound. A death signal
// (PR_SET_PDEATHSIG) reaches only the process it is set on, not what that
// one started. So a watcher, a process of that group forked for it, holds
// the reading end of a pipe whose writing end the test process holds, and
// at end-of-file kills its whole group, itself with it: the kernel closes
// the writing end when the test process goes, whatever ended it. The
// watcher is the test process's child, so that no program of the group
// finds an unknown child of its own, and so that at a case's own end the
// test ends the group itself, by its number, which is the group's while
// the watcher is not yet waited for.
//
// A process that leaves the group (setsid, setpgid) leaves the watch too:
// a case that starts one ties it to the test another way (a death signal,
// as the traced cases' setpriv --pdeathsig).

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace hosttest {

namespace watching {

// Closes every descriptor but `a` and `b` (-1: none).
inline void closeAllBut(int a, int b)
{
    int low = a < b ? a : b;
    int high = a < b ? b : a;
    if (low < 0)
        low = high;
    int next = 0;
    for (const int kept : {low, high}) {
        if (kept < next)
            continue;
#ifdef SYS_close_range
        if (kept > next && ::syscall(SYS_close_range, unsigned(next), unsigned(kept - 1), 0u) != 0)
#endif
            for (int fd = next; fd < kept; ++fd)
                ::close(fd);
        next = kept + 1;
    }
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, unsigned(next), ~0u, 0u) == 0)
        return;
#endif
    struct rlimit open {};
    const rlim_t most = ::getrlimit(RLIMIT_NOFILE, &open) == 0 ? open.rlim_cur : 1024;
    for (rlim_t fd = rlim_t(next); fd < most && fd < (rlim_t(1) << 20); ++fd)
        ::close(int(fd));
}

} // namespace watching

// In a process just forked to be the watcher (of a test program that may
// have threads: only async-signal-safe calls from here): holds `end`, the
// pipe's reading end, and nothing else (no other pipe a case waits on to
// close, not the test's output), takes no signal (an end signal to the
// group is for the others), and at end-of-file kills its process group,
// `group`: never another one, such as the test's own, should it be in one
// (it ends without a kill then). With `pidfd`, also the process it names,
// which leads a session of its own and cannot be in the group (a program
// given a terminal), and then that one's group `pid`: the number is its
// own until it is reaped, and it was not reaped a moment before. Never
// returns.
[[noreturn]] inline void watchThenEndTheGroup(pid_t group, int end, int pidfd = -1, pid_t pid = 0)
{
    if (::getpgrp() != group)
        ::_exit(1);
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, nullptr);
    watching::closeAllBut(end, pidfd);
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(end, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0u) == 0 && pid > 0)
        ::kill(-pid, SIGKILL);
#endif
    ::kill(-group, SIGKILL);
    ::_exit(0);
}

} // namespace hosttest
