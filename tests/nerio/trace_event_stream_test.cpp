// Binary trace records written as the fields of Nerio events.
#include "nerio_event_test_support.h"

#include "nerio/events/trace_event_class.h"
#include "nerio/events/trace_event_record.h"
#include "nerio/events/trace_event_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nerio {
namespace r0main {
namespace {

using env_test::EventRecorder;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;
constexpr uint64_t kNone = NerioInstance::kNone;

// A field type given by its kind number and size, where size 0 stands for a variable-size field.
// The name is kept as a pointer, not copied, so it has to outlive the object; the fixture passes
// string literals.
struct FakeFieldType : TraceEventFieldType {
    FakeFieldType(const char* name, int kind, uint16_t size) : name(name), kind(kind), size(size) {}
    const char* getName() const override { return name; }
    int getKind() const override { return kind; }
    uint16_t getSize() const override { return size; }
    const char* name;
    int kind;
    uint16_t size;
};

// Fields laid out one after another; variable-size fields get their
// 16-bit length in front of a 16-byte data area.
class FakeEventClass : public TraceEventClass {
public:
    void add(const char* name, int kind, uint16_t size)
    {
        // The offset of a variable-size field points at its data, past the length. With s2 and u2
        // filling bytes 0 to 3, data has its length at 4 and its bytes from 6, and the next field,
        // wide, starts at 22.
        if (size == 0)
            next += 2;
        types.emplace_back(name, kind, size);
        offsets.push_back(next);
        next += size != 0 ? size : 16;
    }
    uint32_t getFieldCount() const override { return static_cast<uint32_t>(types.size()); }
    const TraceEventFieldType* getFieldType(uint32_t index) const override
    {
        // An index past the last field gives null, while getFieldOffset throws for it, so a caller
        // has to check the type before it asks for the offset.
        return index < types.size() ? &types[index] : nullptr;
    }
    uint32_t getFieldOffset(uint32_t index) const override { return offsets.at(index); }
    uint32_t recordSize() const { return next; }

private:
    std::vector<FakeFieldType> types;
    std::vector<uint32_t> offsets;
    uint32_t next = 0;
};

// Builds one packed record and links a sender's stream to a receiver that records what arrives.
// The indexes passed to field, put and setLength follow the order of the add calls, so a field
// added in the middle shifts all later ones.
class TraceEventStreamTest : public ::testing::Test {
protected:
    TraceEventStreamTest()
    {
        eventClass.add("s2", 1, 2);
        eventClass.add("u2", 0, 2);
        eventClass.add("data", 0, 0);
        eventClass.add("wide", 3, 16);
        eventClass.add("odd", 6, 4);
        eventClass.add("str", 5, 0);
        eventClass.add("flag", 2, 1);
        eventClass.add("f4", 4, 4);
        eventClass.add("d8", 4, 8);
        eventClass.add("f2", 4, 2);
        record.assign(eventClass.recordSize(), 0);
        put(0, uint16_t(0xFFFE));
        put(1, uint16_t(0xFFFE));
        setLength(2, 10);
        for (int i = 0; i < 10; ++i)
            field(2)[i] = static_cast<uint8_t>(i + 1);
        for (int i = 0; i < 16; ++i)
            field(3)[i] = static_cast<uint8_t>(0xA0 + i);
        setLength(5, 8);
        std::memcpy(field(5), "ab\0cd", 5);
        field(6)[0] = 2;
        put(7, 1.5f);
        put(8, 2.25);
        put(9, uint16_t(0x1234));

        receiver.registerEventCallback(recorder.delegate(), "ec_TRACE", "Trace events.", "Test");
        source.info.name = "TRACE";
        source.info.addField("s2", "int", 2, "");
        source.info.addField("data__size", "uint", 8, "");
    }

    uint8_t* field(uint32_t i) { return record.data() + eventClass.getFieldOffset(i); }
    template <class T>
    void put(uint32_t i, T value)
    {
        // The fields have no padding between them, so f4 starts at byte 61 and d8 at 65, and
        // copying bytes avoids a misaligned access. The type of the value must match the field
        // size, hence the uint16_t casts in the constructor.
        std::memcpy(field(i), &value, sizeof value);
    }
    void setLength(uint32_t i, uint16_t length) { std::memcpy(field(i) - 2, &length, 2); }

    // One event of the record through a stream to the receiver.
    const EventRecorder::Event* sendRecord(TraceEventStream& stream)
    {
        // The count taken first tells a delivered event from a filtered one; without it, a
        // filtered send would return the event of an earlier send.
        const size_t before = recorder.events.size();
        stream.beginEvent(42, kNone);
        stream.writeRecordFields(record.data());
        stream.endEvent(true);
        return recorder.events.size() > before ? &recorder.events.back() : nullptr;
    }

    TraceEventStream& makeStream(bool raw)
    {
        // Streams are held by pointer, so a returned reference stays valid when the vector grows.
        streams.emplace_back(new TraceEventStream(&eventClass, raw));
        streams.back()->setup(&sender, &source, receiver.instanceId(), "ec_TRACE", 0, false);
        return *streams.back();
    }

    // Members are destroyed in reverse order, so the streams go before the sender, source and
    // event class whose addresses they were given, and env outlives both instances.
    NerioInProcessEnvironment env;
    NerioInstance sender{&env, "component.traced", kRaise};
    NerioInstance receiver{&env, "receiver", kRaise};
    EventRecorder recorder;
    EventSourceEntry source;
    FakeEventClass eventClass;
    std::vector<uint8_t> record;
    std::vector<std::unique_ptr<TraceEventStream>> streams;
};

TEST_F(TraceEventStreamTest, EveryKindHasItsEncoding)
{
    const EventRecorder::Event* event = sendRecord(makeStream(false));
    ASSERT_NE(event, nullptr);
    const NerioEventFields& f = event->fields;
    EXPECT_EQ(f.at("s2").getType(), NerioValueType::NumberS64);
    // s2 and u2 hold the same bytes, 0xFFFE; only the kind makes one -2 and the other 65534.
    EXPECT_EQ(f.at("s2").getAsNumberS64(), -2);
    EXPECT_EQ(f.at("u2").getType(), NerioValueType::NumberU64);
    EXPECT_EQ(f.at("u2").getNumber(), 65534u);
    EXPECT_EQ(f.at("data__size").getNumber(), 10u);
    EXPECT_EQ(f.at("data").getType(), NerioValueType::U64Array);
    // Ten bytes become two words, lowest byte first: bytes 1 to 8 fill the first, and 9 and 10
    // give 0x0A09 with the rest zero.
    EXPECT_EQ(f.at("data").getAsU64Array(), (std::vector<uint64_t>{0x0807060504030201ull, 0x0A09ull}));
    EXPECT_EQ(f.count("wide__size"), 0u);
    EXPECT_EQ(f.at("wide").getAsU64Array().size(), 2u);
    // A field of kind 6 is left out, and the fields after it still arrive.
    EXPECT_EQ(f.count("odd"), 0u);
    // The stored length is 8, but the text ends at the first zero byte, so "cd" is dropped.
    EXPECT_EQ(f.at("str").getAsString(), "ab");
    EXPECT_TRUE(f.at("flag").getAsBool());
    EXPECT_EQ(f.at("f4").getType(), NerioValueType::NumberDouble);
    EXPECT_EQ(f.at("f4").getAsNumberDouble(), 1.5);
    EXPECT_EQ(f.at("d8").getAsNumberDouble(), 2.25);
    // A two-byte field of kind 4 arrives as its plain bits, not as a double.
    EXPECT_EQ(f.at("f2").getNumber(), 0x1234u);
    // The record also has ten fields: odd drops out and data__size comes in. A str__size member
    // would make it eleven.
    EXPECT_EQ(f.size(), 10u);
}

TEST_F(TraceEventStreamTest, RawByteArraysReplaceSizeAndWords)
{
    const EventRecorder::Event* event = sendRecord(makeStream(true));
    ASSERT_NE(event, nullptr);
    const NerioEventFields& f = event->fields;
    EXPECT_EQ(f.count("data__size"), 0u);
    EXPECT_EQ(f.at("data").getType(), NerioValueType::ByteArray);
    EXPECT_EQ(f.at("data").getAsByteArray().size(), 10u);
    EXPECT_EQ(f.at("wide").getAsByteArray().size(), 16u);
}

TEST_F(TraceEventStreamTest, IntegerAndSizeMembersCanBeTheAspect)
{
    TraceEventStream& stream = makeStream(false);
    // The range is compared with the sign-extended 64-bit word, so -2 counts as
    // 0xFFFFFFFFFFFFFFFE. That is above 10, but inside the next range, which starts at
    // 0xFFFFFFFFFFFFFFF0.
    ASSERT_EQ(stream.setTraceRanges("s2", {0, 10, ~0ull}), E_ok);
    EXPECT_EQ(sendRecord(stream), nullptr); // -2 lies outside
    ASSERT_EQ(stream.setTraceRanges("s2", {0xFFFFFFFFFFFFFFF0ull, ~0ull, ~0ull}), E_ok);
    EXPECT_NE(sendRecord(stream), nullptr);
    // The size member exists only in the event, not in the record, yet it can be filtered on. Its
    // value is 10, and the range {10, 10} shows that both bounds are inclusive.
    ASSERT_EQ(stream.setTraceRanges("data__size", {11, 11, ~0ull}), E_ok);
    EXPECT_EQ(sendRecord(stream), nullptr);
    ASSERT_EQ(stream.setTraceRanges("data__size", {10, 10, ~0ull}), E_ok);
    EXPECT_NE(sendRecord(stream), nullptr);
}

TEST_F(TraceEventStreamTest, RecordAccessorsReadByTheClass)
{
    // Index 0 is sign-extended and index 1 zero-extended from the same two bytes. For the
    // variable-size field at index 2, the first eight data bytes are read.
    EXPECT_EQ(readTraceIntegerField(record.data(), eventClass, 0), 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(readTraceIntegerField(record.data(), eventClass, 1), 0xFFFEull);
    EXPECT_EQ(readTraceIntegerField(record.data(), eventClass, 2), 0x0807060504030201ull);
    EXPECT_EQ(traceFieldLength(record.data(), eventClass, 2), 10u);
    EXPECT_EQ(traceFieldSize(record.data(), eventClass, 2), 10u);
    EXPECT_EQ(traceFieldSize(record.data(), eventClass, 3), 16u);
    EXPECT_TRUE(readTraceFieldBool(record.data(), eventClass, 6));
    EXPECT_EQ(readTraceFieldFloat(record.data(), eventClass, 7), 1.5f);
    EXPECT_EQ(readTraceFieldDouble(record.data(), eventClass, 8), 2.25);
    // The class returns a null type for index 99, and the size is then 0 instead of an exception
    // from the offset lookup.
    EXPECT_EQ(traceFieldSize(record.data(), eventClass, 99), 0u);
}

} // namespace
} // namespace r0main
} // namespace nerio
