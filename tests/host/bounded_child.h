#pragma once
// Runs a body in a forked child with a bound on its time, so that a body
// that hangs (on a registry's lock, on an open that waits) fails its test
// instead of hanging it. The one fork helper of the tests: also for a body
// that ends the process itself (exit, abort) and one whose output counts.
// The child leads a session and process group of its own (without a
// controlling terminal), so that at the limit whatever its body started
// ends with it; out of the test's group, it ends with the test's thread
// that waits for it, should that go first (an interrupt, ctest's time-out).
// What its body started ends then too, and once the child has ended: the
// test ends the group then, and where the test process goes first,
// however, the group's watcher (tests/host/group_watcher.h) ends it.
// It starts with every signal at its default and none blocked, as ctest
// starts a case (tests/host/default_signals.h).

#include "tests/host/bounded_wait.h"
#include "tests/host/default_signals.h"
#include "tests/host/group_watcher.h"
#include "tests/host/scratch_path.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace hosttest {

// How a bounded child ended.
struct ChildEnd {
    int exitCode = -1; // -1 unless it exited
    int signal = 0;    // the signal that ended it, if one did (SIGKILL after its time)
    bool timedOut = false;
};

// What a bounded child printed, and how it ended.
struct ChildOutput : ChildEnd {
    std::string out;
    std::string err;
};

namespace detail {

// The child runs `prepare` and then the body, and with `flushAtEnd` writes
// out what its streams buffered; the parent waits at most `seconds` for it
// and then kills its whole process group.
template <class Prepare, class Body>
ChildEnd endOfABoundedChild(Prepare prepare, Body& body, unsigned seconds, bool flushAtEnd)
{
    // What this process buffered must not be written a second time by a
    // child that leaves through exit().
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ChildEnd end;
    const pid_t parent = ::getpid();
    // Only while SIGCHLD is not ignored does the system keep a child's
    // status for waitpid: a test started with it ignored would find the
    // child gone without a status. The wait takes the default; the test
    // keeps the disposition it had (the child starts at the default anyway).
    struct sigaction waiting {}, callers {};
    waiting.sa_handler = SIG_DFL;
    sigemptyset(&waiting.sa_mask);
    // The watch: its writing end this process's alone (no program it
    // starts takes it).
    int watch[2];
    if (::pipe2(watch, O_CLOEXEC) != 0)
        return end;
    ::sigaction(SIGCHLD, &waiting, &callers);
    const pid_t child = ::fork();
    if (child == 0) {
        // A new session: the child's pid names its process group. The
        // terminal's and ctest's signals to the test's group no longer reach
        // it, so it goes when the thread waiting for it does.
        if (::setsid() < 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(125);
        ::close(watch[1]);
        // The watcher is the test's child, not this one's: a program the
        // body becomes may wait for every child it has (strace does). A
        // bare clone, so that no fork handler of the test's runs for it.
        const pid_t session = ::getpid();
        const long watcher = ::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
        if (watcher == 0)
            watchThenEndTheGroup(session, watch[0]);
        if (watcher < 0)
            ::_exit(125);
        ::close(watch[0]);
        putSignalsToDefault();
        // Never back into the test program: the child would run its
        // remaining cases as a second copy.
        try {
            prepare();
            body();
        } catch (...) {
            std::abort();
        }
        if (flushAtEnd) {
            std::cout.flush();
            std::cerr.flush();
            std::fflush(nullptr);
        }
        ::_exit(0);
    }
    ::close(watch[0]);
    if (child < 0) {
        ::close(watch[1]);
        ::sigaction(SIGCHLD, &callers, nullptr);
        return end;
    }
    int status = 0;
    // At the limit its group, and the child itself should it not have led
    // one yet.
    const ChildReaped reaped = reapWithin(child, status, seconds);
    end.timedOut = reaped == ChildReaped::killed;
    // What the body left goes with its watcher, a child of this process's
    // in the group: while it is one, the group's number is the group's.
    siginfo_t watched {};
    if (::waitid(P_PGID, id_t(child), &watched, WEXITED | WNOHANG | WNOWAIT) == 0) {
        ::kill(-child, SIGKILL);
        while (::waitid(P_PGID, id_t(child), &watched, WEXITED) != 0 && errno == EINTR) {
        }
    }
    ::close(watch[1]);
    ::sigaction(SIGCHLD, &callers, nullptr);
    // A child whose status was not read did not exit as far as anyone knows.
    if (reaped == ChildReaped::unknown)
        return end;
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

inline std::string textOfScratchFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return text;
}

} // namespace detail

// The child's exit status; -1 when it ended otherwise (an exception that
// leaves the body among them), or had not ended after `seconds` (it is
// killed then, with every process of its group).
template <class Body>
int exitCodeOfABoundedChild(Body body, unsigned seconds = 20)
{
    return detail::endOfABoundedChild([] {}, body, seconds, false).exitCode;
}

// As exitCodeOfABoundedChild, with the child's standard output and error
// (file descriptors 1 and 2, so also what a callee writes to them itself)
// and how it ended.
template <class Body>
ChildOutput outputOfABoundedChild(Body body, unsigned seconds = 20)
{
    static std::atomic<unsigned> children{0};
    const std::string n = std::to_string(++children);
    const std::string outPath = scratchPath("bounded_child_out_" + n);
    const std::string errPath = scratchPath("bounded_child_err_" + n);
    const auto redirect = [&outPath, &errPath] {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        ::close(out);
        ::close(err);
    };
    ChildOutput output;
    static_cast<ChildEnd&>(output) = detail::endOfABoundedChild(redirect, body, seconds, true);
    output.out = detail::textOfScratchFile(outPath);
    output.err = detail::textOfScratchFile(errPath);
    return output;
}

// How a bounded child that may skip its case ended: its exit code (-1
// when it was killed or did not end), or why it skipped.
struct SkippableChildEnd {
    int exitCode = -1;
    std::string skipped;
};

// Ends the child of endOfASkippableChild as a skip, saying why: where the
// machine refuses what the body would do (a mount, a namespace).
class SkipTheChild {
public:
    explicit SkipTheChild(int reasons) : reasons_(reasons) {}
    [[noreturn]] void operator()(const std::string& why) const
    {
        std::fflush(nullptr);
        if (::write(reasons_, why.data(), why.size()) < 0)
            ::_exit(code + 1);
        ::_exit(code);
    }
    static constexpr int code = 77;

private:
    int reasons_;
};

// Runs `body(skip)`, which answers the child's exit code or calls `skip`
// with its reason, in a bounded child. The reason is read without waiting
// once the child has ended: nothing the body left behind holds that up.
template <class Body>
SkippableChildEnd endOfASkippableChild(Body body, unsigned seconds = 20)
{
    SkippableChildEnd end;
    int reasons[2];
    if (::pipe2(reasons, O_CLOEXEC | O_NONBLOCK) != 0) {
        end.skipped = std::string("cannot make a pipe: ") + std::strerror(errno);
        return end;
    }
    end.exitCode = exitCodeOfABoundedChild(
        [&] {
            ::close(reasons[0]);
            const int code = body(SkipTheChild(reasons[1]));
            std::fflush(nullptr);
            ::_exit(code);
        },
        seconds);
    ::close(reasons[1]);
    char text[512];
    const ssize_t got = ::read(reasons[0], text, sizeof text);
    ::close(reasons[0]);
    if (end.exitCode == SkipTheChild::code && got > 0)
        end.skipped.assign(text, static_cast<size_t>(got));
    return end;
}

} // namespace hosttest
