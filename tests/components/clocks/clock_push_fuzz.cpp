// The clock push bracket where settling goes wrong: settlers that withdraw
// or destroy each other while they settle, settlers that push a clock
// again or hold themselves again, pushes left by an exception, settlers that
// throw where the push ends (closed, or at its end wherever it is held);
// then random sequences of all of these. Under AddressSanitizer it shows that no
// settler is called after it has gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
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
    const char* getName() const override { return name.c_str(); }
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
// settle after the ones already waiting, and never inside. A look held
// again after it settled waits no more: the push that holds it brings no
// net change.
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
    EXPECT_EQ((std::vector<std::string>{"a after", "b after", "c after"}), log);
    EXPECT_FALSE(ke::ClockPush::open());
}

// A settler that holds itself again while it settles, directly or in a
// push of its own, settles once per outermost push: it would otherwise be
// appended and settled for ever (the bound only keeps a failure finite).
TEST(ClockPushSettling, ASettlerThatHoldsItselfAgainSettlesOnce)
{
    const std::pair<const char*, void (*)(Watcher&)> ways[] = {
        {"directly", [](Watcher& self) { ke::ClockPush::settleLater(&self); }},
        {"in a push of its own",
         [](Watcher& self) {
             ke::ClockPush again;
             ke::ClockPush::settleLater(&self);
             again.close();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        std::vector<std::string> log;
        Watcher self(log, "self");
        Watcher other(log, "other");
        self.onSettle = [&] {
            if (log.size() < 100)
                way.second(self);
        };
        for (int outermost = 0; outermost < 2; ++outermost) {
            ke::ClockPush push;
            ke::ClockPush::settleLater(&self);
            ke::ClockPush::settleLater(&other);
            push.close();
        }
        // Once in each outermost push.
        EXPECT_EQ((std::vector<std::string>{"self after", "other after", "self after", "other after"}), log);
    }
}

// A settler withdrawn after it settled counts as a new one when held
// again: another observer may live at its address by then.
TEST(ClockPushSettling, AWithdrawnSettlerHeldAgainSettlesAgain)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    Watcher b(log, "b");
    a.onSettle = [&] {
        ke::ClockPush::withdraw(&a);
        ke::ClockPush::settleLater(&b);
    };
    b.onSettle = [&] {
        b.onSettle = nullptr;
        ke::ClockPush::settleLater(&a);
    };
    {
        const ke::ClockPush push;
        ke::ClockPush::settleLater(&a);
    }
    EXPECT_EQ((std::vector<std::string>{"a after", "b after", "a after"}), log);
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
// reaches whoever closed the push, and the bracket is closed after it.
TEST(ClockPushSettling, ASettlerThatThrowsReachesTheCallerAfterTheOthers)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    Watcher b(log, "b");
    Watcher c(log, "c");
    a.onSettle = [] { throw std::runtime_error("a failed"); };
    b.onSettle = [] { throw std::logic_error("b failed"); };
    bool caught = false;
    try {
        ke::ClockPush push;
        ke::ClockPush::settleLater(&a);
        ke::ClockPush::settleLater(&b);
        ke::ClockPush::settleLater(&c);
        push.close();
    } catch (const std::runtime_error& error) {
        caught = true;
        EXPECT_STREQ("a failed", error.what());
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ((std::vector<std::string>{"a after", "b after", "c after"}), log);
    EXPECT_FALSE(ke::ClockPush::open());
    a.onSettle = nullptr;
    {
        const ke::ClockPush next;
        ke::ClockPush::settleLater(&a);
    }
    EXPECT_EQ(4u, log.size());
}

// A push that ends where nothing may leave: held by a unique_ptr or an
// optional, opened inside a destructor, or a plain scoped one. A settler
// that throws is reported as an error naming it, the others still settle,
// and the process goes on.
struct EndsAPushWhenDestroyed {
    std::function<void()> holdLooks;
    ~EndsAPushWhenDestroyed()
    {
        const ke::ClockPush push;
        holdLooks();
    }
};

TEST(ClockPushSettling, APushEndedWhereNothingMayLeaveReportsAThrowingSettler)
{
    const std::pair<const char*, void (*)(const std::function<void()>&)> holders[] = {
        {"a unique_ptr",
         [](const std::function<void()>& holdLooks) {
             auto push = std::make_unique<ke::ClockPush>();
             holdLooks();
             push.reset();
         }},
        {"an optional",
         [](const std::function<void()>& holdLooks) {
             std::optional<ke::ClockPush> push;
             push.emplace();
             holdLooks();
         }},
        {"a destructor", [](const std::function<void()>& holdLooks) { EndsAPushWhenDestroyed{holdLooks}; }},
        {"a scope",
         [](const std::function<void()>& holdLooks) {
             const ke::ClockPush push;
             holdLooks();
         }},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.first);
        std::vector<std::string> log;
        Watcher a(log, "board.probe_a");
        Watcher b(log, "board.probe_b");
        Watcher c(log, "board.probe_c");
        a.onSettle = [] { throw std::runtime_error("the rate could not be read"); };
        c.onSettle = [] { throw 42; };
        testing::internal::CaptureStdout();
        holder.second([&] {
            ke::ClockPush::settleLater(&a);
            ke::ClockPush::settleLater(&b);
            ke::ClockPush::settleLater(&c);
        });
        EXPECT_EQ("ERROR: board.probe_a: looking at its clock again after a clock push failed: the rate could not "
                  "be read\n"
                  "ERROR: board.probe_c: looking at its clock again after a clock push failed: an exception that is "
                  "not a std::exception\n",
                  testing::internal::GetCapturedStdout());
        EXPECT_EQ((std::vector<std::string>{"board.probe_a after", "board.probe_b after", "board.probe_c after"}), log);
        EXPECT_FALSE(ke::ClockPush::open());
    }
}

// Closing pushes inside pushes settles nothing before the outermost ends,
// and a closed push's end settles nothing again.
TEST(ClockPushSettling, OnlyTheOutermostPushSettlesOnce)
{
    std::vector<std::string> log;
    Watcher a(log, "a");
    {
        ke::ClockPush outer;
        {
            ke::ClockPush inner;
            ke::ClockPush::settleLater(&a);
            inner.close();
            inner.close();
            EXPECT_TRUE(ke::ClockPush::open());
        }
        EXPECT_TRUE(log.empty());
        outer.close();
        EXPECT_EQ((std::vector<std::string>{"a after"}), log);
        EXPECT_FALSE(ke::ClockPush::open());
    }
    EXPECT_EQ(1u, log.size());
}

// A random bench of lookers in a few slots: each look held is expected to
// settle once, none after it was withdrawn or its looker destroyed, and none
// held again once it settled in the same outermost push (unless withdrawn
// meanwhile). While settling a looker may take another away, or push a
// clock again and hold looks in it. Pushes end by close() or at their end.
class RandomBench {
public:
    explicit RandomBench(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void hold(int slot)
    {
        if (!lookers_[slot])
            lookers_[slot].reset(new Looker(*this));
        ke::ClockPush::settleLater(lookers_[slot].get());
        if (settled_.count(lookers_[slot].get()) == 0)
            waiting_.insert(lookers_[slot].get());
    }
    void takeAway(int slot)
    {
        if (!lookers_[slot])
            return;
        waiting_.erase(lookers_[slot].get());
        settled_.erase(lookers_[slot].get());
        if (below(2) == 0)
            ke::ClockPush::withdraw(lookers_[slot].get());
        else
            lookers_[slot].reset();
    }
    // Random steps inside one outermost push.
    void run()
    {
        repushes_ = 0;
        settled_.clear();
        ke::ClockPush outer;
        const int steps = 1 + below(12);
        for (int step = 0; step < steps; ++step) {
            const int slot = below(slots);
            switch (below(4)) {
            case 0:
            case 1: hold(slot); break;
            case 2: takeAway(slot); break;
            default: {
                ke::ClockPush inner;
                hold(slot);
                endSomehow(inner);
                break;
            }
            }
        }
        endSomehow(outer);
    }
    bool nothingWaits() const { return waiting_.empty(); }

private:
    static constexpr int slots = 6;

    struct Looker : ke::ClockPush::Settler {
        explicit Looker(RandomBench& b) : bench(b) {}
        ~Looker() { ke::ClockPush::withdraw(this); }
        void settle() override { bench.settled(this); }
        const char* getName() const override { return "looker"; }
        RandomBench& bench;
    };

    void settled(Looker* looker)
    {
        EXPECT_FALSE(ke::ClockPush::open());
        EXPECT_EQ(1u, waiting_.erase(looker)) << "settled without a look held";
        settled_.insert(looker);
        switch (below(4)) {
        case 0: takeAway(below(slots)); break;
        case 1:
            // Bounded, so that settling ends.
            if (++repushes_ < 8) {
                ke::ClockPush again;
                hold(below(slots));
                hold(below(slots));
                endSomehow(again);
            }
            break;
        default: break;
        }
    }

    std::mt19937 random_;
    std::unique_ptr<Looker> lookers_[slots];
    // Closed here, or left to its end.
    void endSomehow(ke::ClockPush& push)
    {
        if (below(2) == 0)
            push.close();
    }

    std::set<const Looker*> waiting_;
    std::set<const Looker*> settled_;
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
