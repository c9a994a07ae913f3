// Random and mutated documents through the JSON reader: no input may crash
// it, a failed parse always leaves null, and every generated document reads
// back equal after printing.

#include "framework/json/json_checkpoint_writer.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_stream_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

using ke::JSONValue;

namespace {

int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 3000;
}

bool parse(const std::string& text, JSONValue& value)
{
    std::istringstream in(text);
    ke::JSONStreamReader reader(in);
    bool ok = reader.parseDocument(value, false);
    if (!ok) {
        EXPECT_TRUE(value.isNull());
    }
    return ok;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

    JSONValue value(int depth)
    {
        switch (below(depth > 4 ? 6 : 9)) {
        case 0: return JSONValue(std::uniform_int_distribution<uint64_t>()(random_));
        case 1: return JSONValue(-1 - static_cast<int64_t>(below(1u << 31)));
        case 2: return JSONValue(std::uniform_real_distribution<double>(-1e6, 1e6)(random_));
        case 3: return JSONValue(text());
        case 4: return JSONValue(below(2) == 0);
        case 5: return JSONValue();
        case 6: {
            JSONValue array = JSONValue::makeArray();
            for (uint32_t n = below(5); n > 0; --n)
                array.append(value(depth + 1));
            return array;
        }
        default: {
            JSONValue object = JSONValue::makeObject();
            for (uint32_t n = below(5); n > 0; --n)
                object[text()] = value(depth + 1);
            return object;
        }
        }
    }

    std::string text()
    {
        std::string s;
        for (uint32_t n = below(8); n > 0; --n)
            s += static_cast<char>(below(256));
        return s;
    }

    // Inserts, deletes, replaces or duplicates bytes of a document.
    std::string mutate(std::string s)
    {
        static const char alphabet[] = "{}[]\",:0123456789-+.eExXabcdefnulltrue \t\n\\u/";
        for (uint32_t n = 1 + below(4); n > 0; --n) {
            size_t at = s.empty() ? 0 : below(static_cast<uint32_t>(s.size()));
            char c = below(4) == 0 ? static_cast<char>(below(256)) : alphabet[below(sizeof alphabet - 1)];
            switch (below(4)) {
            case 0: s.insert(s.begin() + at, c); break;
            case 1: if (!s.empty()) s.erase(at, 1 + below(3)); break;
            case 2: if (!s.empty()) s[at] = c; break;
            default: if (!s.empty()) s.insert(at, s.substr(at, below(16))); break;
            }
        }
        return s;
    }

private:
    std::mt19937 random_;
};

std::string print(ke::JSONStreamWriter&& writer, const JSONValue& value)
{
    std::ostringstream os;
    writer.write(os, value);
    return os.str();
}

TEST(JSONReaderFuzz, RandomBytes)
{
    Generator gen(1);
    for (int n = 0; n < iterations(); ++n) {
        std::string text;
        for (uint32_t k = gen.below(64); k > 0; --k)
            text += static_cast<char>(gen.below(256));
        JSONValue value;
        parse(text, value);
    }
}

TEST(JSONReaderFuzz, GeneratedDocumentsReadBackEqual)
{
    Generator gen(2);
    for (int n = 0; n < iterations(); ++n) {
        JSONValue value = gen.value(0);
        std::string text = print(ke::JSONCheckpointWriter(), value);
        JSONValue back;
        ASSERT_TRUE(parse(text, back)) << text;
        ASSERT_TRUE(back == value) << text;
        text = print(ke::JSONStreamWriter(gen.below(2) == 0, false), value);
        JSONValue again;
        ASSERT_TRUE(parse(text, again)) << text;
    }
}

TEST(JSONReaderFuzz, MutatedDocuments)
{
    Generator gen(3);
    for (int n = 0; n < iterations(); ++n) {
        std::string text = gen.mutate(print(ke::JSONStreamWriter(gen.below(2) == 0, gen.below(2) == 0), gen.value(0)));
        JSONValue value;
        if (parse(text, value)) {
            // Whatever was accepted prints and reads back as the same value.
            std::string again = print(ke::JSONCheckpointWriter(), value);
            JSONValue back;
            ASSERT_TRUE(parse(again, back)) << again;
            ASSERT_TRUE(back == value || again.find("nan") != std::string::npos) << again;
        }
    }
}

TEST(JSONReaderFuzz, DeepAndUnbalancedNesting)
{
    Generator gen(4);
    for (int n = 0; n < iterations() / 100 + 1; ++n) {
        std::string text;
        for (uint32_t k = gen.below(4000); k > 0; --k)
            text += "[{\"a\":"[gen.below(6)];
        JSONValue value;
        parse(text, value);
    }
}

} // namespace
