// Mutated and random region files: the reader never crashes; a file it
// accepts gives exactly what a plain walk of its document gives; a file it
// refuses gives one error naming a line inside the file (or, for a file
// with no text, saying it is empty), and no entries.

#include "firewall_rig.h"

#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace {

using fwtest::TempFile;
using RegionParser_ns::RegionParserBase;

// An unset variable, text with no leading number, zero or a negative value all give 3000, so the
// loop cannot be switched off from the environment.
int iterations()
{
    const char* env = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 3000;
}

// Every choice is drawn from the one engine, so the seed and the order of the draws fix all the
// inputs. One draw added or removed anywhere changes every later case.
struct Fuzzer {
    explicit Fuzzer(uint32_t seed) : random(seed) {}
    // n must be at least 1: for 0, n - 1 wraps and the range becomes all 64-bit values.
    uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); }
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }

    // About three in ten are edge spellings, some of them not 32-bit unsigned integers. The rest
    // lie in 0 to 4294967295, so a document with several numbers is still often acceptable.
    std::string number()
    {
        static const char* const edges[] = {"0", "1", "12", "255", "256", "4294967295", "4294967296", "-1",
                                            "1.5", "1e3", "18446744073709551616"};
        return chance(30) ? edges[below(sizeof edges / sizeof *edges)] : std::to_string(below(0x100000000ull));
    }

    std::string document()
    {
        std::ostringstream out;
        out << "{\n  \"FirewallComponents\": [\n";
        const uint64_t components = below(4);
        for (uint64_t i = 0; i < components; ++i) {
            // Four in five IDs come from 0 to 3, so two elements often share one.
            out << "    {\"ComponentID\": " << (chance(80) ? std::to_string(below(4)) : number())
                << ",\n     \"Regions\": [\n";
            const uint64_t regions = below(4);
            // The flag is true in 50% of regions, false in 45% and the number 1, which must be
            // refused, in the remaining 5%.
            for (uint64_t j = 0; j < regions; ++j)
                out << "       {\"base_address\": " << number() << ", \"size\": " << number()
                    << ", \"MULnPO2\": " << (chance(50) ? "true" : chance(90) ? "false" : "1") << "}"
                    << (j + 1 < regions ? ",\n" : "\n");
            out << "     ]}" << (i + 1 < components ? ",\n" : "\n");
        }
        out << "  ]\n}\n";
        return out.str();
    }

    void mutate(std::string& text)
    {
        static const char* const pieces[] = {",", "{", "}", "[", "]", ":", "\"", "\n", "null", "true", "-", "\\",
                                             "\"x\": 1,", "9999999999999", "\"FirewallComponents/0\": 1,",
                                             "\"FirewallComponents/123456789012345678901\": 0,", "\\u0030"};
        const uint64_t edits = 1 + below(3);
        // The emptiness check runs before each edit because an erase can take the last byte, and
        // below(0) has no valid range.
        for (uint64_t e = 0; e < edits && !text.empty(); ++e) {
            const uint64_t at = below(text.size());
            switch (below(3)) {
            case 0:
                // Near the end fewer bytes go: erase stops at the end of the text.
                text.erase(at, 1 + below(4));
                break;
            case 1:
                text.insert(at, pieces[below(sizeof pieces / sizeof *pieces)]);
                break;
            default:
                text[at] = static_cast<char>(below(256));
                break;
            }
        }
    }

    std::mt19937 random;
};

// Counts a last line without a newline too: "a\nb" gives 2, "a\n" gives 1. Empty text gives 1.
uint32_t lineCount(const std::string& text)
{
    uint32_t count = 0;
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    if (!text.empty() && text.back() != '\n')
        ++count;
    return count == 0 ? 1 : count;
}

// The text after a leading byte-order mark, which the reader reads as nothing.
std::string withoutMark(const std::string& text)
{
    // For a text under three bytes compare takes what is there and finds it unequal, so substr
    // never starts past the end.
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

// The elements a plain walk finds, or false when the document does not
// have the file's shape.
bool plainWalk(const std::string& text, std::vector<RegionParserBase::Element>& elements)
{
    std::istringstream in(withoutMark(text));
    ke::JSONStreamReader reader(in);
    ke::JSONValue doc;
    if (!reader.parseDocument(doc, false))
        return false;
    // The range is checked before the cast, since 4294967296 would otherwise turn into 0 and pass.
    auto u32 = [](const ke::JSONValue& v, uint32_t& out) {
        if (v.type() != ke::JSONValue::UnsignedInteger || v.getUInt64() > 0xFFFFFFFFu)
            return false;
        out = static_cast<uint32_t>(v.getUInt64());
        return true;
    };
    if (!doc.isObject() || !doc.hasMember("FirewallComponents") || !doc.getMember("FirewallComponents").isArray())
        return false;
    const ke::JSONValue& list = doc.getMember("FirewallComponents");
    for (std::size_t i = 0; i < list.arraySize(); ++i) {
        const ke::JSONValue& e = list.at(i);
        RegionParserBase::Element element;
        if (!e.isObject() || !e.hasMember("ComponentID") || !u32(e.getMember("ComponentID"), element.componentId))
            return false;
        if (!e.hasMember("Regions") || !e.getMember("Regions").isArray())
            return false;
        const ke::JSONValue& regions = e.getMember("Regions");
        for (std::size_t j = 0; j < regions.arraySize(); ++j) {
            const ke::JSONValue& r = regions.at(j);
            uint32_t base = 0, size = 0;
            if (!r.isObject() || !r.hasMember("base_address") || !u32(r.getMember("base_address"), base) ||
                !r.hasMember("size") || !u32(r.getMember("size"), size) || !r.hasMember("MULnPO2"))
                return false;
            const ke::JSONValue& flag = r.getMember("MULnPO2");
            if (!flag.isTrue() && !flag.isFalse())
                return false;
            FirewallRegionEntry entry;
            entry.baseAddress = base;
            // Only the low 8 bits are kept, so a size of 256 is accepted and becomes 0. The 32-bit
            // check above still applies to the whole number.
            entry.size = static_cast<uint8_t>(size);
            entry.MULnPO2 = flag.isTrue();
            element.regions.push_back(entry);
        }
        // Elements keep file order, and those with a repeated ID or no regions stay in, since the
        // test compares by index. After a later failure the earlier ones remain here, so the
        // vector counts only when true is returned.
        elements.push_back(element);
    }
    return true;
}

TEST(RegionFileFuzz, AcceptsWhatAPlainWalkAcceptsAndRefusesWithOneLocatedError)
{
    Fuzzer fuzz(0x52F1);
    const int n = iterations();
    int accepted = 0;
    for (int i = 0; i < n; ++i) {
        std::string text;
        if (fuzz.chance(10)) {
            // Length 0 is possible and gives the empty file handled below.
            const uint64_t length = fuzz.below(64);
            for (uint64_t k = 0; k < length; ++k)
                text += static_cast<char>(fuzz.below(256));
        } else {
            text = fuzz.document();
            if (fuzz.chance(60))
                fuzz.mutate(text);
        }
        TempFile file(text);
        std::vector<fwtest::Message> messages;
        RegionParserBase parser;
        parser.setErrorSink([&](const std::string& t, int s) { messages.push_back({t, s}); });
        const bool ok = parser.load(file.path);
        std::vector<RegionParserBase::Element> expected;
        const bool walkable = plainWalk(text, expected);
        // Fails both ways: when the parser accepts what the walk refuses, and when it refuses what
        // the walk accepts.
        ASSERT_EQ(ok, walkable) << text;
        if (ok) {
            ++accepted;
            ASSERT_TRUE(messages.empty()) << text;
            ASSERT_EQ(parser.elements().size(), expected.size()) << text;
            for (std::size_t e = 0; e < expected.size(); ++e) {
                ASSERT_EQ(parser.elements()[e].componentId, expected[e].componentId) << text;
                ASSERT_EQ(parser.elements()[e].regions, expected[e].regions) << text;
            }
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << text;
        ASSERT_EQ(messages[0].severity, ke::Component::Error) << text;
        // This refers into messages, which the sink can still append to, so it must not be used
        // after the readRegions call below.
        const std::string& m = messages[0].text;
        // A file with no text has no line to name.
        if (withoutMark(text).empty()) {
            ASSERT_EQ(m, file.path + ": unable to read file: the file is empty\n");
            continue;
        }
        ASSERT_EQ(m.compare(0, file.path.size() + 1, file.path + ":"), 0) << m;
        // Without digits after the colon strtoul returns 0, which the next check rejects.
        const unsigned long line = std::strtoul(m.c_str() + file.path.size() + 1, nullptr, 10);
        ASSERT_GE(line, 1u) << m;
        ASSERT_LE(line, lineCount(text)) << m << text;
        // Asking for a component after the failed load must still give nothing.
        ASSERT_TRUE(parser.readRegions(file.path, 1, 0).empty());
    }
    // Keeps the test from passing on refusals alone: with 3000 iterations, at least 301 files must
    // be accepted.
    EXPECT_GT(accepted, n / 10);
}

} // namespace
