// Random and mutated JSON texts through the text parser. Every text lives
// in a heap block of exactly its size (with its terminating zero), so a
// read past its end is caught by AddressSanitizer. Only Nerio exceptions
// may come out; whatever parses must be one well-formed value that the
// text writer accepts.
#include "nerio/codec/nerio_json_text_parser.h"
#include "nerio/codec/nerio_log.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using namespace nerio::r0main;

namespace {

int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 4000;
}

// A zero-terminated copy in a block of exactly its size.
std::unique_ptr<char[]> exactCopy(const std::string& text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}

    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    bool chance(uint32_t n) { return below(n) == 0; }

    uint64_t number()
    {
        static const uint64_t edges[] = {0, 1, 9, 10, 0xFFFFFFFFull, 0x100000000ull, 0x0FFFFFFFFFFFFFFFull,
                                         0x1000000000000000ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                                         0xFFFFFFFFFFFFFFFFull};
        if (chance(2))
            return edges[below(sizeof(edges) / sizeof(edges[0]))];
        return std::uniform_int_distribution<uint64_t>()(random) >> below(64);
    }

    std::string text()
    {
        std::string s;
        const uint32_t n = below(4) == 0 ? below(40) : below(8);
        for (uint32_t i = 0; i < n; ++i)
            s += chance(4) ? static_cast<char>(below(256)) : static_cast<char>('a' + below(26));
        return s;
    }

    // Member names never spell a JSON-RPC member, so plain objects stay
    // plain objects when read back.
    std::string memberName() { return chance(3) ? "k" + std::to_string(below(5)) : "_" + text(); }

    void value(NerioU64JsonWriter& w, int depth)
    {
        switch (below(depth > 4 ? 9 : 13)) {
        case 0: w.writeU64(number()); break;
        case 1: w.writeS64(static_cast<int64_t>(number())); break;
        case 2: w.writeDouble(std::uniform_real_distribution<double>(-1e300, 1e300)(random) / (1 + below(1000))); break;
        case 3: w.writeString(text()); break;
        case 4: w.writeBool(chance(2)); break;
        case 5: w.writeNull(); break;
        case 6: {
            std::vector<uint64_t> words(below(5));
            for (uint64_t& word : words)
                word = number();
            w.writeU64Array(words);
            break;
        }
        case 7: {
            const std::string bytes = text();
            w.writeByteArray(bytes.data(), bytes.size());
            break;
        }
        case 8: w.writeString(memberName()); break;
        case 9:
        case 10: {
            NerioU64JsonWriter::Container list = w.beginContainer();
            for (uint32_t i = below(4); i > 0; --i) {
                value(w, depth + 1);
                list.incrementCount();
            }
            list.endArray();
            break;
        }
        case 11: {
            NerioU64JsonWriter::Container object = w.beginContainer();
            for (uint32_t i = below(4); i > 0; --i) {
                w.writeString(memberName());
                value(w, depth + 1);
                object.incrementCount();
            }
            object.endObject();
            break;
        }
        default: message(w, depth); break;
        }
    }

    void message(NerioU64JsonWriter& w, int depth)
    {
        switch (below(3)) {
        case 0: {
            NerioU64JsonRequestWriter request(w, text(), number());
            for (uint32_t i = below(3); i > 0; --i) {
                request.params.addMemberKey(memberName());
                value(w, depth + 1);
            }
            if (chance(2))
                request.setRequestId(number());
            break;
        }
        case 1: {
            const uint64_t id = number();
            NerioU64JsonWriter::Container response = w.beginResponse(id >> 32);
            response.setRequestId(id);
            w.truncate(w.size() - 1);
            value(w, depth + 1);
            response.endResponse();
            break;
        }
        default: {
            const uint64_t id = number();
            NerioU64JsonWriter::Container response = w.beginResponse(id >> 32);
            response.setRequestId(id);
            const int32_t code = static_cast<int32_t>(number()) | 1;
            response.setResponseError(code, text());
            if (chance(2))
                value(w, depth + 1);
            response.endResponse();
            break;
        }
        }
    }

    std::string mutate(std::string s)
    {
        static const char* const tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "'", "\\", "\\u", "\\u12",
                                             "jsonrpc", "\"2.0\"", "method", "params", "result", "error", "id",
                                             "__NerioU64H", "__Nerio64L", "__NerioS64H", "-", "+", "0x", "1e",
                                             "1e999", ".", "true", "null", " ", "\n", "99999999999999999999",
                                             "{\"jsonrpc\":\"2.0\",", "\"code\":", "\"message\":"};
        for (uint32_t i = 1 + below(4); i > 0; --i) {
            const size_t at = s.empty() ? 0 : below(static_cast<uint32_t>(s.size() + 1));
            switch (below(5)) {
            case 0:
                if (!s.empty() && at < s.size())
                    s[at] = static_cast<char>(below(256));
                break;
            case 1:
                if (at < s.size())
                    s.erase(at, 1 + below(4));
                break;
            case 2: s.insert(at, tokens[below(sizeof(tokens) / sizeof(tokens[0]))]); break;
            case 3: s.resize(at); break;
            default: {
                if (s.empty())
                    break;
                const size_t from = below(static_cast<uint32_t>(s.size()));
                s.insert(at, s.substr(from, 1 + below(16)));
                break;
            }
            }
        }
        return s;
    }

    std::mt19937 random;
};

std::string textOf(const NerioU64JsonWriter& w, int format)
{
    std::ostringstream out;
    EXPECT_EQ(u64JsonToJson(format, w.data(), w.size(), out), E_ok) << out.str();
    return out.str();
}

// Parses text; on success checks the words and reads their text back.
void exercise(const std::string& text)
{
    const std::unique_ptr<char[]> exact = exactCopy(text);
    NerioU64JsonWriter words;
    const char* after = nullptr;
    try {
        after = parseJsonValue(exact.get(), words);
    } catch (const NerioErrorException&) {
        return;
    }
    ASSERT_GE(after, exact.get());
    ASSERT_LE(after, exact.get() + std::strlen(exact.get()));
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(u64JsonValueLength(words.data()), words.size()) << text;
    const std::string compact = textOf(words, 0);
    try {
        NerioU64JsonWriter again;
        parseJsonTextToU64Json(compact, again);
    } catch (const NerioErrorException&) {
        // A value can change kind on the way (3.0 becomes 3), which can turn
        // a plain object into a malformed message.
    }
    try {
        // Reading the words as a value takes byte-array wrappers at their word.
        (void)parseNerioValueFromJsonText(text).toString();
    } catch (const NerioErrorException&) {
    }
    if (u64JsonTopNibble(words.data()[0]) == 0xE) {
        NerioLog log("fuzz");
        std::ostringstream trace;
        try {
            trace << log.getMessageSummary(words.data());
            log.setFlags(3 | NerioLog::kTraceWords);
            log.traceMessageTo(trace, words.data());
        } catch (const NerioErrorException&) {
        }
    }
}

TEST(JsonTextParserFuzz, PlainTextsReadBackAndMutationsNeverCrash)
{
    Generator g(20240611);
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        NerioU64JsonWriter value;
        g.value(value, 0);
        const int format = static_cast<int>(g.below(3));
        const std::string text = textOf(value, format);
        {
            NerioU64JsonWriter back;
            EXPECT_NO_THROW(parseJsonTextToU64Json(text, back)) << text;
        }
        exercise(text);
        for (int m = 0; m < 4; ++m)
            exercise(g.mutate(text));
    }
}

// Byte-array wrappers whose marker word only rounds up into 0xCB, or whose count misses the data words, as
// clients can send them in option and number texts.
const char* const kByteArraySeeds[] = {
    "{\"__u8a\":[14627691589699371001]}",
    "{\"__u8a\":[14627691589699371007]}",
    "{\"__u8a\":[14627691589699371009]}",
    "{\"__u8a\":[14627691589699371008]}",
    "{__u8a:[0xcafffffffffffff9, 0x030201]}",
    "{__u8a:[0xcb00000000000009, 0x030201]}",
    "{__u8a:[0xcbfffffffffffff9, 0x030201]}",
    "{__u8a:[0xcb00000000000003, 0x030201]}",
    "[{__u8a:[0xcaffffffffffffff]}, {x:{\"__u8a\":[14627691589699371001]}}]",
};

TEST(JsonTextParserFuzz, ByteArrayWrappersAndTheirMutations)
{
    Generator g(0xCB);
    const int n = iterations() / 8 + 1;
    for (const char* seed : kByteArraySeeds) {
        exercise(seed);
        for (int i = 0; i < n; ++i)
            exercise(g.mutate(seed));
    }
}

TEST(JsonTextParserFuzz, TokenSoup)
{
    Generator g(7);
    const int n = iterations();
    for (int i = 0; i < n * 2; ++i)
        exercise(g.mutate(g.mutate(std::string())));
}

TEST(JsonTextParserFuzz, DeepNesting)
{
    const unsigned limit = NerioJsonTextParser::kMaxNesting;
    for (const char* open : {"[", "{a:", "{\"params\":", "{jsonrpc:'2.0',method:'m',params:", "{id:1,result:"}) {
        for (unsigned depth : {limit - 1, limit, limit + 1, 4 * limit}) {
            std::string text;
            for (unsigned i = 0; i < depth; ++i)
                text += open;
            text += "1";
            const char close = open[0] == '[' ? ']' : '}';
            exercise(text + std::string(depth, close));
            exercise(text);
        }
    }
}

} // namespace
