/*
 * Checks thread naming by reading the name back from the system, for the calling thread and for
 * another one reached by its handle, and checks the processor count's lower bound.
 */
#include "host/thread_helpers.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string nameOf(pthread_t t)
{
    char buf[64] = {};
    pthread_getname_np(t, buf, sizeof buf);
    return buf;
}

// Linux holds 16 bytes with the NUL, and pthread_setname_np refuses longer names rather than
// cutting them.
TEST(ThreadHelpersTest, NamesAreCutToFifteenCharacters)
{
    struct Case {
        const char* given;
        const char* expected;
    };
    for (Case c : {Case{"ZM ActiveObject", "ZM ActiveObject"},
                   Case{"ZM 91C11PktPipeWorker", "ZM 91C11PktPipe"}, Case{"ZM GUI", "ZM GUI"}}) {
        std::string seen;
        // A thread of its own takes the name, leaving the test runner's unchanged.
        std::thread t([&] {
            zv::setThreadName(nullptr, c.given);
            seen = nameOf(pthread_self());
        });
        t.join();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(ThreadHelpersTest, NamesAnotherThreadByHandle)
{
    std::string seen;
    bool named = false;
    std::mutex m;
    std::condition_variable cv;
    std::thread t([&] {
        std::unique_lock<std::mutex> lock(m);
        // Waiting here keeps the thread alive while it is named, and delays the reading until
        // afterwards.
        cv.wait(lock, [&] { return named; });
        seen = nameOf(pthread_self());
    });
    pthread_t handle = t.native_handle();
    zv::setThreadName(&handle, "ZM Telnet");
    {
        std::lock_guard<std::mutex> lock(m);
        named = true;
    }
    cv.notify_one();
    t.join();
    EXPECT_EQ(seen, "ZM Telnet");
}

TEST(ThreadHelpersTest, ProcessorCountIsAtLeastOne)
{
    EXPECT_GE(zv::processorCount(), 1u);
}

} // namespace
