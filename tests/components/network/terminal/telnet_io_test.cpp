// The telnet negotiation at connection time, with a real client.
#include "tests/components/network/terminal/terminal_rig.h"

#include <netinet/tcp.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace termtest;

const std::vector<uint8_t> offers = {0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x00,
                                     0xFF, 0xFB, 0x00, 0xFF, 0xFB, 0x01};

ke::Params mode(const char* text)
{
    ke::Params params;
    params["mode"] = text;
    return params;
}

uint16_t nextByte(Rig& rig, int ms = 2000)
{
    uint16_t value = 0x1000;
    waitFor([&] { return (value = rig.uart.dataReceive()) != 0x1000; }, ms);
    return value;
}

TEST(TelnetIO, OffersTheOptionsAndKeepsRepliesFromTheModel)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client = connectLocal(rig.boundPort());
    // Each reply in two segments, with typing mixed in during the exchange.
    const uint8_t replies[5][3] = {{0xFF, 0xFB, 0x03}, {0xFF, 0xFD, 0x03}, {0xFF, 0xFB, 0x00},
                                   {0xFF, 0xFD, 0x00}, {0xFF, 0xFD, 0x01}};
    std::vector<uint8_t> got;
    for (const auto& reply : replies) {
        std::vector<uint8_t> offer = receive(client.get(), 3);
        got.insert(got.end(), offer.begin(), offer.end());
        sendBytes(client.get(), {reply[0]});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sendBytes(client.get(), {reply[1], reply[2]});
    }
    sendBytes(client.get(), {'x'});
    EXPECT_EQ(got, offers);
    ASSERT_TRUE(waitFor([&] { return rig.terminal().socketConnected(); }));
    sendBytes(client.get(), {'z'});
    EXPECT_EQ(nextByte(rig), 'x') << "a key typed as the negotiation ends is kept, the replies are not";
    EXPECT_EQ(nextByte(rig), 'z');
    EXPECT_EQ(rig.uart.dataReceive(), 0x1000u);
}

TEST(TelnetIO, ByteFromTheModelArrivesSingle)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client = connectLocal(rig.boundPort());
    // All answers at once: each exchange takes its three bytes.
    sendBytes(client.get(), {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x01});
    ASSERT_EQ(receive(client.get(), offers.size()), offers);
    ASSERT_TRUE(waitFor([&] { return rig.terminal().socketConnected(); }));
    rig.uart.dataTransmit(0xFF);
    EXPECT_EQ(receive(client.get(), 2, 500), (std::vector<uint8_t>{0xFF}));
}

// The client's side of a negotiation as a script of byte strings: each step
// waits for the terminal's next requests, then sends its bytes. Whatever the
// script holds, the UART receives its data bytes only, in order, and the
// terminal answers nothing but the offers it did not ask for.

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const char* keys) { return Bytes(keys, keys + std::strlen(keys)); }

// The terminal's requests in their order, and a client's yes and no to each.
const Bytes doSga = {0xFF, 0xFD, 0x03}, willSga = {0xFF, 0xFB, 0x03}, doBinary = {0xFF, 0xFD, 0x00},
            willBinary = {0xFF, 0xFB, 0x00}, willEcho = {0xFF, 0xFB, 0x01};
const Bytes yes[5] = {willSga, doSga, willBinary, doBinary, {0xFF, 0xFD, 0x01}};
const Bytes no[5] = {{0xFF, 0xFC, 0x03}, {0xFF, 0xFE, 0x03}, {0xFF, 0xFC, 0x00}, {0xFF, 0xFE, 0x00}, {0xFF, 0xFE, 0x01}};
const Bytes willNaws = {0xFF, 0xFB, 0x1F}, dontNaws = {0xFF, 0xFE, 0x1F}, doTtype = {0xFF, 0xFD, 0x18},
            wontTtype = {0xFF, 0xFC, 0x18}, doNaws = {0xFF, 0xFD, 0x1F}, wontNaws = {0xFF, 0xFC, 0x1F},
            willTtype = {0xFF, 0xFB, 0x18}, dontTtype = {0xFF, 0xFE, 0x18};
// A window of 80 x 24, and one 255 wide (its 255 doubled within).
const Bytes naws = {0xFF, 0xFA, 0x1F, 0x00, 0x50, 0x00, 0x18, 0xFF, 0xF0};
const Bytes naws255 = {0xFF, 0xFA, 0x1F, 0x00, 0xFF, 0xFF, 0x00, 0x18, 0xFF, 0xF0};
const Bytes nop = {0xFF, 0xF1}, goAhead = {0xFF, 0xF9}, areYouThere = {0xFF, 0xF6}, iacIac = {0xFF, 0xFF};

struct Step {
    std::vector<Bytes> awaited; // the terminal's next requests, in order
    Bytes sent;
    bool negotiated = false; // also waits until the negotiation is over
};

struct Script {
    const char* name;
    std::vector<Step> steps;
    Bytes typed;   // the data bytes among those sent
    Bytes answers; // what the terminal sends besides its requests
    bool bytePerSegment = false;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// `count` bytes, no more, or fewer when `ms` passed first.
Bytes receiveExactly(int fd, size_t count, int ms)
{
    Bytes got(count);
    size_t have = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (have < count && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (zv::pollWait(&p, 1, 10000000) <= 0)
            continue;
        const ssize_t n = ::recv(fd, got.data() + have, count - have, 0);
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
    }
    got.resize(have);
    return got;
}

// The next command of three bytes the terminal sends, or a byte of the model's.
Bytes nextFromTerminal(int fd, int ms)
{
    Bytes got = receiveExactly(fd, 1, ms);
    if (got.size() == 1 && got[0] == 0xFF)
        got = got + receiveExactly(fd, 2, ms);
    return got;
}

void sendScripted(int fd, const Bytes& bytes, bool bytePerSegment)
{
    if (!bytePerSegment) {
        sendBytes(fd, bytes);
        return;
    }
    for (uint8_t byte : bytes)
        sendBytes(fd, {byte});
}

class TelnetScript : public ::testing::TestWithParam<Script> {};

TEST_P(TelnetScript, TheUartReceivesWhatWasTypedAndNothingOfTheProtocol)
{
    const Script& script = GetParam();
    Rig rig(mode("telnet"));
    zv::SocketHandle client = connectLocal(rig.boundPort());
    ASSERT_TRUE(client.valid());
    int one = 1;
    setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Bytes answers;
    // Up to five unanswered requests of 2 s each.
    const int bound = 30000;
    for (const Step& step : script.steps) {
        for (const Bytes& request : step.awaited) {
            Bytes got;
            while ((got = nextFromTerminal(client.get(), bound)) != request && got.size() == 3)
                answers = answers + got;
            ASSERT_EQ(got, request) << "the request the script waits for";
        }
        if (step.negotiated) {
            ASSERT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }, bound));
        }
        sendScripted(client.get(), step.sent, script.bytePerSegment);
    }
    ASSERT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }, bound));
    // A last key, after everything: what the UART holds until it came is all
    // that the script made reach it.
    sendBytes(client.get(), {'#'});
    Bytes uart;
    waitFor(
        [&] {
            for (uint16_t byte; (byte = rig.uart.dataReceive()) != RawTerminal::kNoCharacter;)
                uart.push_back(static_cast<uint8_t>(byte));
            return !uart.empty() && uart.back() == '#';
        },
        bound);
    EXPECT_EQ(uart, script.typed + text("#"));
    // And a byte of the model's, after every answer the terminal gave.
    rig.uart.dataTransmit('!');
    for (Bytes got; (got = nextFromTerminal(client.get(), bound)) != text("!");) {
        ASSERT_EQ(got.size(), 3u);
        answers = answers + got;
    }
    EXPECT_EQ(answers, script.answers);
}

// Every kind of telnet a client may send, in one script.
const std::vector<Step> everything = {
    {{}, text("a") + willNaws + naws + doTtype + iacIac},
    {{doSga}, yes[0] + text("b") + nop + naws255},
    {{willSga}, text("c") + yes[1] + yes[1] + goAhead},
    {{doBinary}, yes[2] + iacIac + text("d")},
    {{willBinary}, areYouThere + yes[3]},
    {{willEcho}, yes[4] + text("e")},
    {{}, willTtype + naws + text("f") + iacIac, true},
};
const Bytes everythingTyped = text("a\xFF" "bc\xFF" "def\xFF");
const Bytes everythingAnswers = dontNaws + wontTtype + dontTtype;

INSTANTIATE_TEST_SUITE_P(
    Scripts, TelnetScript,
    ::testing::Values(
        Script{"EachAnswerSentTwice",
               {{{doSga}, yes[0] + yes[0]},
                {{willSga}, yes[1] + yes[1]},
                {{doBinary}, yes[2] + yes[2]},
                {{willBinary}, yes[3] + yes[3]},
                {{willEcho}, yes[4] + yes[4] + text("ab")}},
               text("ab"),
               {}},
        // As `nc -t` does when its output waits: each read answers every
        // request read so far again.
        Script{"EveryRefusalRepeatedAtEachRead",
               {{{doSga}, no[0]},
                {{willSga}, no[0] + no[1]},
                {{doBinary}, no[0] + no[1] + no[2]},
                {{willBinary}, no[0] + no[1] + no[2] + no[3]},
                {{willEcho}, no[0] + no[1] + no[2] + no[3] + no[4] + text("ab")}},
               text("ab"),
               {}},
        Script{"OptionsOfferedBeforeTheFirstRequest",
               {{{}, willNaws + doTtype},
                {{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4] + text("ok")}},
               text("ok"),
               dontNaws + wontTtype},
        // Offered before they are asked for, they are agreed to and not asked again.
        Script{"TheOptionsItAsksForOfferedFirst",
               {{{}, doBinary + willBinary},
                {{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{willEcho}, yes[4] + text("ok")}},
               text("ok"),
               willBinary + doBinary},
        Script{"KeysTypedBetweenTheRequests",
               {{{}, text("a")},
                {{doSga}, text("b") + yes[0] + text("c")},
                {{willSga}, yes[1] + text("d")},
                {{doBinary}, text("e") + yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, text("f") + yes[4] + text("g")}},
               text("abcdefg"),
               {}},
        Script{"SubnegotiationsBeforeWithinAndAfter",
               {{{}, naws + text("a")},
                {{doSga}, yes[0] + naws255 + text("b")},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, text("c") + naws + text("d"), true}},
               text("abcd"),
               {}},
        Script{"IacIacIsOneDataByte",
               {{{}, text("a") + iacIac},
                {{doSga}, yes[0] + iacIac},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, iacIac + text("z"), true}},
               text("a\xFF\xFF\xFFz"),
               {}},
        Script{"EverythingAtOnce", everything, everythingTyped, everythingAnswers},
        Script{"EverythingOneBytePerSegment", everything, everythingTyped, everythingAnswers, true},
        Script{"RefusalsAndOffersAfterTheNegotiation",
               {{{doSga}, no[0]},
                {{willSga}, no[1]},
                {{doBinary}, no[2]},
                {{willBinary}, no[3]},
                {{willEcho}, no[4]},
                {{}, willNaws + naws + doNaws + text("x") + no[0] + no[1] + yes[0] + text("y"), true}},
               text("xy"),
               // SGA offered again once refused: agreed to, as it was asked for.
               dontNaws + wontNaws + doSga},
        // The first request's wait runs out before its answer comes.
        Script{"AnAnswerThatComesLate",
               {{{doSga}, text("a")},
                {{willSga}, yes[0] + yes[1] + text("b")},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]}},
               text("ab"),
               {}},
        // Every wait runs out; the answers come once the negotiation is over.
        Script{"NoAnswersUntilAfterTheNegotiation",
               {{{}, text("a")},
                {{doSga, willSga, doBinary, willBinary, willEcho}, text("b")},
                {{}, yes[0] + yes[1] + yes[2] + yes[3] + yes[4] + text("c"), true}},
               text("abc"),
               {}}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

class TelnetRawMode : public ::testing::TestWithParam<const char*> {};

TEST_P(TelnetRawMode, SendsNothingAndTheFirstTypedByteArrivesFirst)
{
    Rig rig(mode(GetParam()));
    zv::SocketHandle client = rig.client();
    // Telnet commands too pass unchanged.
    const std::vector<uint8_t> typed = {0x31, 0xFF, 0xFB, 0x1F, 0xFF, 0xFF, 0x32};
    sendBytes(client.get(), typed);
    std::vector<uint8_t> got;
    for (size_t i = 0; i < typed.size(); ++i)
        got.push_back(static_cast<uint8_t>(nextByte(rig)));
    EXPECT_EQ(got, typed);
    EXPECT_TRUE(receive(client.get(), 1, 200).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, TelnetRawMode, ::testing::Values("raw", "Telnet"));

} // namespace
