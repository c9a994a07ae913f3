#include "host/condition_variable.h"
#include "host/critical_section.h"
#include "host/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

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

TEST(EventTest, SetWakesAWaitingThread)
{
    zv::Event e(false, false);
    bool timedOut = true;
    std::thread waiter([&] { timedOut = e.wait(10000); });
    e.set();
    waiter.join();
    EXPECT_FALSE(timedOut);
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
