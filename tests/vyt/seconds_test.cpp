#include "vyt/vyt_seconds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A double holds 53 bits: near the end of simulated time it misses the
// picosecond by thousands, so these counts show the text is read exactly.
TEST(VytSeconds, SecondsBecomeTheirExactCountOfTicks)
{
    const struct {
        const char* text;
        int resolution_exponent;
        bool fits;
        uint64_t ticks;
    } cases[] = {
        {"2.5", -12, true, 2500000000000u},
        {"10000000", -12, true, 10000000000000000000u},
        {"9223372.036854775808", -12, true, 9223372036854775808u}, // 2^63: past a signed count
        {"18446744.073709551615", -12, true, UINT64_MAX},
        {"18446744.0737095516154", -12, true, UINT64_MAX},         // rounded down to the last tick
        {"18446744.0737095516155", -12, false, 0},                 // rounded up past it
        {"18446744.073709551616", -12, false, 0},
        {"1e7", -12, true, 10000000000000000000u},
        {"1E+7", -12, true, 10000000000000000000u},
        {"1e30", -12, false, 0},
        {"1e-30", -12, true, 0},
        {"  +1.5e-3", -12, true, 1500000000u},
        {"0.0000000000005", -12, true, 1},                         // half a tick rounds up
        {"0.0000000000004999", -12, true, 0},
        {"0", -12, true, 0},
        {"-0", -12, true, 0},
        {".5", -12, true, 500000000000u},
        {"5.", -12, true, 5000000000000u},
        {"0x1p4", -12, true, 16000000000000u},                     // hexadecimal, as strtod reads it
        {"0.5", -8, true, 50000000u},                              // 10 ns ticks
        {"184467440737.09551615", -8, true, UINT64_MAX},
        {"25", 1, true, 3},                                        // 10 s ticks: 2.5 rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at 1e" + std::to_string(c.resolution_exponent));
        uint64_t ticks = 12345;
        EXPECT_EQ(vyt::vyt_seconds_to_ticks(c.text, c.resolution_exponent, ticks), c.fits);
        if (c.fits) {
            EXPECT_EQ(ticks, c.ticks);
        }
    }
}

TEST(VytSeconds, TicksAreWrittenAsExactSeconds)
{
    const struct {
        uint64_t ticks;
        int resolution_exponent;
        const char* text;
    } cases[] = {
        {UINT64_MAX, -12, "18446744.073709551615"},
        {2500000000000u, -12, "2.5"},
        {1, -12, "0.000000000001"},
        {0, -12, "0"},
        {10000000000000000000u, -12, "10000000"},
        {7, 0, "7"},
        {3, 1, "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vyt::vyt_ticks_as_seconds(c.ticks, c.resolution_exponent), c.text);
    }
}

} // namespace
