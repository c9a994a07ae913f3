// The whole-text 32-bit hexadecimal reader.
#include "framework/text/hex_number.h"

#include <gtest/gtest.h>

namespace {

TEST(HexNumber, ReadsWholeTextsOnly)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"fd0", true, 0xFD0},      {"0xFD0", true, 0xFD0},   {"0X2a", true, 0x2A},
        {" 7", true, 7},           {"0", true, 0},           {"ffffffff", true, 0xFFFFFFFF},
        {"000000001", true, 1},    {"", false, 0},           {"0x", false, 0},
        {"fd0g", false, 0},        {"1 ", false, 0},         {"-1", false, 0},
        {"100000000", false, 0},   {"0x1ffffffff", false, 0}, {"x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 0xDEAD;
        EXPECT_EQ(c.ok, ke::parseHex32(c.text, value));
        EXPECT_EQ(c.ok ? c.value : 0xDEADu, value);
    }
}

} // namespace
