#include "host/condition_variable.h"
#include "host/critical_section.h"
#include "host/event.h"

#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

TEST(EventTest, WaitAnswersTrueWhenNotSignalled)
{
    zv::Event e(true, false);
    EXPECT_TRUE(e.wait(0));
    EXPECT_TRUE(e.wait(5));
}

TEST(EventTest, ManualResetStaysSetAutomaticResetLetsOneThrough)
{
    zv::Event manual(true, true);
    EXPECT_FALSE(manual.wait(0));
    EXPECT_FALSE(manual.wait(0));
    EXPECT_EQ(manual.reset(), 0u);
    EXPECT_TRUE(manual.wait(0));

    zv::Event automatic(false, false);
    EXPECT_EQ(automatic.set(), 0u);
    EXPECT_FALSE(automatic.wait(0));
    EXPECT_TRUE(automatic.wait(0));
}

// True once the kernel thread `tid` sleeps. A waiter does nothing between
// announcing itself and entering the wait that could put it to sleep, so a
// sleeping waiter is blocked in the wait.
bool isAsleep(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'S';
}

// Starts a thread that waits on the event without time limit and returns
// once that thread is blocked in the wait.
class BlockedWaiter {
public:
    explicit BlockedWaiter(zv::Event& e)
        : thread_([this, &e] {
              tid_ = pid_t(syscall(SYS_gettid));
              signalled_ = !e.wait();
              done_ = true;
          })
    {
        // A wait that returns at once, or never sleeps, is found out by
        // the test.
        hosttest::holdsWithin([this] { return done_ || (tid_ != 0 && isAsleep(tid_)); });
    }
    ~BlockedWaiter()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool done() const { return done_; }
    bool joinSignalled()
    {
        hosttest::joinWithin(thread_, "the wait on the event");
        return signalled_;
    }

private:
    std::atomic<pid_t> tid_{0};
    std::atomic<bool> done_{false};
    bool signalled_ = false;
    std::thread thread_;
};

TEST(EventTest, SetWakesAThreadAlreadyBlockedInWait)
{
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual ? "manual reset" : "automatic reset");
        zv::Event e(manual, false);
        BlockedWaiter waiter(e);
        EXPECT_FALSE(waiter.done());
        e.set();
        EXPECT_TRUE(waiter.joinSignalled());
        // The automatic event was consumed by the waiter it woke.
        EXPECT_EQ(e.wait(0), !manual);
    }
    // A manual-reset event wakes every blocked waiter at once.
    zv::Event all(true, false);
    BlockedWaiter first(all);
    BlockedWaiter second(all);
    all.set();
    EXPECT_TRUE(first.joinSignalled());
    EXPECT_TRUE(second.joinSignalled());
}

TEST(EventTest, PulseReleasesCurrentWaitersAndLeavesTheEventClear)
{
    for (bool manual : {true, false}) {
        zv::Event e(manual, false);
        std::atomic<bool> done{false};
        bool timedOut = true;
        std::thread waiter([&] {
            timedOut = e.wait(10000);
            done = true;
        });
        // A pulse releases only threads already waiting: repeat until one was.
        while (!done) {
            e.pulse();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiter.join();
        EXPECT_FALSE(timedOut) << manual;
        EXPECT_TRUE(e.wait(0)) << manual;
    }
}

TEST(EventTest, PulseWithoutWaitersChangesNothing)
{
    zv::Event e(true, false);
    EXPECT_EQ(e.pulse(), 0u);
    EXPECT_TRUE(e.wait(0));
}

class ConditionVariableTest : public ::testing::Test {
protected:
    void SetUp() override { newCriticalSection(&section); }
    void TearDown() override { deleteCriticalSection(&section); }
    CriticalSectionHolder section;
    zv::ConditionVariable cv;
};

TEST_F(ConditionVariableTest, SleeperWakesWhenSignalled)
{
    const hosttest::Deadline bound(hosttest::eventBoundSeconds, "the sleep until the wake");
    bool flag = false;
    std::thread setter([&] {
        lockCriticalSection(&section);
        flag = true;
        cv.wakeAll();
        unlockCriticalSection(&section);
    });
    lockCriticalSection(&section);
    while (!flag)
        ASSERT_TRUE(cv.sleep(&section));
    unlockCriticalSection(&section);
    setter.join();
}

TEST_F(ConditionVariableTest, TimedSleepAnswersTheTimeOutCode)
{
    lockCriticalSection(&section);
    EXPECT_EQ(cv.sleep(&section, 5), uint32_t(ETIMEDOUT));
    // The section is held again after the sleep.
    bool busy = false;
    std::thread([&] { busy = tryLockCriticalSection(&section); }).join();
    EXPECT_TRUE(busy);
    unlockCriticalSection(&section);
}

} // namespace
