#include "host/hex_dump.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace {

TEST(HexDumpTest, SixteenBytesPerLineAndPrefixOnLaterLines)
{
    unsigned char bytes[17];
    for (int i = 0; i < 17; ++i)
        bytes[i] = static_cast<unsigned char>(i * 15);
    std::ostringstream out;
    ke::hexDump(out, bytes, 17, "  ", false, true);
    EXPECT_EQ(out.str(),
              " 00 0f 1e 2d 3c 4b 5a 69 78 87 96 a5 b4 c3 d2 e1\n   f0\n");
}

TEST(HexDumpTest, ReverseOrderAndStreamStateRestored)
{
    const unsigned char bytes[] = {0x01, 0xab, 0xff};
    std::ostringstream out;
    out << std::setfill('*') << std::uppercase;
    ke::hexDump(out, bytes, 3, nullptr, true, false);
    out << std::setw(4) << 255;
    EXPECT_EQ(out.str(), " ff ab 01*255");
}

} // namespace
