// Random and mutated U64JSON buffers through every reader operation. Each
// buffer lives in a heap block of exactly its size, so a read past its end
// is caught by AddressSanitizer. Only Nerio exceptions may come out.
#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_response_reader.h"
#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/support/nerio_error_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>

using namespace nerio::r0main;

namespace {

using Words = std::vector<uint64_t>;

// Reads the number of fuzz rounds from the environment. An unset variable, text that is no number,
// zero and negative values all give 4000, so a mistyped setting cannot turn the test into one that
// does nothing.
int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 4000;
}

// The copy is needed because the seeds reuse one writer and clear it between messages.
Words wordsOf(const NerioU64JsonWriter& writer) { return Words(writer.data(), writer.data() + writer.size()); }

// Well-formed seeds: requests, responses and values of every kind.
std::vector<Words> seeds()
{
    std::vector<Words> corpus;
    NerioU64JsonWriter w;
    {
        NerioU64JsonRequestWriter request(w, "resource_read", 7);
        // This number has 1 as its top hex digit, which in a single word marks a signed number, so
        // it cannot stand as its own word and exercises the longer form.
        request.params.addMember("rscId", uint64_t(0x1000000000000001ull));
        request.params.addMember("names", std::vector<std::string>{"a", "a longer name than six"});
        // The nested object gives the path opts.level, which exercise later changes, and it is
        // closed before the next member goes into params.
        NerioU64JsonWriter::Container nested = request.params.beginMember("opts");
        nested.addMember("flag", true);
        nested.addMember("level", int64_t(-3));
        nested.addMember("ratio", 0.25);
        nested.endObject();
        // Nine bytes are one more than a word holds, so the last data word is only partly used.
        const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        request.params.addMember("data", bytes, sizeof(bytes));
        request.setRequestId((3ull << 32) | 5);
    }
    corpus.push_back(wordsOf(w));
    w.clear();
    { NerioU64JsonRequestWriter notification(w, "ping", 1); }
    corpus.push_back(wordsOf(w));
    w.writeErrorResponse((3ull << 32) | 5, E_unknown_function_name, "no such function here");
    corpus.push_back(wordsOf(w));
    w.clear();
    {
        NerioU64JsonWriter::Container response = w.beginResponse(3);
        // A short list of plain words, so that the result is a U64 array and not a general one.
        NerioValue result;
        result.setU64Array({1, 2, 3});
        response.setResponseResult(result);
        response.endResponse();
    }
    corpus.push_back(wordsOf(w));
    w.clear();
    {
        NerioU64JsonWriter::Container array = w.beginContainer();
        array.addElement(NerioValue());
        // Neither string fits the short form: 300 does not fit its one-byte count, and in the next
        // one the seventh byte, 0xC3, would become the top byte of the first word and change its
        // type.
        array.addElement(std::string(300, 'x'));
        array.addElement(std::string("abcdef\xC3\xA9"));
        std::map<std::string, NerioValue> map;
        map["k"] = NerioValue("v");
        map["n"] = NerioValue(-1);
        array.addElement(map);
        array.endArray();
    }
    corpus.push_back(wordsOf(w));
    return corpus;
}

// Byte-array wrappers whose marker word misses 0xCB by a carry or a count: each must read as an object (or fail with
// a Nerio error), never take its low 56 bits as a byte count.
std::vector<Words> nearMissByteArraySeeds()
{
    // Adding 7 to round a byte count up to words carries 0xCAFFFFFFFFFFFFF9 into exactly
    // 0xCB00000000000000, so a check made after the addition would accept the wrong marker.
    // 0xCB00000000000009 has the right top byte, but 9 bytes need two data words and the wrappers
    // below have at most one.
    const uint64_t markers[] = {0xCAFFFFFFFFFFFFF9ull, 0xCAFFFFFFFFFFFFFCull, 0xCAFFFFFFFFFFFFFFull,
                                0xCA00000000000007ull, 0xCB00000000000001ull, 0xCB00000000000009ull,
                                0xCBFFFFFFFFFFFFF9ull, 0xCC00000000000000ull};
    std::vector<Words> corpus;
    for (uint64_t marker : markers) {
        // An object of five words with one member: header, member count, key, an array header for
        // one element, and the marker as that element. The next form has six words and a data word
        // after the marker.
        corpus.push_back({0xB000000000000005ull, 1, kU64JsonByteArrayKeyWord, 0x8000000000000001ull, marker});
        corpus.push_back({0xB000000000000006ull, 1, kU64JsonByteArrayKeyWord, 0x8000000000000002ull, marker,
                          0x0807060504030201ull});
        // The same wrapper as a member value and as an array element.
        corpus.push_back({0xB000000000000008ull, 1, 0x2000006174616404ull, 0xB000000000000005ull, 1,
                          kU64JsonByteArrayKeyWord, 0x8000000000000001ull, marker});
        corpus.push_back(
            {0xA000000000000007ull, 1, 0xB000000000000005ull, 1, kU64JsonByteArrayKeyWord, 0x8000000000000001ull, marker});
    }
    // Eight markers in four forms give 32 buffers. The outer lengths match their contents, so a
    // reader gets as far as the marker before anything can be wrong.
    return corpus;
}

// Headers at the edges of the format: empty and too short containers, counts far beyond any buffer
// here, such as 0xCC00FFFFFFFFFFFF, and words that have no valid type. Purely random words would
// rarely hit these, and the huge counts test that a length is compared with what is left before it
// is used to move a pointer.
const uint64_t kInteresting[] = {
    0,
    1,
    0xCD00000000000000ull,
    0xCE00000000000000ull,
    0xCF00000000000000ull,
    0xC000000000000000ull,
    0xC100000000000000ull,
    0xCA00000000000000ull,
    0xCB00000000000000ull | 9,
    0xCAFFFFFFFFFFFFF9ull,
    0xCAFFFFFFFFFFFFFFull,
    0xCC00000000000000ull | 300,
    0xCC00FFFFFFFFFFFFull,
    0xC9FFFFFFFFFFFFFFull,
    0x8000000000000000ull | 3,
    0x80FFFFFFFFFFFFFFull,
    0x9000000000000010ull,
    0xA000000000000000ull,
    0xA000000000000001ull,
    0xA000000000000002ull,
    0xA0FFFFFFFFFFFFFFull,
    0xB000000000000000ull,
    0xB000000000000002ull,
    0xB000000000000006ull,
    0xB0FFFFFFFFFFFFFFull,
    0xB100000000000004ull,
    0xD000000000000000ull,
    0xE020000000000008ull,
    0xE120000000000004ull,
    0xE220000000000005ull,
    0xE22000FFFFFFFFFFull,
    0xE300000000000002ull,
    0x20000000000000FFull,
    0x20644974736e6906ull,
    0x20006138755f5f05ull,
    0x0FFFFFFFFFFFFFFFull,
    0xFFFFFFFFFFFFFFFFull,
};

// Makes one to four random edits on a copy of the seed, so most of the structure survives and the
// readers get past the first header. An earlier edit can empty the buffer, so the edits that pick
// an existing word check the size first; a remainder by zero would be undefined.
Words mutate(const Words& seed, std::mt19937_64& random)
{
    Words words = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (random() % 6) {
        case 0: // flip a bit
            if (!words.empty())
                words[random() % words.size()] ^= 1ull << (random() % 64);
            break;
        case 1: // an interesting header word
            if (!words.empty())
                words[random() % words.size()] = kInteresting[random() % (sizeof(kInteresting) / sizeof(kInteresting[0]))];
            break;
        case 2: // a random low length or count
            if (!words.empty()) {
                uint64_t& w = words[random() % words.size()];
                // Keeps the top byte, and with it the type, and sets a count from 0 to 39. This is
                // close to the real sizes, so the wrong length often ends inside the buffer
                // instead of being refused at once.
                w = (w & 0xFF00000000000000ull) | (random() % 40);
            }
            break;
        case 3: // cut the buffer
            if (!words.empty())
                words.resize(random() % words.size());
            break;
        case 4: // drop a word in the middle
            // Needs two words, so this edit alone does not empty the buffer.
            if (words.size() > 1)
                words.erase(words.begin() + static_cast<std::ptrdiff_t>(random() % words.size()));
            break;
        default: // a random word
            // The position may equal the size, which appends; this is also the one edit that works
            // on an empty buffer.
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(random() % (words.size() + 1)), random());
            break;
        }
    }
    return words;
}

// Makes 0 to 23 words without any seed. About a third are taken from the table, and about half
// then get a count below 16, so that lengths have a chance to fit in so small a buffer.
Words randomWords(std::mt19937_64& random)
{
    Words words(random() % 24);
    for (uint64_t& w : words) {
        w = random() % 3 == 0 ? kInteresting[random() % (sizeof(kInteresting) / sizeof(kInteresting[0]))] : random();
        if (random() % 2)
            w = (w & 0xFF00000000000000ull) | (random() % 16);
    }
    return words;
}

// Runs one operation; Nerio exceptions are expected for malformed data.
template <class Operation>
void attempt(Operation operation)
{
    try {
        operation();
    } catch (const NerioErrorException& error) {
        // Building the texts must work for every error raised.
        (void)error.what();
        (void)error.toString();
    }
}

void exercise(const uint64_t* words, size_t count)
{
    const uint64_t* end = words + count;
    // Most of these names occur in the seeds, so lookups can succeed as well as fail. "a longer
    // name" needs two words and tests the comparison of a key that goes past its first word.
    const NerioU64JsonEncodedKey keys[] = {makeEncodedKey("instId"), makeEncodedKey("rscId"), makeEncodedKey("opts"),
                                           makeEncodedKey("a longer name"), makeEncodedKey("k")};

    attempt([&] {
        // Each block starts with a new reader at the first word, since an exception leaves the
        // earlier one at an unknown place.
        NerioU64JsonReader reader(words, end);
        NerioValue value;
        // The loop ends because a call either moves forward or throws; a value read without
        // progress would hang the test here.
        while (!reader.atEnd()) {
            reader.readValue(value);
            (void)value.toString();
            (void)value.toBool(false);
            (void)value.getAsU64(0);
            if (value.getType() == NerioValueType::Object || value.getType() == NerioValueType::Array) {
                NerioU64JsonReader inside(value);
                std::map<std::string, NerioValue> map;
                // Arrays come here too, and not every object suits the map. The inner attempt
                // takes such errors, so that the outer loop goes on with the next value.
                attempt([&] { inside.readStringValueMap(map); });
            }
        }
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        while (!reader.atEnd()) {
            (void)reader.peekType();
            (void)reader.peekValueLength();
            // The sub-reader is made before the value is skipped, so its bounds are worked out
            // from a header that nothing has checked as a whole.
            NerioU64JsonReader sub = NerioU64JsonReader::subReader(reader);
            (void)sub;
            reader.skipValue();
        }
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        NerioU64JsonReader::ObjectReader object = reader.openObject();
        for (const NerioU64JsonEncodedKey& key : keys) {
            NerioValue value;
            // The same member is asked for as a general value, a number, a string list and by its
            // text name, so a value of the wrong type meets each conversion.
            attempt([&] { object.findOptionalMember(key, value); });
            uint64_t number = 0;
            bool present = false;
            attempt([&] { object.getOptionalMember(key, number, present, uint64_t(0)); });
            std::vector<std::string> list;
            attempt([&] { object.findOptionalMember(key, list); });
            attempt([&] { object.findMember(key.toString()); });
        }
        std::string name;
        NerioValue value;
        // Walks all members after the lookups, on the same object reader. The empty body is
        // intended: reading the names and values is the test.
        while (object.nextMember(name, value)) {
        }
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        // If the header itself is refused, the exception ends this block; the params are only
        // looked at once it has been read.
        NerioU64JsonReader::RequestHeader header = reader.readRequestHeader();
        for (const NerioU64JsonEncodedKey& key : keys) {
            std::string text;
            attempt([&] { header.getParams().getMember(key, text); });
            std::vector<uint64_t> array;
            attempt([&] { header.getParams().findOptionalMember(key, array); });
        }
        attempt([&] { (void)header.getRequestId(); });
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        NerioU64JsonReader::ResponseReader response = reader.openResponse();
        int32_t code = 0;
        std::string message;
        attempt([&] { response.readError(code, message); });
        attempt([&] {
            // Error data and result are both asked for, whatever the response holds. At most one
            // belongs to it in the seeds, so the other call has to cope with a part that is not
            // there.
            NerioU64JsonReader data = response.getErrorData();
            NerioValue value;
            data.readValue(value);
        });
        attempt([&] {
            NerioU64JsonReader result = response.getResult();
            NerioValue value;
            result.readValue(value);
        });
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        // This reads the first word of the buffer directly as a byte array, and the two blocks
        // after it do the same for U64 arrays and string lists. For most buffers the type does not
        // match and the refusal is what gets tested.
        std::vector<uint8_t> bytes;
        reader.readByteArray(bytes);
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        std::vector<uint64_t> array;
        reader.readU64Array(array);
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        std::vector<std::string> list;
        reader.readStringList(list);
    });
    attempt([&] {
        NerioU64JsonReader reader(words, end);
        NerioU64JsonWriter out;
        const uint64_t value = 5;
        // Copies the input into the writer with one member replaced. The new value is given as a
        // range of words, here the single word 5, which is a complete number. In the first seed
        // the path leads to the level of -3.
        out.setMemberByPath(reader, "opts.level", &value, &value + 1);
    });
    attempt([&] {
        // Adopting damaged words as a request must only patch words it holds.
        NerioU64JsonWriter copy;
        // The words are copied first, so setting the id changes the copy and not the input, which
        // the text output below reads again.
        copy.appendWords(words, count);
        NerioU64JsonRequestWriter adopted(&copy);
        adopted.setRequestId(77);
        adopted.finish();
    });
    // There is no attempt around this loop: the printer has to report damage in its text, and an
    // exception from it would fail the test.
    for (int format = 0; format <= 4; ++format) {
        std::ostringstream out;
        u64JsonToJson(format, words, count, out);
    }
}

void exerciseExactlySized(const Words& words)
{
    // Exactly sized, so that one word past the end is outside the block.
    std::unique_ptr<uint64_t[]> block(new uint64_t[words.size() + (words.empty() ? 1 : 0)]);
    std::copy(words.begin(), words.end(), block.get());
    exercise(block.get(), words.size());
}

// Runs each of the built wrappers once and without mutation, so these cases are covered whatever
// the random numbers are. A failure names the index in the corpus.
TEST(U64JsonReaderFuzz, NearMissByteArrayWrappersStayObjects)
{
    const std::vector<Words> corpus = nearMissByteArraySeeds();
    for (size_t i = 0; i < corpus.size(); ++i) {
        try {
            exerciseExactlySized(corpus[i]);
        } catch (const std::exception& error) {
            FAIL() << "seed " << i << ": unexpected " << error.what();
        }
    }
}

TEST(U64JsonReaderFuzz, RandomAndMutatedBuffersStayInBounds)
{
    std::vector<Words> corpus = seeds();
    // The words are moved out of the temporary vector, which the loop keeps alive until it ends.
    for (Words& words : nearMissByteArraySeeds())
        corpus.push_back(std::move(words));
    // The seed is fixed, so a failing round comes back in the next run. All rounds draw from this
    // one generator, so round i can only be repeated by running the rounds before it too.
    std::mt19937_64 random(0x5EED0F0A11ull);
    const int total = iterations();
    for (int i = 0; i < total; ++i) {
        // Every fourth round uses a buffer made from nothing, 1000 of the default 4000, and the
        // others change a seed.
        const Words words = i % 4 == 0 ? randomWords(random) : mutate(corpus[random() % corpus.size()], random);
        try {
            exerciseExactlySized(words);
        } catch (const std::exception& error) {
            FAIL() << "iteration " << i << ": unexpected " << error.what();
        }
    }
}

// Guards the fuzz test itself: if a seed were already malformed, its mutations would mostly be
// refused early and test little. Each seed has to be exactly one value, so a single read must
// reach the end, and it must print without an encoding error. The near-miss wrappers are left out.
TEST(U64JsonReaderFuzz, SeedsReadBackCompletely)
{
    for (const Words& words : seeds()) {
        NerioU64JsonReader reader(words.data(), words.data() + words.size());
        NerioValue value;
        reader.readValue(value);
        EXPECT_TRUE(reader.atEnd());
        std::ostringstream out;
        EXPECT_EQ(u64JsonToJson(3, words.data(), words.size(), out), E_ok) << out.str();
    }
}

} // namespace
