/*
 * Checks that a critical section shuts out other threads, lets its owner enter again, and is
 * cleared from its holder on deletion. The fixture makes a new section before each case and
 * deletes it afterwards. The try-lock answers true for busy; false means the caller has entered
 * and owes an unlock.
 */
#include "host/critical_section.h"
#include "host/named_critical_section_lock.h"

#include "tests/host/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CriticalSectionTest : public ::testing::Test {
protected:
    void SetUp() override { newCriticalSection(&holder); }
    void TearDown() override { deleteCriticalSection(&holder); }
    // A lock that never comes (two holders waiting on each other, an owner
    // on itself) ends the case.
    const hosttest::Deadline bound{hosttest::eventBoundSeconds, "the case's locks"};
    CriticalSectionHolder holder;
};

TEST_F(CriticalSectionTest, TwoThreadsRunTheirBlocksOneAfterTheOther)
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    auto body = [&] {
        for (int i = 0; i < 200; ++i) {
            NamedCriticalSectionLock lock(&holder, "CriticalSectionTest::body");
            // fetch_add returns the count before the addition: 0 when this thread is alone, 1 when
            // the other is still inside.
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            // Yielding between the two counter steps gives the other thread a chance to run inside
            // the block if the lock fails to hold it out.
            std::this_thread::yield();
            inside.fetch_sub(1);
        }
    };
    std::thread a(body), b(body);
    a.join();
    b.join();
    EXPECT_FALSE(overlapped);
}

TEST_F(CriticalSectionTest, OwnerMayNestLocks)
{
    NamedCriticalSectionLock outer(&holder, "outer");
    NamedCriticalSectionLock inner(&holder, "inner");
    EXPECT_FALSE(tryLockCriticalSection(&holder)); // entered a third time
    unlockCriticalSection(&holder);
}

TEST_F(CriticalSectionTest, TryLockAnswersTrueOnlyWhileAnotherThreadHolds)
{
    EXPECT_FALSE(tryLockCriticalSection(&holder));
    bool busySeenByOther = false;
    std::thread([&] { busySeenByOther = tryLockCriticalSection(&holder); }).join();
    EXPECT_TRUE(busySeenByOther);
    unlockCriticalSection(&holder);

    // Starts as the opposite of the expected answer, so the check cannot pass unless the thread
    // stored its result.
    bool freeSeenByOther = true;
    std::thread([&] {
        freeSeenByOther = tryLockCriticalSection(&holder);
        if (!freeSeenByOther)
            unlockCriticalSection(&holder);
    }).join();
    EXPECT_FALSE(freeSeenByOther);
}

TEST_F(CriticalSectionTest, DeleteEmptiesTheHolder)
{
    CriticalSectionHolder other;
    EXPECT_EQ(newCriticalSection(&other), &other);
    EXPECT_NE(other.section, nullptr);
    deleteCriticalSection(&other);
    EXPECT_EQ(other.section, nullptr);
}

} // namespace
