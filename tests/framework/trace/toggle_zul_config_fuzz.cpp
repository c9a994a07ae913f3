// Parameter texts pieced together from the toggle vocabulary, good and bad,
// through configure and then random output lines: whatever the text, the
// configuration answers texts, never throws, and switches only real units.
#include "framework/trace/toggle_zul_config.h"
#include "framework/trace/toggle_zul_interface.h"

#include "tests/framework/fake_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Unset, non-numeric, zero and negative values all fall back to 2000, as atoi() gives 0 for text
// without a leading number: "500" runs 500 rounds, "abc" runs 2000.
int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 2000;
}

class Unit : public ToggleInterface::ToggleZULInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        return std::strcmp(name, IFNAME) == 0 ? this : nullptr;
    }
    void enable() override { ++switches; }
    void disable() override { ++switches; }
    long switches = 0;
};

TEST(ToggleZULConfigFuzz, AnyTextConfiguresWithoutHarm)
{
    static const char* const tokens[] = {
        "{", "}", "[", "]", ":", ",", "\"start\"", "\"start_substr\"", "\"start_x\"", "\"stop\"", "\"stop_exact\"",
        "\"units\"", "\"required\"", "\"other\"", "\"A\"", "\"B\"", "\"\"", "\"Trace\"", "\"Missing\"", "true",
        "false", "null", "12", "-3", "1.5", " ", "\"\\n\"", "\"A\\nB\"", "\"unterminated",
    };
    static const char* const lines[] = {"A", "B", "AB", "xAx", "Trace", "\t", "A\n"};
    // The seed is fixed, so a failing text turns up again in the same round on the next run.
    std::mt19937 random(4242);
    // Draws from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest
    // uint32_t.
    auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    fakeenv::Registry registry;
    Unit unit;
    registry.components["ToggleZULInterfaceTrace"] = &unit;
    // One configuration serves all rounds, so each configure() also has to cope with whatever the
    // previous text left behind.
    ToggleInterface::ToggleZULConfig config;
    for (int i = 0; i < iterations(); ++i) {
        std::string text;
        const uint32_t count = below(24);
        for (uint32_t k = 0; k < count; ++k)
            text += tokens[below(sizeof(tokens) / sizeof(tokens[0]))];
        const std::pair<std::string, std::string> texts =
            config.configure(text, below(8) == 0 ? nullptr : &registry);
        // Checked in one direction only: matching that is off needs an error text, while errors
        // with matching on are allowed, as a good profile may stand before a bad one.
        if (!config.matchingEnabled()) {
            EXPECT_FALSE(texts.second.empty()) << text;
        }
        for (uint32_t k = below(6); k > 0; --k)
            config.matchLine(lines[below(sizeof(lines) / sizeof(lines[0]))]);
    }
}

} // namespace
