// The asynchronous signal over the fake scheduler's callback queue; the
// real hand-over between threads is shown by the SystemC scenario.

#include <gtest/gtest.h>

#include <vector>

#include "components/clocks/async_signal.h"
#include "tests/framework/fake_environment.h"

namespace {

struct Owner {
    void onSignal() { ++runs; }
    int runs = 0;
};

TEST(AsyncSignal, EachSignalQueuesOneRunThroughEitherPort)
{
    fakeenv::Environment env;
    ke::AsyncSignal signal("top:sig", &env.context);
    Owner owner;
    signal.async_callback.signal.bind<&Owner::onSignal>(&owner);
    ke::AsyncControl raiser;
    raiser.connect(signal.async_control);
    signal.signal();
    raiser.signal();
    EXPECT_EQ(0, owner.runs); // never during the call itself
    EXPECT_EQ(2u, env.scheduler.callbacks.size());
    env.scheduler.runCallbacks();
    EXPECT_EQ(2, owner.runs);
}

TEST(AsyncSignal, DestructionDropsTheQueuedRunsAndNoHandlerDoesNothing)
{
    fakeenv::Environment env;
    {
        ke::AsyncSignal signal("top:sig", &env.context);
        signal.signal();
        signal.signal();
    }
    EXPECT_TRUE(env.scheduler.callbacks.empty());
    ke::AsyncSignal lonely("top:lonely", &env.context);
    lonely.signal();
    testing::internal::CaptureStderr();
    env.scheduler.runCallbacks();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

} // namespace
