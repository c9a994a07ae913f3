#pragma once
// Runs a body in a forked child with a bound on its time, so that a body
// that hangs (on a registry's lock, on an open that waits) fails its test
// instead of hanging it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace hosttest {

// The child's exit status; -1 when it ended otherwise (an exception that
// leaves the body among them), or had not ended after `seconds` (it is
// killed then).
template <class Body>
int exitCodeOfABoundedChild(Body body, unsigned seconds = 20)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Never back into the test program: the child would run its
        // remaining cases as a second copy.
        try {
            body();
        } catch (...) {
            std::abort();
        }
        ::_exit(0);
    }
    if (child < 0)
        return -1;
    int status = 0;
    for (unsigned i = 0; i < seconds * 100; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

} // namespace hosttest
