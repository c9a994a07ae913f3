// The packet dump's format.

#include "components/network/smsc/packet_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string dumped(void (*write)())
{
    std::FILE* file = std::tmpfile();
    PacketDump::setStream(file);
    PacketDump::resetCounter();
    write();
    PacketDump::setStream(nullptr);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

TEST(PacketDump, FramesAreNumberedWithSixteenBytesALine)
{
    EXPECT_EQ(dumped([] {
                  const uint8_t bytes[] = {1, 2, 3};
                  PacketDump::frame("Recv Packet", bytes, 3);
              }),
              "\n#000001 Recv Packet len=0003\n0000  01 02 03\n");
    EXPECT_EQ(dumped([] {
                  uint8_t bytes[17];
                  for (int i = 0; i < 17; ++i)
                      bytes[i] = static_cast<uint8_t>(i);
                  PacketDump::frame("Send Packet", bytes, 17);
                  PacketDump::frame("Send Packet", bytes, 0);
              }),
              "\n#000001 Send Packet len=0017\n0000  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n0010  10\n"
              "\n#000002 Send Packet len=0000\n\n");
}

} // namespace

#include "tests/components/network/smsc/smsc_rig.h"

namespace {

TEST(PacketDump, TheControllersReceivedFrame)
{
    smsctest::Rig rig;
    EXPECT_EQ(dumped([] {}), "");
    std::FILE* file = std::tmpfile();
    PacketDump::setStream(file);
    PacketDump::resetCounter();
    const uint8_t bytes[] = {1, 2, 3};
    rig.mmu().receive(3, 0, bytes);
    PacketDump::setStream(nullptr);
    std::rewind(file);
    char text[128] = {};
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, file), 0u);
    std::fclose(file);
    EXPECT_STREQ(text, "\n#000001 Recv Packet len=0003\n0000  01 02 03\n");
}

} // namespace
