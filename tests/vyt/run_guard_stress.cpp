// The end of the simulation meeting a first end signal on another thread:
// the main thread (SIGINT blocked) destroys the run guard while a second
// thread takes a SIGINT sent to it alone. Whichever decides first, the
// saves that follow are held: SIGINT keeps the program's handler, and a
// further SIGINT while a regular file is being written is only noted. Also run under ThreadSanitizer (test.sh).
// SIGINT starts at its default whatever the binary inherited, so that the
// guard takes it; SIGTERM ends the binary, also mid-round.
// VELMORA_STRESS_ROUNDS sets the rounds of a repetition (4000 unset): the
// cases that run the binary again under other signal states need the
// rounds' behaviour there, not the full count.

#include "vyt/vyt_run_guard.h"

#include "fake_controller.h"
#include "host/output_in_hand.h"
#include "vyt/vyt_api.h"
#include "vyt/vyt_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};
// The round the taker has seen its SIGINT in (its handler has returned).
std::atomic<int> g_seen{0};
std::atomic<int> g_round{0};
// A second SIGINT the taker raises on itself (taken before raise returns).
std::atomic<int> g_second_asked{0};
std::atomic<int> g_second_taken{0};

int round_count()
{
    const char* given = std::getenv("VELMORA_STRESS_ROUNDS");
    const int n = given != nullptr ? std::atoi(given) : 0;
    return n > 0 ? n : 4000;
}

// Spins with SIGINT open, so a signal sent to it lands while it runs.
void take_signals()
{
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    while (!g_stop.load()) {
        const int round = g_round.load();
        if (round != g_seen.load() && vyt::vyt_run_guard::end_signal() != 0)
            g_seen.store(round);
        const int second = g_second_asked.load();
        if (second != g_second_taken.load()) {
            ::raise(SIGINT);
            g_second_taken.store(second);
        }
    }
}

// Handled from the start, so the guard leaves it alone: ends the binary
// with SIGTERM's own status, as its default would.
void end_at_sigterm(int)
{
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    ::sigaction(SIGTERM, &by_default, nullptr);
    ::raise(SIGTERM);
}

// The actions the rounds need, and back to the inherited ones after.
class round_signals {
public:
    round_signals()
    {
        struct sigaction by_default {}, ending {};
        by_default.sa_handler = SIG_DFL;
        sigemptyset(&by_default.sa_mask);
        ::sigaction(SIGINT, &by_default, &interrupt_);
        ending.sa_handler = &end_at_sigterm;
        sigemptyset(&ending.sa_mask);
        ::sigaction(SIGTERM, &ending, &terminate_);
        // Open, also on the taker the rounds start after this.
        sigset_t terminate;
        sigemptyset(&terminate);
        sigaddset(&terminate, SIGTERM);
        ::pthread_sigmask(SIG_UNBLOCK, &terminate, &mask_);
    }
    ~round_signals()
    {
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
        ::sigaction(SIGINT, &interrupt_, nullptr);
        ::sigaction(SIGTERM, &terminate_, nullptr);
    }

private:
    struct sigaction interrupt_ {};
    struct sigaction terminate_ {};
    sigset_t mask_;
};

// Standard error to /dev/null for the rounds: every one says what it took.
class quiet_errors {
public:
    quiet_errors() : saved_(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~quiet_errors()
    {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

TEST(VytRunGuardStress, TheEndOfTheSimulationAndAFirstSignalLeaveTheSavesHeld)
{
    // A repetition starts afresh.
    g_stop.store(false);
    g_seen.store(0);
    g_round.store(0);
    g_second_asked.store(0);
    g_second_taken.store(0);
    const round_signals actions;
    vyt::vyt_layer::reset();
    vyttest::fake_controller controller;
    vyt::vyt_initialize("IoT_Velmora", &controller);
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &interrupt, &before));
    // A regular file (as fstat tells it) the rounds' saves write.
    const int saved = ::memfd_create("saved image", MFD_CLOEXEC);
    ASSERT_GE(saved, 0);
    std::thread taker(take_signals);
    const int rounds = round_count();
    int unguarded = 0;
    {
        const quiet_errors quiet;
        for (int round = 1; round <= rounds && unguarded == 0; ++round) {
            vyt::vyt_run_guard::catch_end_signals();
            {
                vyt::vyt_run_guard guard{std::nullopt};
                g_round.store(round);
                ::pthread_kill(taker.native_handle(), SIGINT);
            }
            // Spins, as the rounds are quick; a signal never noted ends
            // the rounds within the bound.
            const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (g_seen.load() != round && std::chrono::steady_clock::now() < given_up)
                std::this_thread::yield();
            if (g_seen.load() != round) {
                ADD_FAILURE() << "round " << round << ": the guard never noted the SIGINT";
                vyt::vyt_run_guard::release_end_signals();
                break;
            }
            struct sigaction now {};
            ::sigaction(SIGINT, nullptr, &now);
            // Held: a second one while a file is being written is noted
            // and the program goes on until the file is whole; here the
            // file outlasts the guard, which forgets that end.
            std::optional<zv::OutputInHand> writing;
            if (now.sa_handler == SIG_DFL) {
                ++unguarded;
            } else {
                writing.emplace(saved, "saved.img");
                g_second_asked.store(round);
                while (g_second_taken.load() != round && std::chrono::steady_clock::now() < given_up)
                    std::this_thread::yield();
                EXPECT_EQ(g_second_taken.load(), round) << "the second SIGINT was never raised";
            }
            vyt::vyt_run_guard::release_end_signals();
        }
    }
    g_stop.store(true);
    taker.join();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(saved);
    EXPECT_EQ(unguarded, 0) << "SIGINT was at its default during the saves";
    vyt::vyt_layer::reset();
}

} // namespace
