// How a page of a page store routes an access by its block's access mode:
// memory, the owner's peripheral (plain or debug), abort and ignore, with
// the exclusive, non-plain and zero-beat branches.

#include "bus/access_buffer.h"
#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "bus/slave/memory_page.h"
#include "bus/slave/page_access_owner.h"
#include "bus/slave/slave_storage.h"
#include "bus/transaction_attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

typedef pv::ResponseStatus S;

// Stands in for the page's owner: it appends a word to calls for each peripheral access and
// returns answer, so a test can tell from the text whether an access reached the peripheral, in
// which order and in which form.
class FakeOwner : public pv::PageAccessOwner {
public:
    // options() returns this by reference, so a flag set here on the owner shows in its later
    // options() calls.
    pv::slave_config_t config;
    std::string calls;
    uint32_t answer = S::OK;

    const pv::slave_config_t& options() const override { return config; }
    int32_t maxAccessShift() const override { return 3; }
    const pv::StorageRegion& storageRegionAt(uint64_t) const override { return region; }
    pv::StorageRegion region;
    pv::Tx_Result deviceRead(const pv::TransactionAttributes&, pv::AccessBuffer& record, uint64_t, bool debug) override
    {
        // The trailing semicolon keeps repeated calls apart: a two-beat debug read that arrives
        // beat by beat logs "debugRead;debugRead;".
        calls += debug ? "debugRead;" : "read;";
        // A record may come without a buffer; then the call is still logged and answered, but
        // nothing is filled.
        if (record.data)
            std::memset(record.data, 0x5A, record.accessBytes());
        return answer;
    }
    // Leaves the record alone: a write is proved by its log entry, not by stored bytes.
    pv::Tx_Result deviceWrite(const pv::TransactionAttributes&, pv::AccessBuffer&, uint64_t, bool debug) override
    {
        calls += debug ? "debugWrite;" : "write;";
        return answer;
    }
};

// Bits of one mask, so a row can combine them: twoBeats | exclusive is 17. If zeroBeats and
// twoBeats were both set, zeroBeats would win where beatCount is chosen.
enum Flag : unsigned { none = 0, exclusive = 1, debug = 2, atomicKind = 4, zeroBeats = 8, twoBeats = 16 };
// Bits that the test copies into the owner's config before the access, one config flag per bit.
enum Option : unsigned { defaults = 0, allowExclusive = 1, acceptNonPlain = 2, forwardZero = 4 };

struct Case {
    bool write;
    // Applied to the direction under test; the other direction gets ACCESSMODE_MEMORY.
    uint32_t mode;
    unsigned flags;
    unsigned options;
    uint32_t expected;
    const char* calls;    // peripheral calls made
    // The buffer of a read starts as 0xEE, so an expected 0xEE means that the access left it
    // alone, while 0x00 means that the page wrote zeros.
    int dataAfter;        // first data byte afterwards; -1: not checked
    bool memoryChanged;   // a write reached the page's storage
};

// Neighbouring rows differ in one flag or option to isolate a branch. A one-beat exclusive on
// memory gives EXCLUSIVEABORT, with allowExclusive it goes to the peripheral instead, and with two
// beats it is served from memory like a plain access.
const Case cases[] = {
    // Reads. Memory holds 0x11, the peripheral answers with 0x5A.
    {false, pv::ACCESSMODE_MEMORY, none, defaults, S::OK, "", 0x11, false},
    {false, pv::ACCESSMODE_MEMORY, twoBeats | exclusive, defaults, S::OK, "", 0x11, false},
    {false, pv::ACCESSMODE_MEMORY, exclusive, defaults, S::EXCLUSIVEABORT, "", 0xEE, false},
    {false, pv::ACCESSMODE_MEMORY, exclusive, allowExclusive, S::OK, "read;", 0x5A, false},
    {false, pv::ACCESSMODE_MEMORY, atomicKind, defaults, S::WONTPREFETCH, "", 0xEE, false},
    {false, pv::ACCESSMODE_MEMORY, zeroBeats, defaults, S::OK, "", -1, false}, // after the offer
    {false, pv::ACCESSMODE_DEVICE, none, defaults, S::OK, "read;", 0x5A, false},
    {false, pv::ACCESSMODE_DEVICE, debug, defaults, S::OK, "debugRead;", 0x5A, false},
    {false, pv::ACCESSMODE_DEVICE, twoBeats | debug, defaults, S::OK, "debugRead;debugRead;", 0x5A, false},
    {false, pv::ACCESSMODE_DEVICE, atomicKind, defaults, S::WONTPREFETCH, "", 0xEE, false},
    {false, pv::ACCESSMODE_DEVICE, atomicKind, acceptNonPlain, S::OK, "read;", 0x5A, false},
    {false, pv::ACCESSMODE_DEVICE, zeroBeats, defaults, S::WONTPREFETCH, "", -1, false},
    {false, pv::ACCESSMODE_DEVICE, zeroBeats, forwardZero, S::OK, "read;", -1, false},
    {false, pv::ACCESSMODE_ABORT, none, defaults, S::ABORT, "", 0xEE, false},
    {false, pv::ACCESSMODE_IGNORE, none, defaults, S::OK, "", 0x00, false},
    {false, 9, twoBeats, defaults, S::OK, "", 0x00, false}, // 4 to 15 ignore
    // Writes carry 0x77.
    {true, pv::ACCESSMODE_MEMORY, none, defaults, S::OK, "", -1, true},
    {true, pv::ACCESSMODE_MEMORY, twoBeats | exclusive, defaults, S::OK, "", -1, true},
    {true, pv::ACCESSMODE_MEMORY, exclusive, defaults, S::EXCLUSIVEABORT, "", -1, false},
    {true, pv::ACCESSMODE_MEMORY, exclusive, allowExclusive, S::OK, "write;", -1, false},
    {true, pv::ACCESSMODE_MEMORY, zeroBeats, defaults, S::OK, "", -1, false},
    {true, pv::ACCESSMODE_DEVICE, none, defaults, S::OK, "write;", -1, false},
    {true, pv::ACCESSMODE_DEVICE, debug, defaults, S::OK, "debugWrite;", -1, false},
    {true, pv::ACCESSMODE_ABORT, twoBeats, defaults, S::ABORT, "", -1, false},
    {true, pv::ACCESSMODE_IGNORE, none, defaults, S::OK, "", -1, false},
    {true, 15, twoBeats, defaults, S::OK, "", -1, false},
};

TEST(PageAccessRouting, TheBlockModeDecides)
{
    for (const Case& c : cases) {
        // All rows share one test and EXPECT does not stop the loop, so the label identifies the
        // failing row. It prints the masks as numbers: flags 18 is debug plus twoBeats.
        const std::string label = std::string(c.write ? "write" : "read") + " mode " + std::to_string(c.mode) +
                                  " flags " + std::to_string(c.flags) + " options " + std::to_string(c.options);
        // Storage, page and owner are new for each row, so neither written bytes nor logged calls
        // carry over to the next.
        pv::SlaveStorage storage(0x10000);
        pv::MemoryPage page(0x3000, &storage);
        page.applyReadModes(pv::MemoryPage::ModeMap(c.write ? pv::ACCESSMODE_MEMORY : c.mode));
        page.applyWriteModes(pv::MemoryPage::ModeMap(c.write ? c.mode : pv::ACCESSMODE_MEMORY));
        // The block needs its storage before the next line fills the whole page through
        // writePointer.
        page.allocateBlockStorage(0, false);
        std::memset(page.writePointer(0), 0x11, pv::MemoryPage::size);
        FakeOwner owner;
        owner.config.accept_non_plain = (c.options & acceptNonPlain) != 0;
        owner.config.allow_unmonitored_exclusive = (c.options & allowExclusive) != 0;
        owner.config.forward_zero_length = (c.options & forwardZero) != 0;
        page.setOwner(&owner);

        pv::TransactionAttributes attributes;
        attributes.setExclusive((c.flags & exclusive) != 0);
        // The debug flag travels as bitPerAccess in the attributes; the page turns it into the
        // debug argument of deviceRead and deviceWrite.
        attributes.setBit(pv::TransactionAttributes::bitPerAccess, (c.flags & debug) != 0);
        attributes.setKind((c.flags & atomicKind) ? 2 : 0);
        // Two beats of 4 bytes use 8 of these 16 bytes.
        uint8_t data[16];
        std::memset(data, c.write ? 0x77 : 0xEE, sizeof data);
        pv::AccessBuffer record;
        record.data = data;
        record.setBeatSize(4);
        record.beatCount = (c.flags & zeroBeats) ? 0 : (c.flags & twoBeats) ? 2 : 1;

        // Address 0x3040 is offset 0x40 in the page at 0x3000, the offset whose stored byte is
        // checked below.
        const pv::Tx_Result result = c.write ? page.handleWrite(attributes, record, 0x3040)
                                             : page.handleRead(attributes, record, 0x3040);
        EXPECT_EQ(result.status, c.expected) << label;
        EXPECT_EQ(owner.calls, c.calls) << label;
        if (c.dataAfter >= 0) {
            EXPECT_EQ(data[0], c.dataAfter) << label;
        }
        // Storage was filled with 0x11 and writes carry 0x77, so this byte shows whether a write
        // landed. It also proves that an access sent to the peripheral, or refused, did not change
        // memory.
        EXPECT_EQ(page.readPointer(0x40)[0], c.memoryChanged ? 0x77 : 0x11) << label;
        // The expectation depends on the mode alone: a memory row that ends in EXCLUSIVEABORT or
        // WONTPREFETCH must still have received its host pointer.
        const uint8_t* granted = c.write ? record.hostWrite : record.hostRead;
        EXPECT_EQ(granted != nullptr, c.mode == pv::ACCESSMODE_MEMORY) << label << ": pointers only for memory";
    }
}

// Counterpart of the zero-beat memory rows above, which return OK because the caller gets a
// pointer. With track_uninitialised no pointer is offered, so an access without beats has nothing
// to deliver and ends in WONTPREFETCH.
TEST(PageAccessRouting, TrackingOffersNoPointersAndZeroBeatsAreRefused)
{
    pv::SlaveStorage storage(0x10000);
    pv::MemoryPage page(0, &storage);
    page.applyReadModes(pv::MemoryPage::ModeMap(pv::ACCESSMODE_MEMORY));
    page.applyWriteModes(pv::MemoryPage::ModeMap(pv::ACCESSMODE_MEMORY));
    FakeOwner owner;
    owner.config.track_uninitialised = true;
    page.setOwner(&owner);
    pv::AccessBuffer record;
    record.setBeatSize(4);
    record.beatCount = 0;
    EXPECT_EQ(page.handleRead(pv::TransactionAttributes(), record, 0).status, uint32_t(S::WONTPREFETCH));
    EXPECT_EQ(page.handleWrite(pv::TransactionAttributes(), record, 0).status, uint32_t(S::WONTPREFETCH));
    EXPECT_EQ(record.hostRead, nullptr);
    EXPECT_EQ(record.hostWrite, nullptr);
}

TEST(PageAccessRouting, StatusEntriesFollowTheAnswer)
{
    // The answer column matters to the device row alone, since the other modes do not ask the
    // owner. The device row has one beat, so its second entry must keep the 0xCC preset.
    const struct {
        uint32_t mode;
        uint32_t beats;
        uint32_t answer;
        uint8_t first, second; // status entries afterwards (0xCC: untouched)
    } cases[] = {
        {pv::ACCESSMODE_DEVICE, 1, S::ABORT, S::ABORT, 0xCC},
        {pv::ACCESSMODE_ABORT, 2, S::OK, S::ABORT, S::ABORT},
        {pv::ACCESSMODE_IGNORE, 2, S::OK, 0xCC, 0xCC}, // reads leave them
        {pv::ACCESSMODE_MEMORY, 2, S::OK, S::OK, S::OK},
    };
    for (const auto& c : cases) {
        pv::SlaveStorage storage(0x10000);
        pv::MemoryPage page(0, &storage);
        page.applyReadModes(pv::MemoryPage::ModeMap(c.mode));
        page.applyWriteModes(pv::MemoryPage::ModeMap(c.mode));
        FakeOwner owner;
        owner.answer = c.answer;
        page.setOwner(&owner);
        uint8_t data[8] = {};
        uint8_t status[2] = {0xCC, 0xCC};
        pv::AccessBuffer record;
        record.data = data;
        record.setBeatSize(4);
        record.beatCount = c.beats;
        record.beatStatus = status;
        const pv::Tx_Result result = page.handleRead(pv::TransactionAttributes(), record, 0);
        EXPECT_EQ(status[0], c.first) << "mode " << c.mode;
        EXPECT_EQ(status[1], c.second) << "mode " << c.mode;
        // The device row expects 0 because the count is left to the owner and FakeOwner does not
        // set it. The ignore row expects 2 although its status entries stay untouched.
        EXPECT_EQ(record.completedBeats, c.mode == pv::ACCESSMODE_DEVICE ? 0u : c.beats) << "mode " << c.mode;
        // 2 is ABORT and 1 is OK; the device row passes the owner's own answer through.
        EXPECT_EQ(result.status, c.mode == pv::ACCESSMODE_DEVICE ? c.answer : c.mode == pv::ACCESSMODE_ABORT ? 2u : 1u);
    }
}

} // namespace
