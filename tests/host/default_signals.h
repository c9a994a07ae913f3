#pragma once
// The signal actions a test's child starts with: every standard signal at
// its default and none blocked, as ctest starts its cases, whatever the
// test program inherited (a signal ignored under nohup, by a script that
// starts it as a background job, by some CI runners) or set up for itself.
// Every place that forks a child or starts a program puts them so; a case
// that needs another action sets it in the child afterwards.

#include <signal.h>
#include <spawn.h>

namespace hosttest {

// The standard signals but SIGKILL and SIGSTOP, whose actions nobody sets;
// the real-time ones stay as they are (the C library keeps its own there).
inline sigset_t standardSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s = 1; s <= 31; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            sigaddset(&set, s);
    return set;
}

// In a forked child, before its body or the program it executes.
inline void putSignalsToDefault()
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    const sigset_t all = standardSignals();
    for (int s = 1; s <= 31; ++s)
        if (sigismember(&all, s) == 1)
            ::sigaction(s, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

// For a program posix_spawn starts: added to the attributes' flags.
inline void putSignalsToDefault(posix_spawnattr_t& attributes)
{
    const sigset_t all = standardSignals();
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

// For the tests of the above: this process's signals as a parent program
// may leave them, back as they were with the object. Those the process
// needs as they are keep their actions: SIGCHLD (a child's end is waited
// for) and the faults a defect raises.
class SignalsOfTheTestProgram {
public:
    enum class Left { Ignored, Handled, Blocked };

    explicit SignalsOfTheTestProgram(Left how)
    {
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
        sigset_t changed = standardSignals();
        for (int s : {SIGCHLD, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
            sigdelset(&changed, s);
        if (how == Left::Blocked) {
            ::pthread_sigmask(SIG_BLOCK, &changed, nullptr);
            return;
        }
        struct sigaction action {};
        action.sa_handler = how == Left::Ignored ? SIG_IGN : &noted;
        sigemptyset(&action.sa_mask);
        for (int s = 1; s <= 31; ++s)
            saved_[s].kept = sigismember(&changed, s) != 1 || ::sigaction(s, &action, &saved_[s].action) != 0;
    }
    ~SignalsOfTheTestProgram()
    {
        for (int s = 1; s <= 31; ++s)
            if (!saved_[s].kept)
                ::sigaction(s, &saved_[s].action, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    SignalsOfTheTestProgram(const SignalsOfTheTestProgram&) = delete;
    SignalsOfTheTestProgram& operator=(const SignalsOfTheTestProgram&) = delete;

private:
    static void noted(int) {}

    struct Saved {
        bool kept = true;
        struct sigaction action {};
    };
    Saved saved_[32];
    sigset_t mask_;
};

// The first standard signal of this process that is not at its default or
// is blocked; 0 when there is none.
inline int firstSignalNotAtItsDefault()
{
    sigset_t blocked;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
    const sigset_t all = standardSignals();
    for (int s = 1; s <= 31; ++s) {
        struct sigaction action {};
        if (sigismember(&all, s) == 1 &&
            (::sigaction(s, nullptr, &action) != 0 || action.sa_handler != SIG_DFL || sigismember(&blocked, s) == 1))
            return s;
    }
    return 0;
}

} // namespace hosttest
