#include "framework/trace/activation_flag.h"
#include "framework/trace/activation_flag_monitor.h"
#include "framework/trace/activation_flag_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes "<name><value>" per change and "<name>x" on destruction into a
// shared log, and runs an optional action while told.
struct Observer : ActivationFlagObserver {
    Observer(char name, std::string& log) : name(name), log(log) {}
    void flagChanged(bool value) override
    {
        log += name;
        log += value ? '1' : '0';
        if (action)
            action(value);
    }
    void flagDestroyed() override
    {
        log += name;
        log += 'x';
    }
    char name;
    std::string& log;
    std::function<void(bool)> action;
};

TEST(ActivationFlag, TellsObserversOnlyOfChanges)
{
    std::string log;
    Observer a('a', log);
    {
        ActivationFlag flag(false);
        flag.addObserver(&a);
        flag.set(false);
        EXPECT_EQ("", log);
        flag = true;
        EXPECT_TRUE(flag.get());
        EXPECT_FALSE(flag.removeObserver(nullptr));
    }
    EXPECT_EQ("a1ax", log);
}

TEST(ActivationFlag, FiveObserversAndRemovalAtRest)
{
    std::string log;
    std::vector<Observer> observers;
    for (char name : std::string("abcde"))
        observers.emplace_back(name, log);
    ActivationFlag flag(false);
    for (Observer& o : observers)
        flag.addObserver(&o); // the fifth goes to the heap part
    EXPECT_EQ(5u, flag.observerCount());
    flag.set(true);
    EXPECT_EQ("a1b1c1d1e1", log);
    // At rest the last observer takes the removed one's place.
    EXPECT_TRUE(flag.removeObserver(&observers[1]));
    log.clear();
    flag.set(false);
    EXPECT_EQ("a0e0c0d0", log);
}

// Observers that change the list while they are told.
TEST(ActivationFlag, RemovalAndAdditionDuringAWalk)
{
    struct Case {
        const char* title;
        // Action of observer b.
        void (*act)(ActivationFlag&, Observer& b, Observer& c, Observer& extra);
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"an observer that removes itself", [](ActivationFlag& f, Observer& b, Observer&, Observer&) { f.removeObserver(&b); },
         "a1b1c1", "a0c0"},
        {"an observer that removes a later one",
         [](ActivationFlag& f, Observer&, Observer& c, Observer&) { f.removeObserver(&c); }, "a1b1", "a0b0"},
        {"an observer added during the walk is told",
         [](ActivationFlag& f, Observer&, Observer&, Observer& extra) { f.addObserver(&extra); }, "a1b1c1z1",
         "a0b0c0z0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string log;
        Observer a('a', log), b('b', log), cc('c', log), extra('z', log);
        ActivationFlag flag(false);
        flag.addObserver(&a);
        flag.addObserver(&b);
        flag.addObserver(&cc);
        bool once = true;
        b.action = [&](bool) {
            if (once)
                c.act(flag, b, cc, extra);
            once = false;
        };
        flag.set(true);
        EXPECT_EQ(c.first, log);
        log.clear();
        flag.set(false);
        EXPECT_EQ(c.second, log);
        flag.removeObserver(&extra);
        flag.removeObserver(&extra);
    }
}

TEST(ActivationFlag, ANestedSetRunsAWalkOfItsOwn)
{
    std::string log;
    Observer a('a', log), b('b', log), c('c', log);
    ActivationFlag flag(false);
    flag.addObserver(&a);
    flag.addObserver(&b);
    flag.addObserver(&c);
    a.action = [&](bool value) {
        if (value)
            flag.set(false);
    };
    flag.set(true);
    // The inner walk tells everybody false; the outer one goes on with true.
    EXPECT_EQ("a1a0b0c0b1c1", log);
    EXPECT_FALSE(flag.get());
}

TEST(ActivationFlagMonitor, TrueWhileAWatchedFlagMatches)
{
    std::string log;
    Observer watcher('m', log);
    ActivationFlag a(false), b(true);
    ActivationFlagMonitor monitor(&a, true);
    monitor.addObserver(&watcher);
    EXPECT_NE(nullptr, monitor.addFlag(&b, false));
    EXPECT_FALSE(monitor.get());
    a.set(true);
    EXPECT_TRUE(monitor.get());
    EXPECT_EQ("m1", log);
    b.set(false);
    EXPECT_TRUE(monitor.get());
    EXPECT_EQ(2, monitor.getMatchCount());
    EXPECT_EQ("m1", log);
    monitor.removeFlag(&a);
    EXPECT_TRUE(monitor.get());
    monitor.removeFlag(&b);
    EXPECT_FALSE(monitor.get());
    EXPECT_EQ("m1m0", log);
    monitor.removeObserver(&watcher);
}

TEST(ActivationFlagMonitor, NullFlagsCopiesAndClear)
{
    ActivationFlagMonitor empty(nullptr, true);
    EXPECT_FALSE(empty.get());
    EXPECT_EQ(empty.endEntry(), empty.firstEntry());
    EXPECT_EQ(nullptr, empty.addFlag(nullptr, true));

    ActivationFlag a(true), b(false);
    ActivationFlagMonitor monitor(&a, true);
    monitor.addFlag(&b, true);
    ActivationFlagMonitor copy(monitor);
    EXPECT_TRUE(copy.get());
    EXPECT_EQ(&b, copy.firstEntry()->getFlag()); // newest first, as in the original
    empty = copy;
    EXPECT_TRUE(empty.get());
    a.set(false);
    EXPECT_FALSE(monitor.get());
    EXPECT_FALSE(copy.get());
    b.set(true);
    EXPECT_TRUE(empty.get());
    copy.clear();
    EXPECT_FALSE(copy.get());
    EXPECT_EQ(copy.endEntry(), copy.firstEntry());
    monitor.removeEntry(monitor.firstEntry());
    EXPECT_FALSE(monitor.get());
}

TEST(ActivationFlagMonitor, AWatchedFlagThatGoesTurnsItFalse)
{
    std::string log;
    Observer watcher('m', log);
    ActivationFlagMonitor monitor(nullptr, true);
    monitor.addObserver(&watcher);
    {
        ActivationFlag flag(true);
        monitor.addFlag(&flag, true);
        EXPECT_TRUE(monitor.get());
    }
    EXPECT_FALSE(monitor.get());
    EXPECT_EQ("m1m0", log);
    EXPECT_EQ(monitor.endEntry(), monitor.firstEntry());
    monitor.removeObserver(&watcher);
}

// A monitor can itself be watched by another monitor.
TEST(ActivationFlagMonitor, MonitorsOfMonitors)
{
    ActivationFlag flag(false);
    ActivationFlagMonitor inner(&flag, true);
    ActivationFlagMonitor outer(&inner, false);
    EXPECT_TRUE(outer.get());
    flag.set(true);
    EXPECT_TRUE(inner.get());
    EXPECT_FALSE(outer.get());
}

} // namespace
