// The clock push bracket where settling goes wrong: settlers that withdraw
// or destroy each other while they settle, settlers that push a clock
// again, pushes left by an exception and settlers that throw; then random
// sequences of all of these. Under AddressSanitizer it shows that no
// settler is called after it has gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/clocks/clock_push.h"

namespace {

int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 2000;
}

// Logs its settling (and whether a push is open then) and runs `onSettle`;
// withdraws itself when it goes, as the observers do.
struct Watcher : ke::ClockPush::Settler {
    Watcher(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    ~Watcher() { ke::ClockPush::withdraw(this); }
    void settle() override
    {
        log.push_back(name + (ke::ClockPush::open() ? " inside" : " after"));
        if (onSettle)
            onSettle();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onSettle;
};

// One settler takes another away before its turn: withdrawn, or destroyed
// (which withdraws it). The one taken away is never called.
TEST(ClockPushSettling, ASettlerTakenAwayByAnEarlierOneIsNotCalled)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "withdrawn");
        std::vector<std::string> log;
        Watcher first(log, "first");
        std::unique_ptr<Watcher> second(new Watcher(log, "second"));
        Watcher third(log, "third");
        first.onSettle = [&] {
            if (destroy)
                second.reset();
            else
                ke::ClockPush::withdraw(second.get());
        };
        {
            const ke::ClockPush push;
            ke::ClockPush::settleLater(&first);
            ke::ClockPush::settleLater(second.get());
            ke::ClockPush::settleLater(&third);
        }
        EXPECT_EQ((std::vector<std::string>{"first after", "third after"}), log);
    }
}

// A settler that pushes a clock again holds looks in that push: they
// settle once each, after the ones already waiting, and never inside.
TEST(ClockPushSettling, LooksHeldWhileSettlingSettleInTurn)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    Watcher b(log, "b");
    Watcher c(log, "c");
    bool pushed = false;
    a.onSettle = [&] {
        if (pushed)
            return;
        pushed = true;
        const ke::ClockPush again;
        ke::ClockPush::settleLater(&a);
        ke::ClockPush::settleLater(&b); // waits already
        ke::ClockPush::settleLater(&c);
    };
    {
        const ke::ClockPush push;
        ke::ClockPush::settleLater(&a);
        ke::ClockPush::settleLater(&b);
    }
    EXPECT_EQ((std::vector<std::string>{"a after", "b after", "a after", "c after"}), log);
    EXPECT_FALSE(ke::ClockPush::open());
}

// A push that an exception leaves settles nothing (the rates may be half
// pushed), and the next push holds nothing of it.
TEST(ClockPushSettling, APushLeftByAnExceptionSettlesNothing)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    try {
        const ke::ClockPush outer;
        {
            const ke::ClockPush inner;
            ke::ClockPush::settleLater(&a);
        }
        throw std::runtime_error("clock source failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ke::ClockPush::open());
    {
        const ke::ClockPush next;
    }
    EXPECT_TRUE(log.empty());

    // A push opened while another exception is already being handled
    // settles as usual.
    try {
        throw std::runtime_error("elsewhere");
    } catch (const std::runtime_error&) {
        const ke::ClockPush push;
        ke::ClockPush::settleLater(&a);
    }
    EXPECT_EQ((std::vector<std::string>{"a after"}), log);
}

// A settler that throws: the others still settle, the first exception
// reaches whoever ended the push, and the bracket is closed after it.
TEST(ClockPushSettling, ASettlerThatThrowsReachesTheCallerAfterTheOthers)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    Watcher b(log, "b");
    Watcher c(log, "c");
    a.onSettle = [] { throw std::runtime_error("a failed"); };
    b.onSettle = [] { throw std::logic_error("b failed"); };
    try {
        const ke::ClockPush push;
        ke::ClockPush::settleLater(&a);
        ke::ClockPush::settleLater(&b);
        ke::ClockPush::settleLater(&c);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("a failed", error.what());
    }
    EXPECT_EQ((std::vector<std::string>{"a after", "b after", "c after"}), log);
    EXPECT_FALSE(ke::ClockPush::open());
    a.onSettle = nullptr;
    {
        const ke::ClockPush next;
        ke::ClockPush::settleLater(&a);
    }
    EXPECT_EQ(4u, log.size());
}

// A random bench of lookers in a few slots: each look held is expected to
// settle once, and none after it was withdrawn or its looker destroyed.
// While settling a looker may take another away, or push a clock again
// and hold looks in it.
class RandomBench {
public:
    explicit RandomBench(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void hold(int slot)
    {
        if (!lookers_[slot])
            lookers_[slot].reset(new Looker(*this));
        ke::ClockPush::settleLater(lookers_[slot].get());
        waiting_.insert(lookers_[slot].get());
    }
    void takeAway(int slot)
    {
        if (!lookers_[slot])
            return;
        waiting_.erase(lookers_[slot].get());
        if (below(2) == 0)
            ke::ClockPush::withdraw(lookers_[slot].get());
        else
            lookers_[slot].reset();
    }
    // Random steps inside one outermost push.
    void run()
    {
        repushes_ = 0;
        const ke::ClockPush outer;
        const int steps = 1 + below(12);
        for (int step = 0; step < steps; ++step) {
            const int slot = below(slots);
            switch (below(4)) {
            case 0:
            case 1: hold(slot); break;
            case 2: takeAway(slot); break;
            default: {
                const ke::ClockPush inner;
                hold(slot);
                break;
            }
            }
        }
    }
    bool nothingWaits() const { return waiting_.empty(); }

private:
    static constexpr int slots = 6;

    struct Looker : ke::ClockPush::Settler {
        explicit Looker(RandomBench& b) : bench(b) {}
        ~Looker() { ke::ClockPush::withdraw(this); }
        void settle() override { bench.settled(this); }
        RandomBench& bench;
    };

    void settled(Looker* looker)
    {
        EXPECT_FALSE(ke::ClockPush::open());
        EXPECT_EQ(1u, waiting_.erase(looker)) << "settled without a look held";
        switch (below(4)) {
        case 0: takeAway(below(slots)); break;
        case 1:
            // Bounded, so that settling ends.
            if (++repushes_ < 8) {
                const ke::ClockPush again;
                hold(below(slots));
                hold(below(slots));
            }
            break;
        default: break;
        }
    }

    std::mt19937 random_;
    std::unique_ptr<Looker> lookers_[slots];
    std::set<const Looker*> waiting_;
    int repushes_ = 0;
};

TEST(ClockPushSettling, RandomHoldsWithdrawalsAndDestructions)
{
    RandomBench bench(20261218);
    for (int run = 0; run < iterations(); ++run) {
        bench.run();
        ASSERT_TRUE(bench.nothingWaits()) << "run " << run;
    }
}

} // namespace
