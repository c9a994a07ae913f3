#include "vyt/vyt_seconds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A double holds 53 bits: near the end of simulated time it misses the
// picosecond by thousands, so these counts show the text is read exactly.
TEST(VytSeconds, SecondsBecomeTheirExactCountOfTicks)
{
    using reading = vyt::vyt_seconds_reading;
    const struct {
        const char* text;
        int resolution_exponent;
        reading read;
        uint64_t ticks;
    } cases[] = {
        {"2.5", -12, reading::ticks, 2500000000000u},
        {"10000000", -12, reading::ticks, 10000000000000000000u},
        {"9223372.036854775808", -12, reading::ticks, 9223372036854775808u}, // 2^63: past a signed count
        {"18446744.073709551615", -12, reading::ticks, UINT64_MAX},
        {"18446744.0737095516154", -12, reading::ticks, UINT64_MAX},         // rounded down to the last tick
        {"18446744.0737095516155", -12, reading::past_end, 0},               // rounded up past it
        {"18446744.073709551616", -12, reading::past_end, 0},
        {"1e7", -12, reading::ticks, 10000000000000000000u},
        {"1E+7", -12, reading::ticks, 10000000000000000000u},
        {"1e30", -12, reading::past_end, 0},
        {"1e300", -9, reading::past_end, 0},
        {"  +1.5e-3", -12, reading::ticks, 1500000000u},
        {"1.5e-3  ", -12, reading::ticks, 1500000000u},                      // blanks after as before
        {" \t1.5e-3\n", -12, reading::ticks, 1500000000u},
        {"0.000000000001", -12, reading::ticks, 1},
        {"0.0000000000015", -12, reading::ticks, 2},                         // half a tick rounds up
        {"0.0000000000014999", -12, reading::ticks, 1},
        // More than nothing, less than a tick: the count it rounds to.
        {"0.0000000000005", -12, reading::below_one_tick, 1},
        {"0.0000000000004999", -12, reading::below_one_tick, 0},
        {"0.000000000000999999999999", -12, reading::below_one_tick, 1},
        {"1e-13", -12, reading::below_one_tick, 0},
        {"1e-30", -12, reading::below_one_tick, 0},
        {"1e-100000000", -12, reading::below_one_tick, 0},
        {"0", -12, reading::ticks, 0},
        {"-0", -12, reading::ticks, 0},
        {"0e-100", -12, reading::ticks, 0},
        {".5", -12, reading::ticks, 500000000000u},
        {"5.", -12, reading::ticks, 5000000000000u},
        {"0.5", -8, reading::ticks, 50000000u},                              // 10 ns ticks
        {"184467440737.09551615", -8, reading::ticks, UINT64_MAX},
        {"25", 1, reading::ticks, 3},                                        // 10 s ticks: 2.5 rounds up
        {"9223372036.854775807", -9, reading::ticks, 9223372036854775807u},
        // Decimal seconds only, whatever else strtod reads.
        {"0x1p4", -12, reading::not_seconds, 0},
        {"0x10", -12, reading::not_seconds, 0},
        {"inf", -12, reading::not_seconds, 0},
        {"nan", -12, reading::not_seconds, 0},
        {"-1", -12, reading::not_seconds, 0},
        {"-1e-30", -12, reading::not_seconds, 0},
        {"", -12, reading::not_seconds, 0},
        {"  ", -12, reading::not_seconds, 0},
        {".", -12, reading::not_seconds, 0},
        {"1e", -12, reading::not_seconds, 0},
        {"1s", -12, reading::not_seconds, 0},
        {"1 2", -12, reading::not_seconds, 0},
        {"e5", -12, reading::not_seconds, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' at 1e" + std::to_string(c.resolution_exponent));
        uint64_t ticks = 12345;
        EXPECT_EQ(vyt::vyt_seconds_to_ticks(c.text, c.resolution_exponent, ticks), c.read);
        if (c.read == reading::ticks || c.read == reading::below_one_tick) {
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
        {9223372036854775807u, -12, "9223372.036854775807"},
        {9223372036854775807u, -9, "9223372036.854775807"},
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
