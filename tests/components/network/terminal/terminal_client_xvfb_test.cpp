// The default client launch end to end: xterm running the telnet client on
// a private X server connects to the terminal.
#include "tests/components/network/terminal/terminal_rig.h"
#include "tests/components/visualisation/xvfb_harness.h"

#include "host/text_utils.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace termtest;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    for (const std::string& dir : zv::split(path ? path : "", ':', false, false))
        if (access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

TEST(TerminalClientXvfb, DefaultClientHoldsTheConnectionAndTheListenerReturns)
{
    for (const char* program : {"xterm", "telnet", "Xvfb"})
        if (!onPath(program))
            GTEST_SKIP() << program << " is not installed (scripts/install-deps)";
    xvfb::Server server;
    std::string failure = server.start();
    ASSERT_EQ(failure, "");
    setenv("DISPLAY", server.display().c_str(), 1);
    // The client starts with this thread's signals as the launch leaves
    // them: SIGTERM, which ends it below, at its default and open,
    // whatever the test program inherited.
    struct sigaction byDefault {}, inherited {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGTERM, &byDefault, &inherited);
    sigset_t terminate, mask;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &terminate, &mask);

    ke::Params params;
    params["start_telnet"] = "true";
    params["mode"] = "telnet";
    Rig rig(params);
    rig.boundPort();
    rig.uart.dataReceive();
    pid_t client = rig.terminal().launchedProcess();
    ASSERT_GT(client, 0);
    EXPECT_TRUE(waitFor([&] { return rig.terminal().socketConnected(); }, 5000));

    kill(client, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !rig.terminal().socketConnected(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return rig.terminal().reapClient(); }, 5000));
    zv::SocketHandle next = rig.client();
    EXPECT_TRUE(rig.terminal().socketConnected()) << "listening again";
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGTERM, &inherited, nullptr);
}

} // namespace
