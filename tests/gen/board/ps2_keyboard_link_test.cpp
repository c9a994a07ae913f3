#include "gen/board/ps2_keyboard_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace IoT_Velmora_NMS {
namespace {

using Bytes = std::vector<uint8_t>;

// Key codes used below.
constexpr uint32_t kKeyA = 49;
constexpr uint32_t kKeyPause = 16;
constexpr uint32_t kKeyRightAlt = 76;
constexpr uint32_t kKeyRightCtrl = 77;
constexpr uint32_t kKeyF13 = 17;
constexpr uint32_t kKeyF15 = 19;
constexpr uint32_t kKeyMenu = 106;
constexpr uint32_t kKeyNonUsHash = 91;
constexpr uint32_t kKeyLeftGui = 107;

// A clock timer in ticks and a host end. Like the interface, the host moves
// the lines to idle when it hands over its byte and, when `inhibitAfterByte`
// is set, inhibits after each byte it receives until `release`.
class FakePeer : public PS2KeyboardLinkPeer {
public:
    PS2KeyboardLink link{*this};
    bool armed = false;
    uint32_t dueAt = 0;
    uint64_t now = 0;
    Bytes received;
    std::vector<uint64_t> receivedAt;
    std::vector<uint64_t> getDataAt;
    Bytes hostBytes;
    bool inhibitAfterByte = false;

    bool timerIsSet() override { return armed; }
    void timerSet(uint32_t ticks) override
    {
        armed = true;
        dueAt = static_cast<uint32_t>(now) + ticks;
    }
    void timerCancel() override { armed = false; }
    uint8_t getData() override
    {
        getDataAt.push_back(now);
        uint8_t b = 0;
        if (!hostBytes.empty()) {
            b = hostBytes.front();
            hostBytes.erase(hostBytes.begin());
        }
        link.setClockData(ps2clockdata_idle);
        return b;
    }
    void putData(uint8_t data) override
    {
        received.push_back(data);
        receivedAt.push_back(now);
        if (inhibitAfterByte)
            link.setClockData(ps2clockdata_inhibit);
    }

    // Fires the timer once; false when it is not armed.
    bool step()
    {
        if (!armed)
            return false;
        now = dueAt;
        armed = false;
        const uint32_t next = link.signal();
        if (next != 0)
            timerSet(next);
        return true;
    }
    void run(unsigned maxSteps = 1000)
    {
        for (unsigned i = 0; i < maxSteps && step(); ++i) {
        }
    }
    // Sends the host bytes one at a time, each after the answers to the one
    // before, and collects every answer.
    Bytes sendHost(const Bytes& bytes)
    {
        received.clear();
        for (uint8_t b : bytes) {
            hostBytes = {b};
            link.setClockData(ps2clockdata_request);
            run();
        }
        return received;
    }
    Bytes drain()
    {
        received.clear();
        link.setClockData(ps2clockdata_idle);
        run();
        return received;
    }
};

class PS2KeyboardLinkTest : public ::testing::Test {
protected:
    void SetUp() override { peer.link.init(); }
    void selectSet(uint8_t set)
    {
        peer.sendHost({0xF0, set});
        ASSERT_EQ(peer.link.scanCodeSet(), set);
    }
    Bytes press(uint32_t key)
    {
        peer.link.keyDown(key);
        return peer.drain();
    }
    Bytes release(uint32_t key)
    {
        peer.link.keyUp(key);
        return peer.drain();
    }
    FakePeer peer;
};

struct KeyCase {
    uint32_t key;
    uint8_t set;
    Bytes pressed;
    Bytes released;
};

TEST_F(PS2KeyboardLinkTest, KeysGiveMakeAndBreakCodesPerSet)
{
    const KeyCase cases[] = {
        {kKeyA, 1, {0x1E}, {0x9E}},
        {kKeyA, 2, {0x1C}, {0xF0, 0x1C}},
        {kKeyA, 3, {0x1C}, {0xF0, 0x1C}},
        {kKeyRightCtrl, 1, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {kKeyRightCtrl, 2, {0xE0, 0x14}, {0xE0, 0xF0, 0x14}},
        {kKeyRightCtrl, 3, {0x58}, {0xF0, 0x58}},
        {kKeyRightAlt, 2, {0xE0, 0x11}, {0xE0, 0xF0, 0x11}},
        {kKeyRightAlt, 3, {0x39}, {0xF0, 0x39}},
        {kKeyPause, 1, {0xE0, 0x46}, {0xE0, 0xC6}},
        {kKeyPause, 2, {0xE0, 0x7E}, {0xE0, 0xF0, 0x7E}},
        {kKeyLeftGui, 3, {0x8B}, {0xF0, 0x8B}},
        {kKeyNonUsHash, 2, {0x5D}, {0xF0, 0x5D}},
        {kKeyNonUsHash, 1, {}, {}},
        {kKeyNonUsHash, 3, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " set " << int(c.set));
        selectSet(c.set);
        EXPECT_EQ(press(c.key), c.pressed);
        EXPECT_EQ(release(c.key), c.released);
    }
}

TEST_F(PS2KeyboardLinkTest, KeysWithoutCodeAndOutOfRangeQueueNothing)
{
    for (uint8_t set = 1; set <= 3; ++set) {
        selectSet(set);
        for (uint32_t key : {kKeyF13, kKeyF15, kKeyMenu, 0u, 110u, 129u, 130u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " set " << int(set));
            peer.link.keyDown(key);
            peer.link.keyUp(key);
            EXPECT_EQ(peer.link.txCount(), 0);
        }
    }
}

TEST(PS2ScanTables, HoldCodesFor107KeysAndSet3HasNoExtendedKeys)
{
    PS2ScanTables tables;
    buildScanTables(tables);
    unsigned withCode = 0;
    for (unsigned key = 0; key < PS2ScanTables::kKeys; ++key) {
        bool any = false;
        for (unsigned set = 0; set < PS2ScanTables::kSets; ++set) {
            const uint8_t make = tables.makeCodeTable[set][key];
            any = any || make != 0;
            if (make == PS2ScanTables::kExtendedPrefix)
                EXPECT_NE(tables.extendedCodeTable[set][key], 0) << key;
            else
                EXPECT_EQ(tables.extendedCodeTable[set][key], 0) << key;
        }
        EXPECT_NE(tables.makeCodeTable[2][key], PS2ScanTables::kExtendedPrefix) << key;
        withCode += any ? 1 : 0;
    }
    EXPECT_EQ(withCode, 107u);
    // No two keys share a code within a set, so every key can be told apart.
    for (unsigned set = 0; set < PS2ScanTables::kSets; ++set) {
        for (unsigned a = 0; a < PS2ScanTables::kKeys; ++a) {
            for (unsigned b = a + 1; b < PS2ScanTables::kKeys; ++b) {
                if (tables.makeCodeTable[set][a] == 0)
                    continue;
                EXPECT_FALSE(tables.makeCodeTable[set][a] == tables.makeCodeTable[set][b] &&
                             tables.extendedCodeTable[set][a] == tables.extendedCodeTable[set][b])
                    << "set " << set + 1 << " keys " << a << " and " << b;
            }
        }
    }
}

struct HostCase {
    const char* name;
    Bytes sent;
    Bytes answer;
    uint8_t setAfter;
};

TEST_F(PS2KeyboardLinkTest, HostBytesAreAnsweredAsCommands)
{
    const HostCase cases[] = {
        {"select set 2", {0xF0, 0x02}, {0xFA, 0xFA}, 2},
        {"report set", {0xF0, 0x00}, {0xFA, 0xFA, 0x02}, 2},
        {"unknown set selects 1", {0xF0, 0x07}, {0xFA, 0xFA}, 1},
        {"select set 3", {0xF0, 0x03}, {0xFA, 0xFA}, 3},
        {"indicator argument taken whatever its value", {0xED, 0xF4}, {0xFA, 0xFA}, 2},
        {"typematic argument taken whatever its value", {0xF3, 0xFF}, {0xFA, 0xFA}, 2},
        {"scan-set argument FF", {0xF0, 0xFF}, {0xFA, 0xFA}, 1},
        {"identify", {0xF2}, {0xAB, 0x83}, 2},
        {"echo", {0xEE}, {0xEE}, 2},
        {"other bytes acknowledged", {0xF4, 0x00, 0xEF}, {0xFA, 0xFA, 0xFA}, 2},
        {"resend after init", {0xFE}, {0x00}, 2},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        peer.link.init();
        EXPECT_EQ(peer.sendHost(c.sent), c.answer);
        EXPECT_EQ(peer.link.scanCodeSet(), c.setAfter);
    }
}

TEST_F(PS2KeyboardLinkTest, ResetCommandAnswersAndKeepsTheSet)
{
    selectSet(3);
    EXPECT_EQ(peer.sendHost({0xFF}), (Bytes{0xFA, 0xAA}));
    EXPECT_EQ(peer.link.scanCodeSet(), 3);
}

TEST_F(PS2KeyboardLinkTest, ResendGivesTheLastByteDelivered)
{
    EXPECT_EQ(press(kKeyRightCtrl), (Bytes{0xE0, 0x14}));
    EXPECT_EQ(peer.sendHost({0xFE}), Bytes{0x14});
    EXPECT_EQ(peer.sendHost({0xFE}), Bytes{0x14});
}

TEST_F(PS2KeyboardLinkTest, HostByteEmptiesTheQueue)
{
    peer.link.keyDown(kKeyA);
    peer.link.keyDown(kKeyA);
    ASSERT_EQ(peer.link.txCount(), 2);
    EXPECT_EQ(peer.sendHost({0xEE}), Bytes{0xEE});
    EXPECT_EQ(peer.link.txCount(), 0);
}

TEST_F(PS2KeyboardLinkTest, QueueTakesWholeGroupsUpTo127Bytes)
{
    for (int i = 0; i < 126; ++i)
        peer.link.keyDown(kKeyA);
    ASSERT_EQ(peer.link.txCount(), 126);
    peer.link.keyDown(kKeyRightCtrl); // two bytes: refused
    EXPECT_EQ(peer.link.txCount(), 126);
    peer.link.keyDown(kKeyA);
    EXPECT_EQ(peer.link.txCount(), 127);
    peer.link.keyDown(kKeyA);
    EXPECT_EQ(peer.link.txCount(), 127);

    // Delivered in order, and the ring keeps order across its wrap.
    Bytes sent = peer.drain();
    EXPECT_EQ(sent, Bytes(127, 0x1C));
    peer.link.keyDown(kKeyRightCtrl);
    peer.link.keyUp(kKeyA);
    EXPECT_EQ(peer.drain(), (Bytes{0xE0, 0x14, 0xF0, 0x1C}));
}

TEST_F(PS2KeyboardLinkTest, KeysOnlyQueueUntilTheLinesAreSet)
{
    peer.link.keyDown(kKeyA);
    peer.link.keyUp(kKeyA);
    EXPECT_FALSE(peer.armed);
    EXPECT_EQ(peer.link.txCount(), 3);

    peer.now = 1000;
    peer.link.setClockData(ps2clockdata_idle);
    ASSERT_TRUE(peer.armed);
    EXPECT_EQ(peer.dueAt, 1000u + PS2KeyboardLink::kSendDelayTicks);
    peer.run();
    EXPECT_EQ(peer.received, (Bytes{0x1C, 0xF0, 0x1C}));
    EXPECT_EQ(peer.receivedAt, (std::vector<uint64_t>{1008, 1016, 1024}));
}

TEST_F(PS2KeyboardLinkTest, HostRequestFetchesTheByteAfter64Ticks)
{
    peer.now = 500;
    peer.hostBytes = {0xF2};
    peer.link.setClockData(ps2clockdata_request);
    peer.run();
    EXPECT_EQ(peer.getDataAt, std::vector<uint64_t>{500 + PS2KeyboardLink::kRequestDelayTicks});
    EXPECT_EQ(peer.received, (Bytes{0xAB, 0x83}));
}

TEST_F(PS2KeyboardLinkTest, InhibitingHostKeepsOneByteOutstanding)
{
    peer.inhibitAfterByte = true;
    peer.link.keyDown(kKeyRightCtrl);
    peer.link.keyUp(kKeyRightCtrl);
    peer.link.setClockData(ps2clockdata_idle);
    for (size_t expected = 1; expected <= 5; ++expected) {
        peer.run();
        EXPECT_EQ(peer.received.size(), expected);
        EXPECT_FALSE(peer.armed);
        peer.link.setClockData(ps2clockdata_idle); // software read the byte
    }
    EXPECT_EQ(peer.received, (Bytes{0xE0, 0x14, 0xE0, 0xF0, 0x14}));
    EXPECT_FALSE(peer.armed) << "nothing left to send";
}

TEST_F(PS2KeyboardLinkTest, UnknownLineStateActsAsInhibit)
{
    peer.link.keyDown(kKeyA);
    peer.link.setClockData(ps2clockdata_idle);
    ASSERT_TRUE(peer.armed);
    peer.link.setClockData(static_cast<ps2clockdata_state>(3));
    EXPECT_FALSE(peer.armed);
    EXPECT_FALSE(peer.link.deviceMaySend());
    EXPECT_FALSE(peer.link.hostRequest());
    peer.link.keyDown(kKeyA);
    EXPECT_FALSE(peer.armed);
    EXPECT_EQ(peer.link.txCount(), 2);
}

TEST_F(PS2KeyboardLinkTest, ResetEmptiesQueueSelectsSet2AndKeepsLineState)
{
    selectSet(1);
    peer.sendHost({0xED}); // a command waiting for its argument
    peer.link.setClockData(ps2clockdata_inhibit);
    peer.link.keyDown(kKeyA);
    peer.link.setClockData(ps2clockdata_idle);
    peer.armed = false; // the timer child is reset with the keyboard

    peer.link.reset();
    EXPECT_EQ(peer.link.txCount(), 0);
    EXPECT_EQ(peer.link.scanCodeSet(), 2);
    EXPECT_EQ(peer.link.lastByteSent(), 0);
    EXPECT_TRUE(peer.link.deviceMaySend());

    // The pending command is forgotten: EE is a command again.
    EXPECT_EQ(peer.sendHost({0xEE}), Bytes{0xEE});
    // Still idle: a key flows without a new line state.
    peer.received.clear();
    peer.link.keyDown(kKeyA);
    EXPECT_TRUE(peer.armed);
    peer.run();
    EXPECT_EQ(peer.received, Bytes{0x1C});
}

} // namespace
} // namespace IoT_Velmora_NMS
