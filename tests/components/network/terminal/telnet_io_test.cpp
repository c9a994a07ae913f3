// The telnet negotiation at connection time, with a real client.
#include "tests/components/network/terminal/terminal_rig.h"

#include <gtest/gtest.h>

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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sendBytes(client.get(), {'z'});
    EXPECT_EQ(nextByte(rig), 'z') << "replies and bytes sent during the negotiation never reach the model";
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

class TelnetRawMode : public ::testing::TestWithParam<const char*> {};

TEST_P(TelnetRawMode, SendsNothingAndTheFirstTypedByteArrivesFirst)
{
    Rig rig(mode(GetParam()));
    zv::SocketHandle client = rig.client();
    sendBytes(client.get(), {0x31, 0x32});
    EXPECT_EQ(nextByte(rig), 0x31u);
    EXPECT_TRUE(receive(client.get(), 1, 200).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, TelnetRawMode, ::testing::Values("raw", "Telnet"));

} // namespace
