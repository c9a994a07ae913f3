// The telnet negotiation at connection time, with a real client.
#include "tests/components/network/terminal/terminal_rig.h"

#include <netinet/tcp.h>

#include <gtest/gtest.h>

#include <algorithm>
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
// The longest subnegotiation the terminal takes out (TelnetIO's bound; its
// header cannot share a unity batch with <termios.h>).
constexpr size_t kSubnegotiationLimit = 1024;
const Bytes nop = {0xFF, 0xF1}, goAhead = {0xFF, 0xF9}, areYouThere = {0xFF, 0xF6}, iacIac = {0xFF, 0xFF};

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

// In telnet mode the model's 255 goes out as IAC IAC, so a client reads
// each of the model's bytes once, whatever follows it.
struct ModelBytes {
    const char* name;
    std::vector<uint8_t> sent;
    std::vector<uint8_t> onTheWire;
};

void PrintTo(const ModelBytes& c, std::ostream* os) { *os << c.name; }

class TelnetModelBytes : public ::testing::TestWithParam<ModelBytes> {};

TEST_P(TelnetModelBytes, ReachTheClientAsTelnet)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client = connectLocal(rig.boundPort());
    // All answers at once.
    sendBytes(client.get(), {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x01});
    ASSERT_EQ(receive(client.get(), offers.size()), offers);
    ASSERT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }));
    for (uint8_t byte : GetParam().sent)
        rig.uart.dataTransmit(byte);
    rig.uart.dataTransmit('.');
    std::vector<uint8_t> expected = GetParam().onTheWire;
    expected.push_back('.');
    EXPECT_EQ(receive(client.get(), expected.size() + 1, 500), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetModelBytes,
    ::testing::Values(ModelBytes{"A255Alone", {0xFF}, {0xFF, 0xFF}},
                      ModelBytes{"A255AmongData", {0x61, 0x62, 0xFF, 0x63, 0x64}, {0x61, 0x62, 0xFF, 0xFF, 0x63, 0x64}},
                      ModelBytes{"A255BeforeAnOptionCommand",
                                 {0x78, 0xFF, 0xFB, 0x79, 0x7A},
                                 {0x78, 0xFF, 0xFF, 0xFB, 0x79, 0x7A}},
                      ModelBytes{"TwoInARow", {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}}),
    [](const ::testing::TestParamInfo<ModelBytes>& info) { return std::string(info.param.name); });

// While the client does not read binary (it refused the terminal's WILL
// BINARY) it reads CR NUL as CR, so the model's CR goes out as CR NUL unless
// an LF follows it, and a CR last in one transmit is completed by the next
// one; the model's bytes reach the wire in transmits, each arriving whole
// before the next is made. Once the client agreed, nothing changes but the
// doubled 255.
struct CrCase {
    const char* name;
    std::vector<Bytes> sends;
    std::vector<Bytes> nvtWire; // what arrives after each send
};

void PrintTo(const CrCase& c, std::ostream* os) { *os << c.name; }

// A client that answers each request as it comes: yes, but no to the
// terminal's binary unless `binary`.
zv::SocketHandle answeringClient(Rig& rig, bool binary)
{
    zv::SocketHandle client = connectLocal(rig.boundPort());
    const Bytes requests[5] = {doSga, willSga, doBinary, willBinary, willEcho};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(receiveExactly(client.get(), 3, 5000), requests[i]);
        sendBytes(client.get(), i == 3 && !binary ? no[3] : yes[i]);
    }
    EXPECT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }));
    return client;
}

class TelnetModelCr : public ::testing::TestWithParam<CrCase> {};

TEST_P(TelnetModelCr, ReachesTheClientAsItReadsIt)
{
    const CrCase& c = GetParam();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "the client reads binary" : "the client refused binary");
        Rig rig(mode("telnet"));
        zv::SocketHandle client = answeringClient(rig, binary);
        ASSERT_FALSE(::testing::Test::HasFailure());
        for (size_t i = 0; i < c.sends.size(); ++i) {
            for (uint8_t byte : c.sends[i])
                rig.uart.dataTransmit(byte);
            const Bytes expected = binary ? iacDoubled(c.sends[i]) : c.nvtWire[i];
            EXPECT_EQ(receiveExactly(client.get(), expected.size(), 5000), expected) << "send " << i;
        }
        EXPECT_TRUE(receive(client.get(), 1, 300).empty()) << "nothing more";
    }
}

const Bytes nul = {0};

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetModelCr,
    ::testing::Values(CrCase{"CrNul", {text("a\r") + nul + text("b")}, {text("a\r") + nul + nul + text("b")}},
                      CrCase{"CrAlone", {text("a\rb")}, {text("a\r") + nul + text("b")}},
                      CrCase{"CrLfThenCrAlone", {text("a\r\nb\rc")}, {text("a\r\nb\r") + nul + text("c")}},
                      CrCase{"CrBeforeCrLf", {text("\r\r\n")}, {text("\r") + nul + text("\r\n")}},
                      CrCase{"CrBefore255", {text("\r\xFF")}, {text("\r") + nul + Bytes{0xFF, 0xFF}}},
                      CrCase{"CrLfSplit", {text("a\r"), text("\nb\r"), text("c")}, {text("a\r"), text("\nb\r"), nul + text("c")}},
                      CrCase{"CrNulSplit", {text("a\r"), nul}, {text("a\r"), nul + nul}},
                      CrCase{"CrAndThen255Split", {text("\r"), Bytes{0xFF}}, {text("\r"), nul + Bytes{0xFF, 0xFF}}}),
    [](const ::testing::TestParamInfo<CrCase>& info) { return std::string(info.param.name); });

// An answer the terminal gives while the model's CR waits for its next
// byte goes out behind the CR's NUL, never between the two.
TEST(TelnetIO, AnAnswerAfterAnOpenCrFollowsItsNul)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client = answeringClient(rig, false);
    ASSERT_FALSE(::testing::Test::HasFailure());
    for (uint8_t byte : text("a\r"))
        rig.uart.dataTransmit(byte);
    ASSERT_EQ(receiveExactly(client.get(), 2, 5000), text("a\r"));
    sendBytes(client.get(), willNaws);
    EXPECT_EQ(receiveExactly(client.get(), 4, 5000), Bytes{0} + dontNaws);
    rig.uart.dataTransmit('\n');
    EXPECT_EQ(receive(client.get(), 2, 500), text("\n"));
}

// Many of the model's bytes, with 255 among them, through a send window
// that fills: each arrives once, in order, whatever splits the sends.
TEST(TelnetIO, ModelBytesThroughAFullWindowArriveOnceAndInOrder)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client = connectLocal(rig.boundPort());
    sendBytes(client.get(), {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x01});
    ASSERT_EQ(receive(client.get(), offers.size()), offers);
    ASSERT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }));
    const size_t total = 4u << 20;
    std::vector<uint8_t> decoded;
    std::vector<uint8_t> wire;
    size_t written = 0;
    uint32_t seed = 1;
    bool iac = false; // the first of a pair read, its second not yet
    auto byteAt = [](size_t i) { return static_cast<uint8_t>(i % 7 == 3 ? 0xFF : (i * 31) & 0xFF); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (decoded.size() < total && std::chrono::steady_clock::now() < until) {
        while (written < total && (rig.uart.signalsGet() & RawTerminal::kCts))
            rig.uart.dataTransmit(byteAt(written++));
        // Reads in bursts of odd sizes, now and then not at all.
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) % 4 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        pollfd p{client.get(), POLLIN, 0};
        if (zv::pollWait(&p, 1, 1000000) <= 0)
            continue;
        uint8_t buffer[3001];
        const ssize_t n = ::recv(client.get(), buffer, 1 + (seed >> 8) % sizeof buffer, 0);
        ASSERT_GT(n, 0);
        wire.assign(buffer, buffer + n);
        for (uint8_t byte : wire) {
            if (iac) {
                ASSERT_EQ(byte, 0xFF) << "after " << decoded.size() << " bytes";
                decoded.push_back(0xFF);
                iac = false;
            } else if (byte == 0xFF) {
                iac = true;
            } else {
                decoded.push_back(byte);
            }
        }
    }
    ASSERT_EQ(decoded.size(), total);
    for (size_t i = 0; i < total; ++i)
        ASSERT_EQ(decoded[i], byteAt(i)) << "at " << i;
}

// The terminal's end of the connection `client` holds (the same process),
// given the smallest send buffer: a send then fills it to the last byte, as
// a busy host's does, where a large one keeps room for a few bytes.
bool shrinkTheTerminalsSendBuffer(int client)
{
    sockaddr_in mine{}, theirs{};
    socklen_t length = sizeof mine;
    if (getsockname(client, reinterpret_cast<sockaddr*>(&mine), &length) != 0)
        return false;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in peer{};
        length = sizeof peer;
        if (fd == client || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sin_port != mine.sin_port || peer.sin_addr.s_addr != mine.sin_addr.s_addr)
            continue;
        length = sizeof theirs;
        const int smallest = 1;
        return getsockname(fd, reinterpret_cast<sockaddr*>(&theirs), &length) == 0 &&
               setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest) == 0;
    }
    return false;
}

// The terminal's answer to an offer that comes while the client reads
// nothing and the send buffer is full: it goes out whole, once, ahead of the
// model's bytes that were still waiting.
TEST(TelnetIO, AnAnswerOnAFullWindowGoesOutWholeAheadOfLaterData)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int small = 4096;
    setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(rig.boundPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    sendBytes(client.get(), {0xFF, 0xFB, 0x03, 0xFF, 0xFD, 0x03, 0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x01});
    ASSERT_EQ(receive(client.get(), offers.size()), offers);
    ASSERT_TRUE(waitFor([&] { return rig.terminal().ctsFlowControlOn(); }));
    ASSERT_TRUE(shrinkTheTerminalsSendBuffer(client.get()));
    // The model writes until its bytes stop leaving: the window is full and
    // so is the transmit ring.
    size_t written = 0;
    auto patternAt = [](size_t i) { return static_cast<uint8_t>('a' + i % 26); };
    auto stillSince = std::chrono::steady_clock::now();
    const auto until = stillSince + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() - stillSince < std::chrono::milliseconds(300) &&
           std::chrono::steady_clock::now() < until && written < (64u << 20)) {
        if (rig.uart.signalsGet() & RawTerminal::kCts) {
            rig.uart.dataTransmit(patternAt(written++));
            stillSince = std::chrono::steady_clock::now();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_FALSE(rig.uart.signalsGet() & RawTerminal::kCts) << "the window never filled";
    // An offer it refuses, then a key: once the key is in, the answer is due.
    sendBytes(client.get(), willNaws + text("q"));
    ASSERT_EQ(nextByte(rig, 30000), 'q');
    const Bytes got = receive(client.get(), written + dontNaws.size(), 60000);
    ASSERT_EQ(got.size(), written + dontNaws.size()) << "the answer went missing or in part";
    const auto at = std::search(got.begin(), got.end(), dontNaws.begin(), dontNaws.end());
    ASSERT_NE(at, got.end());
    Bytes data(got.begin(), at);
    data.insert(data.end(), at + 3, got.end());
    for (size_t i = 0; i < written; ++i)
        ASSERT_EQ(data[i], patternAt(i)) << "at " << i;
    EXPECT_GE(got.end() - (at + 3), static_cast<long>(RawTerminal::kRingSize / 2))
        << "the answer waited behind the model's bytes";
}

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
        // Past its bound a subnegotiation that never ends gives way to data.
        Script{"ASubnegotiationWithoutEnd",
               {{{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, Bytes{0xFF, 0xFA} + Bytes(kSubnegotiationLimit, 0x18) + text("after"), true}},
               text("after"),
               {}},
        // A client that does not send binary sends a bare CR as CR NUL.
        Script{"CrNulWhereTheClientsBinaryIsRefused",
               {{{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, no[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, text("a\r") + Bytes{0} + text("b\r\n\r"), true},
                {{}, Bytes{0} + text("c\r") + Bytes{0, 0}}},
               text("a\rb\r\n\rc\r") + Bytes{0},
               {}},
        Script{"CrNulBeforeTheClientsBinaryIsAgreed",
               {{{}, text("a\r") + Bytes{0}},
                {{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, text("b\r") + Bytes{0} + yes[2] + text("c\r") + Bytes{0}},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]}},
               text("a\rb\rc\r") + Bytes{0},
               {}},
        Script{"CrNulInBinaryIsData",
               {{{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, text("a\r") + Bytes{0} + text("\r"), true},
                {{}, Bytes{0}}},
               text("a\r") + Bytes{0} + text("\r") + Bytes{0},
               {}},
        // Each turn-off of an agreed option is answered once; after the
        // client's binary is off, CR NUL is CR again.
        Script{"ATurnOffFromYesIsAnsweredOnce",
               {{{doSga}, yes[0]},
                {{willSga}, yes[1]},
                {{doBinary}, yes[2]},
                {{willBinary}, yes[3]},
                {{willEcho}, yes[4]},
                {{}, no[0] + no[2] + no[3] + no[0] + no[2] + no[3] + no[4] + text("a\r") + Bytes{0}, true}},
               text("a\r"),
               no[1] + no[3] + no[2] + Bytes{0xFF, 0xFC, 0x01}},
        // A client that sends nothing is waited for at each request in turn.
        Script{"NothingSentUntilEveryWaitRanOut",
               {{{doSga, willSga, doBinary, willBinary, willEcho}, yes[0] + yes[1] + yes[2] + yes[3] + yes[4] + text("a")}},
               text("a"),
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
    const std::vector<uint8_t> typed = {0x31, 0x0D, 0x00, 0xFF, 0xFB, 0x1F, 0xFF, 0xFF, 0x32, 0x0D};
    sendBytes(client.get(), typed);
    std::vector<uint8_t> got;
    for (size_t i = 0; i < typed.size(); ++i)
        got.push_back(static_cast<uint8_t>(nextByte(rig)));
    EXPECT_EQ(got, typed);
    EXPECT_TRUE(receive(client.get(), 1, 200).empty());
    // And what the model sends passes unchanged too.
    for (uint8_t byte : typed)
        rig.uart.dataTransmit(byte);
    EXPECT_EQ(receive(client.get(), typed.size() + 1, 500), typed);
}

INSTANTIATE_TEST_SUITE_P(Modes, TelnetRawMode, ::testing::Values("raw", "Telnet"));

// The negotiation holds nothing: a client that types without answering,
// or one that sends nothing at all, is replaced at once by the next one, as
// after the negotiation, and the one after that too.
struct Newcomers {
    const char* name;
    bool firstTypes; // a key every 200 ms, no answer
};

void PrintTo(const Newcomers& c, std::ostream* os) { *os << c.name; }

// Whether the terminal closes `fd` within `ms`; what it still sends is read
// and dropped.
bool closedWithin(int fd, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (zv::pollWait(&p, 1, 10000000) <= 0)
            continue;
        uint8_t buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
    }
    return false;
}

class TelnetNewcomer : public ::testing::TestWithParam<Newcomers> {};

TEST_P(TelnetNewcomer, ReplacesAClientStillInTheNegotiation)
{
    Rig rig(mode("telnet"));
    zv::SocketHandle first = connectLocal(rig.boundPort());
    ASSERT_TRUE(first.valid());
    ASSERT_EQ(receive(first.get(), 3), doSga);
    Bytes typed;
    for (int i = 0; i < 5; ++i) {
        if (GetParam().firstTypes) {
            typed.push_back(static_cast<uint8_t>('a' + i));
            sendBytes(first.get(), {typed.back()});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Each newcomer hears the first request long before a held
    // negotiation (five waits of 2 s) would let it: the first is replaced.
    std::vector<zv::SocketHandle> later;
    for (int i = 0; i < 3; ++i) {
        later.push_back(connectLocal(rig.boundPort()));
        ASSERT_TRUE(later.back().valid()) << "client " << i + 2 << " could not connect";
        EXPECT_EQ(receive(later.back().get(), 3, 5000), doSga) << "client " << i + 2;
    }
    Bytes uart;
    for (uint16_t byte; (byte = rig.uart.dataReceive()) != RawTerminal::kNoCharacter;)
        uart.push_back(static_cast<uint8_t>(byte));
    EXPECT_EQ(uart, typed);
    EXPECT_TRUE(closedWithin(first.get(), 5000)) << "the first client is closed";
}

INSTANTIATE_TEST_SUITE_P(Clients, TelnetNewcomer,
                         ::testing::Values(Newcomers{"AfterOneThatTypesWithoutAnswering", true},
                                           Newcomers{"AfterOneThatSendsNothing", false}),
                         [](const ::testing::TestParamInfo<Newcomers>& info) { return std::string(info.param.name); });

} // namespace
