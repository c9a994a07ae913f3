// Random trace sources (fixed, 16-byte, text and byte-block fields, some
// declared without a maximum size) fired with texts and blocks of any
// length: every field the record buffer cannot hold is refused, and every
// record keeps each value inside its field. Run under AddressSanitizer, a
// write past the record buffer stops the test.
#include "framework/trace/event_source_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Number of rounds. An unset variable, text that is not a number, zero and negative values all
// give 2000, since atoi answers 0 for text without digits.
int iterations()
{
    const char* text = std::getenv("VELMORA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : 2000;
}

enum class Kind { Fixed, Text, Block };

// A field as it is passed to addField. Fixed fields have a size and a zero maximum; texts and
// blocks have a zero size and carry their limit in maxSize.
struct Field {
    Kind kind;
    uint16_t size;
    uint16_t maxSize;
};

// What one event wrote into each field of the source.
struct Written {
    uint64_t first = 0;
    uint64_t second = 0;
    size_t length = 0; // of the text or block
};

struct Check {
    // Static so that it fits the callback type; self is the pointer given to registerCallback and
    // must be the Check itself.
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        static_cast<Check*>(self)->verify(*eventClass, record);
        return 0;
    }

    // Puts a little-endian value together byte by byte, whatever the alignment: 34 12 gives
    // 0x1234. The size may be at most 8.
    static uint64_t load(const uint8_t* at, unsigned size)
    {
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= uint64_t(at[i]) << (8 * i);
        return value;
    }

    void verify(const ZUL::v1::EventClass& eventClass, const uint8_t* record)
    {
        ++records;
        // Counts the enabled fields, while index counts all of them. With mask 0b101, field 2 is
        // at position 1, and getFieldOffset takes the position.
        uint32_t position = 0;
        for (size_t index = 0; index < fields->size(); ++index) {
            if (!((eventClass.getMask() >> (index % 32)) & 1u))
                continue;
            const Field& field = (*fields)[index];
            const Written& value = (*written)[index];
            const uint8_t* data = record + eventClass.getFieldOffset(position++);
            switch (field.kind) {
            case Kind::Fixed:
                if (field.size == 16) {
                    EXPECT_EQ(value.first, load(data, 8));
                    EXPECT_EQ(value.second, load(data + 8, 8));
                } else {
                    // A shift by 64 bits is undefined, so the 8-byte field has its own branch. A
                    // size of 2 gives the mask 0xFFFF.
                    const uint64_t mask = field.size == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * field.size)) - 1;
                    EXPECT_EQ(value.first & mask, load(data, field.size));
                }
                break;
            case Kind::Text: {
                // The offset of a variable field points at its data; the length is in the two
                // bytes before it.
                const size_t n = load(data - 2, 2);
                // The stored length includes the terminator: with a maximum of 8, a text of 2
                // characters gives 3 and one of 10 gives 8.
                EXPECT_EQ(std::min<size_t>(value.length + 1, field.maxSize), n);
                // Stops here on a zero length, which would make the next line read before the
                // data.
                ASSERT_GE(n, 1u);
                EXPECT_EQ(0, data[n - 1]);
                for (size_t i = 0; i + 1 < n; ++i)
                    ASSERT_EQ(text[i], static_cast<char>(data[i]));
                break;
            }
            case Kind::Block: {
                const size_t n = load(data - 2, 2);
                // Blocks have no terminator, so the length is just cut to the maximum.
                EXPECT_EQ(std::min<size_t>(value.length, field.maxSize), n);
                if (n > 0) { // an empty block may come with no storage at all
                    EXPECT_EQ(0, std::memcmp(data, bytes.data(), n));
                }
                break;
            }
            }
        }
    }

    // Borrowed from the current round, where both vectors are declared before the Check and so
    // outlive it.
    const std::vector<Field>* fields = nullptr;
    const std::vector<Written>* written = nullptr;
    std::string text;
    std::vector<uint8_t> bytes;
    int records = 0;
};

TEST(EventRecordFuzz, EveryValueStaysInsideItsField)
{
    // A fixed seed makes a failing round come back on the next run with the same standard library.
    std::mt19937 random(6103);
    // Answers 0 to n - 1. n must be at least 1, because 0 would wrap the upper bound to
    // 0xFFFFFFFF.
    auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    static const uint16_t fixedSizes[] = {1, 2, 4, 8, 16};
    for (int round = 0; round < iterations(); ++round) {
        ke::EventSourceBase source("Fuzz", "");
        std::vector<Field> fields;
        const uint32_t fieldCount = 1 + below(8);
        for (uint32_t i = 0; i < fieldCount; ++i) {
            const Kind kind = static_cast<Kind>(below(3));
            // The maximum is 0 to 39, so about one variable field in forty has none and must be
            // refused.
            Field field{kind, kind == Kind::Fixed ? fixedSizes[below(5)] : uint16_t(0),
                        kind == Kind::Fixed ? uint16_t(0) : static_cast<uint16_t>(below(40))};
            const std::string name = "F" + std::to_string(i);
            const int32_t type = kind == Kind::Text ? ke::KEEventFieldType::TypeString : ke::KEEventFieldType::TypeUInt;
            bool refused = false;
            try {
                source.addField(name, "", type, field.size, field.maxSize);
            } catch (const std::invalid_argument&) {
                refused = true;
            }
            EXPECT_EQ(kind != Kind::Fixed && field.maxSize == 0, refused) << name;
            // A field that was taken is fired like the others.
            if (!refused)
                fields.push_back(field);
        }
        // A refused field must leave nothing behind, or the indexes of the later fields would no
        // longer match.
        ASSERT_EQ(static_cast<int32_t>(fields.size()), source.getFieldCount());

        std::vector<Written> written(fields.size());
        Check check;
        check.fields = &fields;
        check.written = &written;
        // One round in four enables every field; the others take a random mask, which also covers
        // fields that are switched off.
        ke::KEEventClass* eventClass = source.getEventClass(below(4) == 0 ? 0xFFFFFFFFu : random());
        eventClass->registerCallback(&Check::onRecord, &check);
        for (uint32_t event = 1 + below(4); event > 0; --event) {
            // All text fields of an event share this text and all blocks share the bytes below. Up
            // to 299 long against a maximum of 39 at most, many of them have to be cut.
            check.text.assign(below(300), static_cast<char>('a' + below(26)));
            check.bytes.resize(below(300));
            for (uint8_t& byte : check.bytes)
                byte = static_cast<uint8_t>(random());
            source.beginEventRecord(eventClass);
            // Values are written for every field in declaration order, even for those the mask
            // leaves out; verify skips these.
            for (size_t i = 0; i < fields.size(); ++i) {
                Written& value = written[i];
                switch (fields[i].kind) {
                case Kind::Fixed:
                    value.first = (uint64_t(random()) << 32) | random();
                    value.second = (uint64_t(random()) << 32) | random();
                    source.writeInteger(value.first);
                    // A 16-byte field takes two integers, the low half first.
                    if (fields[i].size == 16)
                        source.writeInteger(value.second);
                    break;
                case Kind::Text:
                    value.length = check.text.size();
                    source.writeField(static_cast<const void*>(check.text.c_str()));
                    break;
                case Kind::Block:
                    value.length = check.bytes.size();
                    // The length of a block goes in before its pointer.
                    source.writeInteger(static_cast<uint32_t>(check.bytes.size()));
                    source.writeField(static_cast<const void*>(check.bytes.data()));
                    break;
                }
            }
            // The callback has to check the record within this call, as the next turn overwrites
            // the text, the bytes and the written values.
            source.dispatchEventRecord(eventClass);
        }
        EXPECT_GT(check.records, 0);
        // The field itself is valid, so what refuses it is that records have already been built.
        EXPECT_THROW(source.addField("LATE", "", ke::KEEventFieldType::TypeUInt, 4, 0), std::logic_error);
        // The Check is destroyed before the source, so its pointer is taken out of the class
        // first.
        eventClass->unregisterCallback(&Check::onRecord, &check);
    }
}

} // namespace
