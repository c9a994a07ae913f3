// Real telnet clients against a terminal in telnet mode: Debian's telnet,
// netcat-openbsd's `nc -t` and busybox's telnet (scripts/install-deps
// installs them), each typing on a pty of the test's. The UART receives
// exactly what the client sent as data, whatever the client negotiates and
// whenever it types.
#include "tests/components/network/terminal/terminal_rig.h"
#include "tests/host/bounded_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace termtest;

std::string hexOf(const std::string& bytes)
{
    std::string text;
    char two[4];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%s%02x", text.empty() ? "" : " ", c);
        text += two;
    }
    return text;
}

// A client program with a pty of the test's as its terminal, in a bounded
// child on a thread of the test's; the test types through the pty, and
// `keysWaiting` are there before the client starts. Closing the pty hangs
// the client up.
class ClientOnAPty {
public:
    ClientOnAPty(std::vector<std::string> words, const std::string& keysWaiting) : words_(std::move(words))
    {
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0)
            return;
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        type(keysWaiting);
        for (std::string& word : words_)
            argv_.push_back(&word[0]);
        argv_.push_back(nullptr);
        thread_ = std::thread([this] {
            exitCode_ = hosttest::exitCodeOfABoundedChild(
                [this] {
                    ::ioctl(slave_, TIOCSCTTY, 0);
                    for (int fd = 0; fd < 3; ++fd)
                        ::dup2(slave_, fd);
                    if (slave_ > 2)
                        ::close(slave_);
                    ::execvp(argv_[0], argv_.data());
                    ::_exit(127);
                },
                60);
        });
    }
    ~ClientOnAPty() { hangUp(); }
    ClientOnAPty(const ClientOnAPty&) = delete;
    ClientOnAPty& operator=(const ClientOnAPty&) = delete;

    bool opened() const { return master_ >= 0; }
    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
    // What the client has shown on its terminal since the last call,
    // waiting at most `ms` for something.
    std::string shown(int ms)
    {
        pollfd p{master_, POLLIN, 0};
        if (master_ < 0 || ::poll(&p, 1, ms) <= 0)
            return {};
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    // Ends the client and answers its exit code.
    int hangUp()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
        if (thread_.joinable())
            thread_.join();
        if (slave_ >= 0)
            ::close(slave_);
        slave_ = -1;
        return exitCode_;
    }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    int master_ = -1;
    int slave_ = -1;
    int exitCode_ = -1;
    std::thread thread_;
};

// What the UART receives until `last` arrives (or 20 s pass).
std::string uartBytesUntil(Rig& rig, char last)
{
    std::string got;
    waitFor(
        [&] {
            for (uint16_t byte; (byte = rig.uart.dataReceive()) != RawTerminal::kNoCharacter;)
                got += static_cast<char>(byte);
            return !got.empty() && got.back() == last;
        },
        20000);
    return got;
}

struct ClientCase {
    const char* name;
    std::vector<std::string> command; // "<port>" stands for the terminal's port
    std::string typedBeforeConnecting; // waiting on the pty when the client starts: sent as it connects
    std::string typedAfterNegotiating;
    std::string sent; // what the client sends for those keys
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

// A client's command line with the terminal's port for "<port>".
std::vector<std::string> commandOnPort(std::vector<std::string> command, uint32_t port)
{
    for (std::string& word : command)
        if (word == "<port>")
            word = std::to_string(port);
    return command;
}

// A terminal in telnet mode and a real client on a pty started on its
// port, `typed` waiting on the pty as it starts.
struct TelnetSession {
    TelnetSession(const ClientCase& c, const std::string& typed)
        : rig(telnetMode()), command(commandOnPort(c.command, rig.boundPort())), client(command, typed)
    {
    }
    // The client runs and has connected: the terminal switched its CTS
    // flow control on.
    ::testing::AssertionResult connected()
    {
        if (!client.opened())
            return ::testing::AssertionFailure() << command[0] << " did not start on a pty";
        if (!waitFor([&] { return rig.terminal().ctsFlowControlOn(); }, 30000))
            return ::testing::AssertionFailure() << command[0] << " never connected (scripts/install-deps installs it)";
        return ::testing::AssertionSuccess();
    }
    static ke::Params telnetMode()
    {
        ke::Params params;
        params["mode"] = "telnet";
        return params;
    }

    Rig rig;
    const std::vector<std::string> command;
    ClientOnAPty client;
};

class TelnetRealClient : public ::testing::TestWithParam<ClientCase> {};

TEST_P(TelnetRealClient, TheUartReceivesExactlyWhatWasTyped)
{
    const ClientCase& c = GetParam();
    TelnetSession session(c, c.typedBeforeConnecting);
    ASSERT_TRUE(session.connected());
    Rig& rig = session.rig;
    ClientOnAPty& client = session.client;
    client.type(c.typedAfterNegotiating);
    const std::string got = uartBytesUntil(rig, c.sent.back());
    EXPECT_EQ(hexOf(got), hexOf(c.sent)) << c.name;
    client.hangUp();
}

INSTANTIATE_TEST_SUITE_P(
    Clients, TelnetRealClient,
    ::testing::Values(ClientCase{"DebianTelnet", {"telnet", "127.0.0.1", "<port>"}, "k", "hello velmora.", "khello velmora."},
                      ClientCase{"NetcatT", {"nc.openbsd", "-t", "127.0.0.1", "<port>"}, "k", "hello velmora.", "khello velmora."},
                      ClientCase{"BusyboxTelnet", {"busybox", "telnet", "127.0.0.1", "<port>"}, "k", "hello velmora.",
                                 "khello velmora."}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

// The model echoing what it receives, 255 and bytes that follow an IAC
// among them: the client sends each of its keys once and shows each byte
// once, in order. Netcat's -t answers options but is no telnet for data: it
// neither doubles a 255 nor takes one out.
class TelnetRealClientEcho : public ::testing::TestWithParam<ClientCase> {};

TEST_P(TelnetRealClientEcho, EveryByteOnceAndInOrderBothWays)
{
    const ClientCase& c = GetParam();
    TelnetSession session(c, "");
    ASSERT_TRUE(session.connected());
    Rig& rig = session.rig;
    ClientOnAPty& client = session.client;
    // One key first: once it comes through, the client sends key by key.
    std::string received;
    std::string shown;
    auto echo = [&](const std::string& until) {
        waitFor(
            [&] {
                for (uint16_t byte; (byte = rig.uart.dataReceive()) != RawTerminal::kNoCharacter;) {
                    received += static_cast<char>(byte);
                    rig.uart.dataTransmit(byte);
                }
                shown += client.shown(1);
                return shown.find(until) != std::string::npos;
            },
            20000);
    };
    client.type("<");
    echo("<");
    client.type(c.typedAfterNegotiating);
    echo(c.sent);
    EXPECT_EQ(hexOf(received), hexOf("<" + c.sent)) << "what reached the UART";
    const size_t from = shown.find('<');
    ASSERT_NE(from, std::string::npos) << hexOf(shown);
    EXPECT_EQ(hexOf(shown.substr(from)), hexOf("<" + c.sent)) << "what the client shows";
    client.hangUp();
}

const std::string with255 = std::string("ab\xff" "cd\xff\xfb\x79z\xff\xff\xfa\x18\xf0.");

INSTANTIATE_TEST_SUITE_P(
    Clients, TelnetRealClientEcho,
    ::testing::Values(ClientCase{"DebianTelnet", {"telnet", "-8", "127.0.0.1", "<port>"}, "", with255, with255},
                      ClientCase{"BusyboxTelnet", {"busybox", "telnet", "127.0.0.1", "<port>"}, "", with255, with255}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

// The model's CRs as a client that refuses the terminal's binary shows them:
// it reads CR NUL as CR, so each of the model's bytes shows once only if a
// CR goes out as CR NUL unless an LF follows. The model writes in parts,
// each shown before the next is written: a CR LF and a CR NUL split across
// two of them too.
class TelnetRealClientCr : public ::testing::TestWithParam<ClientCase> {};

TEST_P(TelnetRealClientCr, ShowsEachOfTheModelsBytesOnce)
{
    const ClientCase& c = GetParam();
    TelnetSession session(c, "");
    ASSERT_TRUE(session.connected());
    Rig& rig = session.rig;
    ClientOnAPty& client = session.client;
    const std::string parts[] = {std::string("<a\r\0b\rc\r\nd\xff" "e\r", 13), "\nf\r", std::string("\0g\r", 3),
                                 "\xff."};
    std::string sent;
    std::string shown;
    for (const std::string& part : parts) {
        for (char byte : part)
            rig.uart.dataTransmit(static_cast<uint8_t>(byte));
        sent += part;
        const std::string tail = part.substr(part.size() - 2);
        waitFor(
            [&] {
                shown += client.shown(1);
                return shown.size() >= tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0;
            },
            20000);
    }
    const size_t from = shown.find('<');
    ASSERT_NE(from, std::string::npos) << hexOf(shown);
    EXPECT_EQ(hexOf(shown.substr(from)), hexOf(sent));
    client.hangUp();
}

INSTANTIATE_TEST_SUITE_P(
    Clients, TelnetRealClientCr,
    ::testing::Values(ClientCase{"BusyboxTelnet", {"busybox", "telnet", "127.0.0.1", "<port>"}, "", "", ""}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

} // namespace
