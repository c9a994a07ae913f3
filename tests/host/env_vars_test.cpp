/*
 * Exercises reading, setting and removing an environment variable in the process's real
 * environment, and the lock around those operations. The cases share one variable name, which the
 * fixture removes after each, so no value carries over. The last two cases take the lock by hand:
 * its holder can still call the operations, while another thread waits.
 */
#include "host/env_mutex.h"
#include "host/env_vars.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

const char var[] = "VELMORA_ENV_VARS_TEST";

class EnvVarsTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv(var); }
};

TEST_F(EnvVarsTest, EmptyValueIsPresent)
{
    setenv(var, "", 1);
    EXPECT_TRUE(ZMEnvironmentVariables::is_env_present(var));
    EXPECT_TRUE(ZMEnvironmentVariables::is_env_present_guarded(var));
    EXPECT_EQ(ZMEnvironmentVariables::get_env(var), "");
    // Starts non-empty, so an output left untouched cannot pass for the empty value.
    std::string out = "old";
    EXPECT_TRUE(ke::getEnvVar(var, out, true));
    EXPECT_EQ(out, "");
}

TEST_F(EnvVarsTest, SetThenUnset)
{
    EXPECT_TRUE(ZMEnvironmentVariables::set_env_nonempty(var, "v1"));
    EXPECT_TRUE(ZMEnvironmentVariables::is_env_present(var));
    EXPECT_EQ(ZMEnvironmentVariables::get_env(var), "v1");
    EXPECT_TRUE(ZMEnvironmentVariables::unset_env(var));
    EXPECT_FALSE(ZMEnvironmentVariables::is_env_present(var));
    EXPECT_FALSE(ZMEnvironmentVariables::is_env_present_guarded(var));
    try {
        ZMEnvironmentVariables::get_env(var);
        FAIL() << "no exception";
    } catch (const ke::EnVarNotPresent& e) {
        EXPECT_STREQ(e.what(), "environment variable not present");
    }
    // The lock was released although get_env threw.
    bool busy = true;
    // Tried from a second thread, because the lock lets its holder in again and a try from this
    // one would prove nothing. A true answer means another thread holds it, so only false is
    // followed by an unlock.
    std::thread([&] {
        busy = tryLockCriticalSection(&envMutex()->section);
        if (!busy)
            unlockCriticalSection(&envMutex()->section);
    }).join();
    EXPECT_FALSE(busy);
}

TEST_F(EnvVarsTest, EmptyValueRemovesTheVariable)
{
    setenv(var, "x", 1);
    EXPECT_TRUE(ZMEnvironmentVariables::set_env_nonempty(var, ""));
    EXPECT_EQ(std::getenv(var), nullptr);
}

TEST_F(EnvVarsTest, GetEnvVarLeavesOutputAloneWhenAbsent)
{
    // The output must survive with and without the lock taken.
    for (bool lock : {true, false}) {
        std::string out = "previous";
        EXPECT_FALSE(ke::getEnvVar(var, out, lock));
        EXPECT_EQ(out, "previous");
    }
}

TEST_F(EnvVarsTest, OperationsOfTheLockHolderDoNotBlock)
{
    lockCriticalSection(&envMutex()->section);
    EXPECT_TRUE(ZMEnvironmentVariables::set_env_nonempty(var, "nested"));
    std::string out;
    EXPECT_TRUE(ke::getEnvVar(var, out, true));
    EXPECT_EQ(out, "nested");
    unlockCriticalSection(&envMutex()->section);
}

TEST_F(EnvVarsTest, OtherThreadsWaitForTheLock)
{
    lockCriticalSection(&envMutex()->section);
    std::atomic<bool> done{false};
    std::thread t([&] {
        ZMEnvironmentVariables::set_env_nonempty(var, "later");
        done = true;
    });
    // Gives a setter that ignored the lock time to finish and set done.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    unlockCriticalSection(&envMutex()->section);
    // Joined before getenv, so the read cannot overlap the write.
    t.join();
    EXPECT_STREQ(std::getenv(var), "later");
}

} // namespace
