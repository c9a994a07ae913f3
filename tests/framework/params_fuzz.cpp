// Random parameter texts through substitution, assignment and the typed
// readers. Under AddressSanitizer it shows that no text makes them read
// outside it; the checks hold the reported positions to the text as given.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "framework/params.h"

namespace {

int iterations() {
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 4000;
}

std::string randomText(std::mt19937& rng) {
    static const char alphabet[] = "$${}{}ab_9 .=x-\t\n0xX+";
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        text += (i % 7 == 6) ? static_cast<char>(anyByte(rng)) : alphabet[pick(rng)];
    return text;
}

TEST(ParamsFuzz, SubstitutionAndReadersStayInsideTheText) {
    std::mt19937 rng(20240611);
    ke::Params p;
    p["a"] = "$b";
    p["ab"] = "";
    p["x_9"] = "longer value";
    p["b"] = "{";
    for (int i = 0; i < iterations(); ++i) {
        const std::string text = randomText(rng);
        std::vector<ke::Params::SubstitutionError> errors;
        const size_t start = static_cast<size_t>(rng() % (text.size() + 2));
        const std::string out = p.substituteParameters(text, errors, start);
        for (const auto& e : errors) {
            ASSERT_LE(e.position, text.size()) << text;
            ASSERT_LE(e.text.size(), text.size()) << text;
        }
        if (text.find('$') == std::string::npos) {
            EXPECT_EQ(out, text);
        }

        ke::Params q;
        q["v"] = text;
        int32_t i32;
        uint64_t u64;
        bool b;
        q["v"].getInt32(i32);
        q["v"].getUInt64(u64);
        q["v"].getBool(b);
        q.getIntInRange("v", 0, -5, 5);
        q.setFromAssignment(text);
        ke::Params sub = q.getSubParams(text.substr(0, text.size() / 2));
        (void)sub;
    }
}

} // namespace
