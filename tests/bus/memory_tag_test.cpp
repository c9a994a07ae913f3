// Memory tags: granule arithmetic, the range operations and their reports,
// tag checks, host regions, the owned tag block and the printers.

#include "bus/data_access_action.h"
#include "bus/host_region.h"
#include "bus/memory_block.h"
#include "bus/memory_tag.h"
#include "bus/owned_tag_block.h"
#include "bus/tag_checker.h"
#include "bus/tag_storage.h"
#include "framework/trace/ke_event_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(MemoryTag, GranuleCountsAndTagIndices)
{
    // What counts is the 16-byte granules touched, not the size: the bytes 0x100F and 0x1010 lie
    // in two. Likewise 17 bytes from 0x1000 reach 0x1010.
    EXPECT_EQ(pv::granuleCount(0x100F, 2), 2u);
    EXPECT_EQ(pv::granuleCount(0x1000, 16), 1u);
    EXPECT_EQ(pv::granuleCount(0x1000, 17), 2u);
    EXPECT_EQ(pv::granuleCount(0x1234, 0), 0u);
    // The second argument is the chunk's offset in its transaction. The transaction starts at
    // 0x2010 - 0x18 = 0x1FF8, and index 0 belongs to that start's granule, 0x1FF0.
    EXPECT_EQ(pv::tagIndex(0x2010, 0x18), 2u); // (0x2010 - 0x1FF0) >> 4
    EXPECT_EQ(pv::tagIndex(0x2000, 0), 0u);
    EXPECT_EQ(pv::nextGranule(0x100F), 0x1010u);
    EXPECT_EQ(pv::nextGranule(0x1010), 0x1020u);
}

TEST(MemoryTag, ByteOperationsKeepTheUpperBits)
{
    // The low four bits are the tag and bit 4 is the flag; bits 5 to 7 belong to neither and have
    // to survive.
    EXPECT_EQ(pv::tagOf(0xB7), 0x7);
    EXPECT_TRUE(pv::tagFlagOf(0x17));
    EXPECT_FALSE(pv::tagFlagOf(0xE7));
    // Of 0x1C only the low four bits are taken. The flag in the result is the one already set in
    // 0xF3.
    EXPECT_EQ(pv::withTag(0xF3, 0x1C), 0xFC);
    EXPECT_EQ(pv::withTagAndFlag(0xE3, 0x5, true), 0xF5);
    EXPECT_EQ(pv::withTagAndFlag(0xF3, 0x5, false), 0xE5);
    uint8_t bytes[3] = {0xFF, 0x10, 0x0F};
    pv::clearTagFlags(bytes, 2);
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[2], 0x0F);
}

// Counts the reports of one metadata source and keeps their addresses,
// offsets, sizes and tag counts.
class ReportListener {
public:
    explicit ReportListener(pv::MetaData::Source& source) : eventClass_(nullptr)
    {
        // The fields have to be declared before the event class is requested, since onRecord asks
        // that class for their offsets.
        source.declareFields();
        eventClass_ = source.getEventClass(0xFFFFFFFFu);
        eventClass_->registerCallback(&ReportListener::onRecord, this);
    }
    // Unregisters the same function and object pair. The listener has to go before the source
    // does, and must not be copied, because its address is registered.
    ~ReportListener() { eventClass_->unregisterCallback(&ReportListener::onRecord, this); }
    std::vector<std::vector<uint64_t>> reports;

private:
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        std::vector<uint64_t> values;
        // Reads the first three fields, each 8 bytes wide: address, offset and size. They are
        // copied with memcpy because the record is a plain byte array without a promised
        // alignment.
        for (uint32_t i = 0; i < 3; ++i) {
            uint64_t value = 0;
            std::memcpy(&value, record + eventClass->getFieldOffset(i), 8);
            values.push_back(value);
        }
        static_cast<ReportListener*>(self)->reports.push_back(values);
        return 0;
    }
    ke::KEEventClass* eventClass_;
};

// Storage at 0x1000 with 8 granules, one transaction of 0x40 bytes at 0x1010.
struct TagRig {
    TagRig()
    {
        for (int i = 0; i < 8; ++i)
            stored[i] = static_cast<uint8_t>(0xE0 | i); // bits [7:5] set, flag clear
        // Granule i starts at 0x1000 + 0x10 * i, and the low bits of its stored byte equal i, so a
        // wrong index shows in the value.
        storage.base = 0x1000;
        storage.tags = stored;
        storage.readTrace = &metadata.readTrace;
        storage.writeTrace = &metadata.writeTrace;
    }
    uint8_t stored[8];
    // The chunk uses the first two entries. The last two must come through unchanged, which
    // reveals a write past the end.
    uint8_t buffer[4] = {0x1A, 0x1B, 0x0C, 0x1D};
    pv::MetaData metadata;
    // Points at the stored array and at the trace sources in metadata, all members of the same
    // rig, so a rig must not be copied or moved.
    pv::TagStorage storage;
};

struct RangeCase {
    const char* name;
    std::function<void(TagRig&)> run;
    std::vector<uint8_t> stored; // afterwards
    std::vector<uint8_t> buffer; // afterwards
    bool readReport;
    bool writeReport;
};

// Chunk: 0x14 bytes at 0x1018, offset 8 of the transaction: granules
// 0x1010 and 0x1020, tag buffer indices 0 and 1, storage indices 1 and 2.
const RangeCase rangeCases[] = {
    {"read tags", [](TagRig& r) { r.storage.readTags(0x1018, r.buffer, 8, 0x14); },
     {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x01, 0x02, 0x0C, 0x1D}, true, false},
    {"read raw", [](TagRig& r) {
         // Sets the flag of one granule so that the two raw reads differ: this one returns 0xF2,
         // the one without the flag 0xE2.
         r.stored[2] = 0xF2;
         r.storage.readRaw(0x1018, r.buffer, 8, 0x14);
     },
     {0xE0, 0xE1, 0xF2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0xE1, 0xF2, 0x0C, 0x1D}, true, false},
    {"read raw without flag", [](TagRig& r) {
         r.stored[2] = 0xF2;
         r.storage.readRawWithoutFlag(0x1018, r.buffer, 8, 0x14);
     },
     {0xE0, 0xE1, 0xF2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0xE1, 0xE2, 0x0C, 0x1D}, true, false},
    {"write tags", [](TagRig& r) { r.storage.writeTags(0x1018, r.buffer, 8, 0x14); },
     {0xE0, 0xEA, 0xEB, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x1A, 0x1B, 0x0C, 0x1D}, false, true},
    {"write tags and flag", [](TagRig& r) { r.storage.writeTagsAndFlag(0x1018, r.buffer, 8, 0x14); },
     {0xE0, 0xFA, 0xFB, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x1A, 0x1B, 0x0C, 0x1D}, false, true},
    {"write flagged, one flagged byte", [](TagRig& r) {
         // Clears the flag of the first byte and leaves the second, 0x1B, flagged. One flagged
         // byte is enough: both tags are written, and both granules get the flag.
         r.buffer[0] = 0x0A;
         EXPECT_TRUE(r.storage.writeFlagged(0x1018, r.buffer, 8, 0x14));
     },
     {0xE0, 0xFA, 0xFB, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x0A, 0x1B, 0x0C, 0x1D}, false, true},
    {"write flagged, none flagged", [](TagRig& r) {
         r.buffer[0] = 0x0A;
         r.buffer[1] = 0x0B;
         // With no flagged byte in the range the call returns false, changes no granule and makes
         // no report.
         EXPECT_FALSE(r.storage.writeFlagged(0x1018, r.buffer, 8, 0x14));
     },
     {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x0A, 0x0B, 0x0C, 0x1D}, false, false},
    {"write raw", [](TagRig& r) { r.storage.writeRaw(0x1018, r.buffer, 8, 0x14); },
     {0xE0, 0x1A, 0x1B, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x1A, 0x1B, 0x0C, 0x1D}, false, true},
    {"no bytes", [](TagRig& r) {
         // Granule 0x1010 would be touched by any larger size. With zero bytes neither tags nor
         // trace may change.
         r.storage.readTags(0x1018, r.buffer, 8, 0);
         r.storage.writeRaw(0x1018, r.buffer, 8, 0);
     },
     {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}, {0x1A, 0x1B, 0x0C, 0x1D}, false, false},
};

TEST(TagStorage, RangeFamiliesAndTheirReports)
{
    for (const RangeCase& c : rangeCases) {
        SCOPED_TRACE(c.name);
        TagRig rig;
        // The listeners are declared after the rig, so they unregister before its trace sources
        // are destroyed.
        ReportListener reads(rig.metadata.readTrace);
        ReportListener writes(rig.metadata.writeTrace);
        c.run(rig);
        EXPECT_EQ(std::vector<uint8_t>(rig.stored, rig.stored + 8), c.stored);
        EXPECT_EQ(std::vector<uint8_t>(rig.buffer, rig.buffer + 4), c.buffer);
        // One report per call, however many granules it covers, with the address as passed in and
        // not rounded down to 0x1010.
        const std::vector<std::vector<uint64_t>> one{{0x1018, 8, 0x14}};
        EXPECT_EQ(reads.reports, c.readReport ? one : std::vector<std::vector<uint64_t>>());
        EXPECT_EQ(writes.reports, c.writeReport ? one : std::vector<std::vector<uint64_t>>());
    }
}

TEST(TagStorage, WithoutTraceSourcesNothingIsReported)
{
    TagRig rig;
    rig.storage.readTrace = nullptr;
    rig.storage.writeTrace = nullptr;
    // 0x40 bytes are exactly four granules: the last one written is index 3, and index 4 keeps
    // 0xE4.
    rig.storage.writeTags(0x1000, rig.buffer, 0, 0x40);
    EXPECT_EQ(rig.stored[0], 0xEA);
    EXPECT_EQ(rig.stored[3], 0xED);
    EXPECT_EQ(rig.stored[4], 0xE4);
}

TEST(TagArrayView, UsesTheGranuleOfItsBase)
{
    uint8_t stored[4] = {0x21, 0x22, 0x23, 0x24};
    pv::TagArrayView view;
    view.tags = stored;
    view.base = 0x2008; // its granule is 0x2000
    uint8_t buffer[2] = {0, 0};
    // The index counts from the granule of the base: (0x2010 - 0x2000) >> 4 is 1, so the tags come
    // from 0x22 and 0x23.
    view.readTags(0x2010, buffer, 0, 0x20);
    EXPECT_EQ(buffer[0], 0x2);
    EXPECT_EQ(buffer[1], 0x3);
    view.readRaw(0x2010, buffer, 0, 0x10);
    EXPECT_EQ(buffer[0], 0x22);
    const uint8_t in[2] = {0x07, 0x28};
    // Takes the tag from the input, sets the flag and keeps the stored bits 5 to 7: 0x21 with 0x07
    // gives 0x37, and 0x22 with 0x28 gives 0x38.
    view.writeTagsAndFlag(0x2000, in, 0, 0x20);
    EXPECT_EQ(stored[0], 0x37);
    EXPECT_EQ(stored[1], 0x38);
    // A single byte still replaces its whole granule's tag byte, here index 3, upper bits
    // included.
    view.writeRaw(0x2030, in, 0, 1);
    EXPECT_EQ(stored[3], 0x07);
}

TEST(TagChecker, MismatchInTheSecondGranuleMarksOnlyItsBytes)
{
    // A chunk of 0x18 bytes at 0x3008, offset 8: granules 0x3000 and 0x3010.
    const uint8_t expected[2] = {0x04, 0x05};
    const uint8_t stored[2] = {0x14, 0xE6}; // upper bits are not compared
    uint8_t faults[0x20] = {};
    pv::TagChecker checker;
    checker.expected = expected;
    checker.faultMap = faults;
    // The chunk's second granule starts at 0x3010, which is offset 0x10 of the transaction. The
    // map is indexed by that offset, so entries 0x10 to 0x1F get the value 2.
    EXPECT_EQ(checker.checkWithFaultMap(stored, 0x3008, 8, 0x18), 2u);
    EXPECT_EQ(checker.result, 2u);
    for (int i = 0; i < 0x20; ++i)
        EXPECT_EQ(faults[i], i >= 0x10 ? 2 : 0) << i;
    const uint8_t clean[2] = {0x04, 0x05};
    // The return value describes this call alone, 0 for a match, while result keeps the worst
    // outcome so far.
    EXPECT_EQ(checker.checkWithFaultMap(clean, 0x3008, 8, 0x18), 0u);
    EXPECT_EQ(checker.result, 2u); // sticky
}

TEST(TagChecker, WithoutFaultMapStopsAtTheFirstMismatch)
{
    const uint8_t expected[3] = {0x1, 0x2, 0x3};
    const uint8_t stored[3] = {0x1, 0x2, 0x3};
    pv::TagChecker checker;
    checker.expected = expected;
    EXPECT_TRUE(checker.check(stored, 0x4000, 0, 0x30));
    EXPECT_EQ(checker.result, 1u);
    const uint8_t wrong[3] = {0x9, 0x2, 0x3};
    EXPECT_FALSE(checker.check(wrong, 0x4000, 0, 0x30));
    EXPECT_EQ(checker.result, 2u);
    // The call itself passes and returns true, but a success does not lower a recorded failure.
    EXPECT_TRUE(checker.check(stored, 0x4000, 0, 0x30));
    EXPECT_EQ(checker.result, 2u);
}

TEST(TagChecker, HostRegionVariants)
{
    uint8_t tags[4] = {0x1, 0x2, 0x3, 0x4};
    const uint8_t expected[2] = {0x2, 0x7};
    pv::HostRegion region(pv::TagRange::of(tags, 0x5000, 0x40));
    pv::TagChecker checker;
    checker.expected = expected;
    // Address 0x5010 is the region's second granule, so tags[1] is compared with expected[0]: the
    // expected tags count from the transaction, the stored ones from the region.
    EXPECT_TRUE(checker.check(region, 0x5010, 0, 0x10));
    EXPECT_EQ(checker.result, 1u);
    uint8_t faults[0x20] = {};
    checker.faultMap = faults;
    // Four beats of 2^3 bytes. The first granule matches, the second holds 3 where 7 is expected,
    // so the marks begin at entry 0x10.
    EXPECT_EQ(checker.checkBurstWithFaultMap(region, 0x5010, 0, 4, 3), 2u); // 32 bytes
    EXPECT_EQ(faults[0x0F], 0);
    EXPECT_EQ(faults[0x10], 2);
    EXPECT_EQ(checker.result, 2u);

    pv::TagChecker untagged;
    untagged.expected = expected;
    region.flags = 2; // no tags present
    EXPECT_TRUE(untagged.check(region, 0x5010, 0, 0x20));
    // 1 tells the caller that there were no tags to compare, as opposed to 0 for a match and 2 for
    // a mismatch. result stays 0 since no check took place.
    EXPECT_EQ(untagged.checkWithFaultMap(region, 0x5010, 0, 0x20), 1u);
    EXPECT_EQ(untagged.result, 0u);
    region.flags = 3;
    // A chunk the region's tags do not cover reads nothing outside them.
    EXPECT_EQ(untagged.checkWithFaultMap(region, 0x5030, 0, 0x20), 1u);
    EXPECT_EQ(untagged.result, 0u);
    // A size of -1 makes the burst empty. This counts as a passed check and sets result to 1,
    // unlike missing tags, which leave it alone.
    EXPECT_TRUE(untagged.checkBurst(region, 0x5010, 0, 4, -1)); // no bytes
    EXPECT_EQ(untagged.result, 1u);
    EXPECT_EQ(pv::TagChecker::burstSize(3, 2), 12u);
}

TEST(HostRegion, RestrictToRangeExamples)
{
    uint8_t tags[0x200] = {};
    pv::HostRegion region(pv::TagRange::of(tags, 0x1000, 0x1000));
    EXPECT_TRUE(region.isUsable());
    EXPECT_EQ(region.size(), 0x1000u);
    // Clips to the range first, leaving 0x1800 to 0x1FFF, then moves that so the range's start
    // lands on 0x8000. The tag pointer advances by 0x800 / 16 = 0x80.
    region.restrictToRange(0x8000, ke::range_t<uint64_t>(0x1800, 0x27FF));
    EXPECT_EQ(region.first, 0x8000u);
    EXPECT_EQ(region.last, 0x87FFu);
    EXPECT_EQ(region.tags, tags + 0x80);
    EXPECT_EQ(region.flags, 3u);

    pv::HostRegion missed(pv::TagRange::of(tags, 0x1000, 0x1000));
    missed.restrictToRange(0x8000, ke::range_t<uint64_t>(0x3000, 0x3FFF));
    EXPECT_TRUE(missed.isEmpty());
    EXPECT_EQ(missed.size(), 0u);
    EXPECT_EQ(missed.tags, nullptr);
    // A move by -1 of an empty clip must not become the whole space.
    pv::HostRegion wrapped(pv::TagRange::of(tags, 0x1000, 0x1000));
    // The move is 0x2FFF - 0x3000. An empty region with first 1 and last 0 would become 0 to the
    // highest address, so emptiness has to be settled before moving.
    wrapped.restrictToRange(0x2FFF, ke::range_t<uint64_t>(0x3000, 0x3FFF));
    EXPECT_TRUE(wrapped.isEmpty());

    pv::HostRegion unusable; // no tags: left alone
    unusable.first = 0x10;
    unusable.last = 0x1F;
    unusable.restrictToRange(0x100, ke::range_t<uint64_t>(0, 0xFF));
    EXPECT_EQ(unusable.first, 0x10u);
    pv::HostRegion cleared(pv::TagRange::of(tags, 0x1000, 0x10));
    cleared.clear();
    EXPECT_EQ(cleared.tags, nullptr);
    EXPECT_EQ(cleared.flags, 0u);
    EXPECT_FALSE(cleared.isUsable());
}

TEST(HostRegion, RestrictToMovesTagsToTheNewFirstsGranule)
{
    uint8_t tags[4] = {};
    pv::HostRegion region(pv::TagRange::of(tags, 0x1008, 0x30)); // granules 0x1000 to 0x1030
    // Distances are taken from the granule of first, 0x1000, which gives index 1. Counting from
    // 0x1008 itself would give 8 >> 4 = 0 and the wrong tag.
    const pv::HostRegion part = region.restrictTo(ke::range_t<uint64_t>(0x1010, 0x101F));
    EXPECT_EQ(part.tags, tags + 1);
    EXPECT_EQ(part.first, 0x1010u);
    EXPECT_EQ(part.last, 0x101Fu);
    EXPECT_EQ(pv::TagRange::of(tags, ~uint64_t(0), 2).last, 0u); // past the top: empty
    EXPECT_EQ(pv::TagRange::of(tags, 0x10, 0).first, 1u);
}

TEST(OwnedTagBlock, FillCopyAndMove)
{
    // 0x20 bytes would fill two granules if aligned. Starting at 0x1008 they end at 0x1027 and
    // touch three, so three tags are needed.
    pv::OwnedTagBlock block(0x1008, 0x20, 0x5A); // granules 0x1000, 0x1010, 0x1020
    EXPECT_EQ(block.first, 0x1008u);
    EXPECT_EQ(block.last, 0x1027u);
    ASSERT_EQ(block.tagCount(), 3u);
    EXPECT_EQ(block.tags[2], 0x5A);
    block.word = 7;
    block.tags[1] = 0x11;
    pv::OwnedTagBlock copy(block);
    EXPECT_NE(copy.tags, block.tags);
    EXPECT_EQ(copy.tags[1], 0x11);
    EXPECT_EQ(copy.word, 7u);
    // Noted before the move, to show that the moved block takes over the same array and allocates
    // no new one.
    uint8_t* const owned = copy.tags;
    pv::OwnedTagBlock moved(std::move(copy));
    EXPECT_EQ(moved.tags, owned);
    pv::OwnedTagBlock none(0x10, 0, 1);
    EXPECT_EQ(none.tags, nullptr);
    EXPECT_EQ(none.tagCount(), 0u);
    // The target has no array yet, so the assignment has to allocate one and copy the tags;
    // sharing the pointer would give the array two owners.
    none = block;
    EXPECT_EQ(none.tags[1], 0x11);
    EXPECT_NE(none.tags, block.tags);
}

std::string repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

TEST(MemoryBlock, DumpOfDataAndTags)
{
    uint8_t data[0x20];
    for (int i = 0; i < 0x20; ++i)
        data[i] = static_cast<uint8_t>(i * 9);
    const uint8_t tags[3] = {0x13, 0x05, 0x07};
    pv::MemoryBlock block;
    block.data = data;
    block.tags = tags;
    block.first = 0x1008;
    block.last = 0x1027;
    std::ostringstream out;
    // Leaves unusual fill, alignment and base settings on the stream. The dump must neither be
    // affected by them nor leave its own hex base behind, or 255 would print as ff.
    out << std::setfill('#') << std::left << std::dec;
    out << block << 255;
    std::string bytes;
    for (int i = 0; i < 0x20; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", data[i]);
        bytes += hex;
    }
    // Each data byte is paired with its granule's tag: 8 bytes up to 0x100F, 16 from 0x1010 and 8
    // from 0x1020. D marks a set flag, as in 0x13, and C a clear one.
    EXPECT_EQ(out.str(), "begin address: 0x0000000000001008\n(data:0x" + bytes + ",\nmetadata:0x" +
                             repeat(" 3-D", 8) + repeat(" 5-C", 16) + repeat(" 7-C", 8) + ")255");

    block.data = nullptr;
    block.tags = nullptr;
    // last is now below first, which means no bytes. Without data the dump prints null, and
    // without tags it leaves the metadata part out.
    block.last = 0x1000; // no bytes
    std::ostringstream empty;
    empty << block;
    EXPECT_EQ(empty.str(), "begin address: 0x0000000000001008\n(data:0xnull)");
}

TEST(MemoryTag, SmallPrinters)
{
    std::ostringstream out;
    // The tag prints as a lower-case hex digit despite uppercase, and the following 255 is still
    // decimal.
    out << std::uppercase << pv::TagByte{0x1C} << pv::TagByte{0xEA} << 255 << "|";
    for (uint32_t value : {0u, 1u, 2u, 3u})
        out << pv::TagCheckResult(value) << ",";
    // The value 3 has no name here and prints as nothing, hence the two commas at the end; as a
    // TagCheckResult it is ERROR.
    for (uint8_t value : {0, 1, 2, 3})
        out << pv::DataAccessAction(value) << ",";
    EXPECT_EQ(out.str(), "c-Da-C255|UNUSED,SUCCESS,FAILURE,ERROR,DO_DATA_ACCESS,DO_DOWNSTREAM_BUS_ACCESS,"
                         "ABORT_DATA_ACCESS,,");
}

} // namespace
