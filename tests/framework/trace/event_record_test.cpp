// Event classes, their record layout, the records a fire builds, and the
// consumers of a source: callbacks, counters, count observers.
#include "framework/trace/event_source.h"
#include "framework/trace/trace_source_t.h"
#include "tests/framework/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every call it is given as the bytes of the record.
struct Recorder {
    // Copies the record, whose length comes from the class. The action runs after the copy is
    // stored, so it finds the current record already counted in records.
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        Recorder* r = static_cast<Recorder*>(self);
        r->records.emplace_back(record, record + eventClass->getRecordSize());
        if (r->action)
            r->action(r);
        return 0;
    }
    std::vector<std::vector<uint8_t>> records;
    // A plain function pointer takes lambdas without captures only, so what an action needs comes
    // through the recorder: the class to change and the other recorder to add.
    void (*action)(Recorder*) = nullptr;
    ke::KEEventClass* eventClass = nullptr;
    Recorder* other = nullptr;
};

// Two digits for each byte with single spaces between them; no bytes give an empty text.
std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Room for the space, two digits and the terminator.
    char byte[4];
    for (uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%s%02x", text.empty() ? "" : " ", b);
        text += byte;
    }
    return text;
}

// A record starts with two bytes of class id, then the enabled fields follow without padding. A
// field with a maximum size has two length bytes before its data. For 0b111, a is at 2, the length
// of b at 6, its data at 8 to 23 and c at 24, which makes 25 bytes. Without b, c moves up to 6 and
// the record is 7 bytes.
TEST(KEEventClass, LayoutByMask)
{
    ke::EventSourceBase source("S", "");
    source.addField("a", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    source.addField("b", "", ke::KEEventFieldType::TypeUInt, 0, 16);
    source.addField("c", "", ke::KEEventFieldType::TypeUInt, 1, 0);
    struct Case {
        uint32_t mask;
        uint32_t fieldCount;
        std::vector<uint64_t> offsets;
        uint64_t recordSize;
    };
    const Case cases[] = {
        {0b101, 2, {2, 6}, 7},
        {0b111, 3, {2, 8, 24}, 25},
        {0, 0, {}, 2},
        {0xFFFFFFFFu, 3, {2, 8, 24}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ke::KEEventClass* eventClass = source.getEventClass(c.mask);
        // Bits beyond the last field stay in the mask but add no field: 0xFFFFFFFF still counts
        // three and has the layout of 0b111.
        EXPECT_EQ(c.mask, eventClass->getMask());
        EXPECT_EQ(c.fieldCount, eventClass->getFieldCount());
        EXPECT_EQ(c.recordSize, eventClass->getRecordSize());
        for (uint32_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(c.offsets[i], eventClass->getFieldOffset(i));
        EXPECT_EQ(nullptr, eventClass->getClassField(c.fieldCount));
        // Past the last position the offset is 0, which no field can have because the id is there.
        EXPECT_EQ(0u, eventClass->getFieldOffset(31));
    }
    ke::KEEventClass* sparse = source.getEventClass(0b101);
    // Positions count the enabled fields only: c is the third field of the source but the second
    // of this class. A disabled field and an unknown name give the same answer.
    EXPECT_EQ(1u, sparse->getFieldPosition("c"));
    EXPECT_EQ(0xFFFFFFFFu, sparse->getFieldPosition("b"));
    EXPECT_EQ(0xFFFFFFFFu, sparse->getFieldPosition("nope"));
    // Asking again for a mask answers the class made the first time, so callbacks registered
    // through either call meet in one list.
    EXPECT_EQ(sparse, source.getEventClass(0b101));
    // Ids count across the process, in creation order.
    EXPECT_EQ(sparse->getId() + 1, source.getEventClass(0b111)->getId());
    // The full mask came last in the table above, and the lookups since then have made no new
    // class.
    EXPECT_EQ(source.getEventClasses().back(), source.getEventClass(0xFFFFFFFFu));
}

TEST(KEEventFieldType, ValueNamesAreSortedAndBounded)
{
    ke::EventSourceBase source("S", "");
    source.addField("mode", "", ke::KEEventFieldType::TypeEnum, 4, 0);
    source.addField("wide", "", ke::KEEventFieldType::TypeUInt, 8, 0);
    // Added as 5, 1, 3 so that the sorted order read back below cannot be the order of insertion.
    EXPECT_TRUE(source.addEnumElement(0, 5, "five"));
    EXPECT_TRUE(source.addEnumElement(0, 1, "one"));
    EXPECT_TRUE(source.addEnumElement(0, 3, "three"));
    // The value is the key: a second name for 3 is refused and "three" stays.
    EXPECT_FALSE(source.addEnumElement(0, 3, "drei"));
    EXPECT_FALSE(source.addEnumElement(7, 3, "no field"));
    const ke::KEEventFieldType* mode = source.getField(0);
    ASSERT_EQ(3u, mode->getEnumCount());
    EXPECT_EQ(1u, mode->getEnumElement(0).first);
    EXPECT_EQ(3u, mode->getEnumElement(1).first);
    EXPECT_STREQ("three", mode->getEnumElement(1).second);
    EXPECT_EQ(5u, mode->getEnumElement(2).first);
    // At or past the count: the empty pair, never a read outside the table.
    EXPECT_EQ(0u, mode->getEnumElement(3).first);
    EXPECT_EQ(nullptr, mode->getEnumElement(3).second);
    EXPECT_EQ(nullptr, mode->getEnumElement(0xFFFFFFFFu).second);
    EXPECT_EQ(nullptr, mode->getEnumName(4));
    // Renaming and removing work on the table seen through mode, so the pointer taken earlier
    // shows both changes.
    EXPECT_TRUE(source.renameEnumElement(0, 5, "FIVE"));
    EXPECT_STREQ("FIVE", mode->getEnumName(5));
    EXPECT_TRUE(source.removeEnumElement(0, 1));
    EXPECT_FALSE(source.removeEnumElement(0, 1));
    EXPECT_EQ(2u, mode->getEnumCount());
    EXPECT_EQ(8u, source.getField(1)->getMaxSize());
}

// The record's first two bytes: the class id, little-endian.
std::string idBytes(ke::KEEventClass* eventClass)
{
    const uint32_t id = eventClass->getId();
    // Takes the low 16 bits of the id, low byte first: id 0x0107 gives "07 01".
    return hex({static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)});
}

// Fires one event through a class of the mask and answers its record.
template <typename... Args>
std::string fireRecord(ke::EventSource<Args...>& source, uint32_t mask, Args... args)
{
    // Local to this call, so it has to be unregistered before the return or the class would keep a
    // pointer to a dead recorder.
    Recorder recorder;
    ke::KEEventClass* eventClass = source.getEventClass(mask);
    // The registration also makes the source active; without a consumer the fire would be ignored.
    eventClass->registerCallback(&Recorder::onRecord, &recorder);
    source.fire(args...);
    eventClass->unregisterCallback(&Recorder::onRecord, &recorder);
    // Text for a callback that was not called, which differs from any record.
    return recorder.records.empty() ? "(none)" : hex(recorder.records.back());
}

TEST(EventRecord, OffsetSecureDataUnderMask101)
{
    // Ids are the process's (see above); the record starts with whichever
    // this class has.
    ke::EventSource<uint64_t, bool, uint32_t> source("RegisterRead", "");
    source.addField("OFFSET", "", ke::KEEventFieldType::TypeUInt, 8, 0);
    source.addField("NSECURE", "", ke::KEEventFieldType::TypeBool, 1, 0);
    source.addField("DATA", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    ke::KEEventClass* eventClass = source.getEventClass(0b101);
    // The offset takes bytes 2 to 9, the disabled bool takes none, and the data follows at 10: 2 +
    // 8 + 4 = 14. The casts are needed because the argument types must match those of the source
    // exactly for the template to be deduced.
    EXPECT_EQ(idBytes(eventClass) + " 10 00 00 00 00 00 00 00 05 00 00 00",
              fireRecord(source, 0b101, uint64_t(0x10), true, 5u));
    EXPECT_EQ(14u, eventClass->getRecordSize());
}

// Ids are the process's: the first class of a process has id 1, and the
// ids go on from source to source, so the seventh class has id 7. Other
// cases of this binary have made classes already: this looks at a fresh
// process.
TEST(EventRecord, TheSeventhClassOfAProcessHasId7)
{
    // The body prints the record to stderr and answers 0 when the six ids before it were 1 to 6.
    testsupport::expectInFreshProcess(
        [] {
            ke::EventSourceBase other("other", "");
            bool counted = true;
            // Each mask makes a class of its own although the source has no fields. After a wrong
            // id the && skips the remaining calls, so no more classes are made.
            for (uint32_t mask = 0; mask < 6; ++mask)
                counted = counted && other.getEventClass(mask)->getId() == mask + 1;
            ke::EventSource<uint64_t, bool, uint32_t> source("RegisterRead", "");
            source.addField("OFFSET", "", ke::KEEventFieldType::TypeUInt, 8, 0);
            source.addField("NSECURE", "", ke::KEEventFieldType::TypeBool, 1, 0);
            source.addField("DATA", "", ke::KEEventFieldType::TypeUInt, 4, 0);
            std::fprintf(stderr, "%s\n", fireRecord(source, 0b101, uint64_t(0x10), true, 5u).c_str());
            return counted ? 0 : 1;
        },
        "07 00 10 00 00 00 00 00 00 00 05 00 00 00\n");
}

// Each record here is id, text length, 8 bytes of text, block length, 4 bytes of block and the
// tail, so the tail stays in one place whatever the lengths are. The ten letters are cut to seven
// plus the terminator and give length 8; "ab" gives 3, its terminator included. A block of 6 bytes
// is cut to 4, and the stored length is the cut one.
TEST(EventRecord, VariableSizeAndWideFields)
{
    struct Case {
        const char* title;
        const char* text;
        // The length the caller states, which may be above the maximum of 4.
        uint32_t blockLength;
        const char* expected; // after the class id
    };
    // TEXT (string, max 8), BLOCK (bytes, max 4), TAIL (1 byte).
    const Case cases[] = {
        {"a text cut to the maximum stays terminated", "abcdefghij", 2,
         "08 00 61 62 63 64 65 66 67 00 02 00 de ad 00 00 01"},
        {"a short text still takes the whole field", "ab", 0, "03 00 61 62 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {"a block longer than its maximum is cut", "", 6, "01 00 00 00 00 00 00 00 00 00 04 00 de ad be ef 01"},
    };
    // Six bytes, so that the longest stated length still lies within the array.
    static const uint8_t data[] = {0xde, 0xad, 0xbe, 0xef, 0x11, 0x22};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new source for each case brings a record buffer without earlier records, which the
        // zeros behind short data depend on.
        ke::EventSource<trace_fixed_length_string<8>, ke::size_and_pointer<4>, uint8_t> source("S", "");
        source.addField("TEXT", "", ke::KEEventFieldType::TypeString, 0, 8);
        source.addField("BLOCK", "", ke::KEEventFieldType::TypeUInt, 0, 4);
        source.addField("TAIL", "", ke::KEEventFieldType::TypeUInt, 1, 0);
        std::string record = fireRecord(source, 0b111, trace_fixed_length_string<8>(c.text),
                                        ke::size_and_pointer<4>(c.blockLength, data), uint8_t(1));
        // The bytes behind short data are what earlier records left: zero here.
        EXPECT_EQ(c.expected, record.substr(6));
    }
}

// The record buffer is sized once from the fields: a field it could not
// hold is refused, naming the source and the field, and leaves the source
// as it was.
TEST(EventRecord, FieldsTheRecordBufferCannotHoldAreRefused)
{
    struct Case {
        const char* title;
        int32_t type;
        const char* field;
    };
    const Case cases[] = {
        {"a text without a maximum size", ke::KEEventFieldType::TypeString, "TEXT"},
        {"a byte block without a maximum size", ke::KEEventFieldType::TypeUInt, "BLOCK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string expected = std::string("Trace source 'Msg': field '") + c.field +
                                     "' has a variable size and needs a maximum size above 0";
        ke::EventSourceBase source("Msg", "");
        try {
            source.addField(c.field, "", c.type, 0, 0);
            // Reached when addField returns without throwing; the handler below checks the message
            // of the expected refusal.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(expected, error.what());
        }
        // The same sizes by way of the overload that copies an existing field. The message must
        // name the field being added, not the "T" of the template.
        const ke::KEEventFieldType unbounded(nullptr, 0, "T", "", c.type, 0, 0);
        try {
            source.addField(c.field, "", unbounded);
            ADD_FAILURE() << "accepted from a template";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(expected, error.what());
        }
        // Neither refused attempt has left a field behind.
        EXPECT_EQ(0, source.getFieldCount());
    }

    ke::EventSource<uint32_t> source("Late", "");
    source.addField("V", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    // This fire builds the first record, and from then on the list of fields is closed.
    EXPECT_EQ("05 00 00 00", fireRecord(source, 1, 5u).substr(6));
    // Tries both overloads. A text with a maximum of 8 and a copy of the 4-byte V are valid
    // fields, so being late is the sole reason to refuse them.
    for (int viaTemplate = 0; viaTemplate < 2; ++viaTemplate) {
        SCOPED_TRACE(viaTemplate);
        try {
            if (viaTemplate)
                source.addField("TEXT", "", *source.getField(0));
            else
                source.addField("TEXT", "", ke::KEEventFieldType::TypeString, 0, 8);
            ADD_FAILURE() << "accepted after the first record";
        } catch (const std::logic_error& error) {
            // An invalid_argument is a logic_error as well and would land in this handler, so the
            // message is what tells the two refusals apart.
            EXPECT_STREQ("Trace source 'Late': field 'TEXT' cannot be added after the source has built its first "
                         "event record",
                         error.what());
        }
    }
    EXPECT_EQ(1, source.getFieldCount());
    // The refusals have not disturbed the layout: the source goes on building the same record with
    // the new value.
    EXPECT_EQ("06 00 00 00", fireRecord(source, 1, 6u).substr(6));
}

TEST(EventRecord, ADisabled16ByteFieldStillTakesTwoValues)
{
    // Four arguments for three fields, because WIDE takes two of them.
    ke::EventSource<uint64_t, uint64_t, uint64_t, uint32_t> source("S", "");
    source.addField("HEAD", "", ke::KEEventFieldType::TypeUInt, 2, 0);
    source.addField("WIDE", "", ke::KEEventFieldType::TypeUInt, 16, 0);
    source.addField("NEXT", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    // HEAD keeps the low two bytes of 0x1234. WIDE is off but still uses up 1 and 2, so NEXT gets
    // 3; if it used up none, NEXT would show 1.
    EXPECT_EQ(idBytes(source.getEventClass(0b101)) + " 34 12 03 00 00 00",
              fireRecord(source, 0b101, uint64_t(0x1234), uint64_t(1), uint64_t(2), uint32_t(3)));
    // With WIDE alone enabled, its first value fills the low eight bytes and the second the high
    // eight.
    EXPECT_EQ(idBytes(source.getEventClass(0b010)) + " 01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00",
              fireRecord(source, 0b010, uint64_t(0x1234), uint64_t(1), uint64_t(2), uint32_t(3)));
}

TEST(EventRecord, AnEnumerationIsSignExtended)
{
    // One byte wide, while the field has two: -1 must become ff ff, where a zero extension would
    // give ff 00.
    enum Level : int8_t { Low = -1 };
    ke::EventSource<Level> source("S", "");
    source.addField("LEVEL", "", ke::KEEventFieldType::TypeEnum, 2, 0);
    EXPECT_EQ(idBytes(source.getEventClass(1)) + " ff ff", fireRecord(source, 1, Low));
}

// Dispatch tolerates callbacks that change the callback list.
TEST(EventRecord, CallbacksRemovedOrAddedDuringADispatch)
{
    ke::EventSource<uint32_t> source("S", "");
    source.addField("V", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    ke::KEEventClass* eventClass = source.getEventClass(1);
    Recorder self, later, added;
    self.eventClass = later.eventClass = eventClass;
    // Takes its own pair out of the list while the dispatch is going through it.
    self.action = [](Recorder* r) { r->eventClass->unregisterCallback(&Recorder::onRecord, r); };
    later.other = &added;
    later.action = [](Recorder* r) {
        // The current record is already stored, so 1 means the first event. Without this test,
        // every event would register the other recorder once more.
        if (r->records.size() == 1)
            r->eventClass->registerCallback(&Recorder::onRecord, r->other);
    };
    // The order matters: self is removed while later is still waiting for its turn in the same
    // dispatch.
    eventClass->registerCallback(&Recorder::onRecord, &self);
    eventClass->registerCallback(&Recorder::onRecord, &later);
    source.fire(1);
    EXPECT_EQ(1u, self.records.size());
    EXPECT_EQ(1u, later.records.size()); // called after the removal in the same dispatch
    EXPECT_EQ(0u, added.records.size()); // first called by the next event
    // Two at the start, one removed and one added.
    EXPECT_EQ(2u, eventClass->getCallbackCount());
    source.fire(2);
    EXPECT_EQ(1u, self.records.size());
    EXPECT_EQ(2u, later.records.size());
    EXPECT_EQ(1u, added.records.size());
    // 3 is the answer for a pair that is not registered, as self has removed itself; it is no
    // count, since two callbacks are left.
    EXPECT_EQ(3u, eventClass->unregisterCallback(&Recorder::onRecord, &self));
}

TEST(EventRecord, CallbackChangesAreRefusedWhileLocked)
{
    ke::EventSourceBase source("S", "");
    Recorder recorder;
    ke::KEEventClass* eventClass = source.getEventClass(0);
    source.setCallbacksLocked(true);
    // A refused registration answers 1 and leaves no consumer, so the source stays inactive.
    EXPECT_EQ(1u, eventClass->registerCallback(&Recorder::onRecord, &recorder));
    EXPECT_FALSE(source.isActive());
    source.setCallbacksLocked(false);
    EXPECT_EQ(0u, eventClass->registerCallback(&Recorder::onRecord, &recorder));
    // The same pair may be registered twice, and one unregister call takes out one of them.
    EXPECT_EQ(0u, eventClass->registerCallback(&Recorder::onRecord, &recorder));
    EXPECT_EQ(0u, eventClass->unregisterCallback(&Recorder::onRecord, &recorder));
    EXPECT_TRUE(source.isActive()); // one of the two pairs is left
    EXPECT_EQ(1u, eventClass->classControl(1, 2));
}

struct CountingObserver : ke::EventCounter {
    // The hit count already includes the event that reached the count, so the first entry below is
    // 13 and not 12. The source must be set before the observer can be reached.
    void countReached() override { reachedAt.push_back(source->getHitCount()); }
    ke::EventSourceBase* source = nullptr;
    std::vector<uint32_t> reachedAt;
};

TEST(EventRecord, ACountObserverFiresOnTheThirdEvent)
{
    ke::EventSource<> source("S", "");
    source.fire(); // not counted: nobody listens
    CountingObserver observer;
    observer.source = &source;
    observer.setEnabled(true);
    // Three steps below the 32-bit wrap: the events take the value to 0xFFFFFFFE, 0xFFFFFFFF and
    // 0, and reaching 0 calls the observer.
    observer.setOffset(0xFFFFFFFDu);
    // Starting at 10 shows that the observer counts from its own offset: it is reached at hit 13.
    source.setHitCount(10);
    EXPECT_EQ(0u, source.addCountObserver(&observer));
    EXPECT_TRUE(source.isActive());
    // Called after the offset, the hit count and the observer are all in place and before the
    // first counted event.
    source.recomputeNextCountTarget();
    source.fire();
    source.fire();
    EXPECT_TRUE(observer.reachedAt.empty());
    source.fire();
    EXPECT_EQ(std::vector<uint32_t>{13}, observer.reachedAt);
    EXPECT_EQ(0u, observer.getValue());
    source.removeCountObserver(&observer);
    EXPECT_FALSE(source.isActive());
    source.fire();
    EXPECT_EQ(0u, observer.getValue()); // holds its last value
}

// Both counters move by one for each fire: the wide one from 0 to 3, the narrow one from
// 0xFFFFFFFE over 0xFFFFFFFF and 0 to 1.
TEST(EventRecord, CountersCountEveryEventAndWrap)
{
    ke::EventSource<> source("S", "");
    uint64_t wide = 0;
    uint32_t narrow = 0xFFFFFFFEu;
    source.attachCounter64(&wide);
    source.attachCounter32(&narrow);
    for (int i = 0; i < 3; ++i)
        source.fire();
    EXPECT_EQ(3u, wide);
    EXPECT_EQ(1u, narrow);
    EXPECT_EQ(3u, source.getHitCount());
    // The address just past the counter is not attached. The 3 is the answer for that, not the
    // number of events.
    EXPECT_EQ(3u, source.detachCounter64(&wide + 1));
}

// Records the hooks a source calls.
class HookedSource : public ke::EventSource<uint32_t> {
public:
    HookedSource() : ke::EventSource<uint32_t>("S", "") {}
    // Both hooks write into one list, so that their order relative to each other can be checked.
    std::vector<std::string> hooks;

protected:
    void onActivationChanged(bool active) override { hooks.push_back(active ? "on" : "off"); }
    void onConsumersChanged(bool counters, bool callbacks) override
    {
        // The counters digit comes first, the callbacks digit second.
        hooks.push_back(std::string("consumers ") + (counters ? "1" : "0") + (callbacks ? "1" : "0"));
    }
};

TEST(EventRecord, ActivationHooksAndMirroredBytes)
{
    HookedSource source;
    // Neither 0 nor 1, so the checks show that mirroring writes the current state into the byte at
    // once, without waiting for a change.
    uint8_t before = 7, after = 7;
    source.mirrorActivationFlag(&before);
    EXPECT_EQ(0, before);
    uint64_t counter = 0;
    source.attachCounter64(&counter);
    EXPECT_EQ(1, before);
    source.mirrorActivationFlag(&after);
    EXPECT_EQ(1, after);
    EXPECT_EQ(3u, source.detachCounter32(nullptr)); // not attached: no hook
    Recorder recorder;
    // Registered before the counter goes, so the source has a consumer throughout and no "off"
    // appears between the two.
    source.getEventClass(1)->registerCallback(&Recorder::onRecord, &recorder);
    source.detachCounter64(&counter);
    source.getEventClass(1)->unregisterCallback(&Recorder::onRecord, &recorder);
    EXPECT_EQ(0, before);
    EXPECT_EQ(0, after);
    // The digits tell which kind of consumer changed, not which kinds are left: detaching the
    // counter gives "10" although just the callback remains. On the first attach and the last
    // removal the consumer hook comes before the activation hook.
    const std::vector<std::string> expected = {"consumers 10", "on", "consumers 01", "consumers 10", "consumers 01",
                                               "off"};
    EXPECT_EQ(expected, source.hooks);
    source.unmirrorActivationFlag(&after);
    source.attachCounter64(&counter);
    EXPECT_EQ(1, before);
    // The byte no longer follows the source and keeps the 0 it had when it was taken out.
    EXPECT_EQ(0, after);
}

TEST(EventRecord, DetachAllLeavesTheActivationSet)
{
    HookedSource source;
    uint8_t mirror = 0;
    source.mirrorActivationFlag(&mirror);
    uint32_t counter = 0;
    Recorder recorder;
    CountingObserver observer;
    // Set before the observer is attached, so that the value can be compared once it is detached.
    observer.setCount(5);
    source.attachCounter32(&counter);
    source.getEventClass(1)->registerCallback(&Recorder::onRecord, &recorder);
    source.addCountObserver(&observer);
    // Forgets the hooks of the three attachments, so that an empty list below speaks for detachAll
    // alone.
    source.hooks.clear();
    source.detachAll();
    EXPECT_TRUE(source.isActive());
    EXPECT_EQ(1, mirror);
    EXPECT_TRUE(source.hooks.empty());
    // The source still counts as active here, yet the fire finds no counter, callback or observer
    // to reach.
    source.fire(1);
    EXPECT_EQ(0u, counter);
    EXPECT_TRUE(recorder.records.empty());
    EXPECT_EQ(nullptr, observer.getFollowedSource());
    EXPECT_EQ(5u, observer.getValue()); // the count it held before it was attached
    // The stale flag and its mirrored byte are both cleared by this call, not by the fire before
    // it.
    source.updateActivation();
    EXPECT_FALSE(source.isActive());
    EXPECT_EQ(0, mirror);
}

// A record buffer that cannot be had: the fire reports it and writes nothing.
struct NoMemory {
    // A null buffer is how an allocation reports failure here; delete[] below does nothing on
    // null.
    static uint8_t* allocate(size_t) { return nullptr; }
    static void release(uint8_t* buffer) { delete[] buffer; }
};

// The second template argument replaces where the record buffer comes from. The signature has one
// argument, matched by the single field V.
class Starved_t : public trace_source_t<void (*)(uint32_t), NoMemory> {
public:
    void declareFields() override { declareSignatureFields({"V"}, {trace_source_details::enum_table("v")}); }
};

TEST(EventRecord, AFailedRecordBufferIsReportedAsOutOfMemory)
{
    Starved_t source;
    source.declareFields();
    Recorder recorder;
    source.getEventClass(1)->registerCallback(&Recorder::onRecord, &recorder);
    // Registering needs no record buffer, so the source becomes active and the failure shows at
    // the first fire.
    EXPECT_TRUE(source.isActive());
    EXPECT_THROW(source.fire(1), std::bad_alloc);
    // The exception leaves the fire before any callback is called, so no consumer sees a partly
    // built record.
    EXPECT_TRUE(recorder.records.empty());
}

} // namespace
