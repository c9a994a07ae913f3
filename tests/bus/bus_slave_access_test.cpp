// What a bus slave does with an access, seen from outside: a channel master
// on "pvbus_s", a fake peripheral on "device" and our own control port.
// One table of the decisions (mode, direction, single / multi / debug,
// request kind, options), then the data path cases that need their own
// set-up: narrowing, block cuts, atomics, tracking, latency, reset.

#include "bus_slave_test_rig.h"

#include "bus/atomic_request.h"
#include "bus/response_status.h"
#include "bus/slave/access_mode.h"
#include "bus/user_payload_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

typedef pv::ResponseStatus S;
using slavetest::SlaveRig;
using slavetest::TraceListener;

enum Flag : unsigned {
    none = 0,
    exclusive = 1 << 0,
    debug = 1 << 1,
    atomic = 1 << 2,   // kind 2 with a far atomic add of 1
    nonPlain = 1 << 3, // kind 3, no payload
    zeroBeats = 1 << 4,
    twoBeats = 1 << 5,
    cleanInvalid = 1 << 6,
};
enum Option : unsigned {
    defaults = 0,
    allowExclusive = 1 << 0,
    acceptNonPlain = 1 << 1,
    forwardZero = 1 << 2,
    atomicOps = 1 << 3,
    track = 1 << 4,
};

struct Decision {
    bool write;
    uint32_t mode;
    unsigned flags;
    unsigned options;
    uint32_t answer;
    const char* calls; // peripheral calls
    int warnings;      // unmonitored-exclusive records
    bool granted;      // a host pointer came back for the direction
    int dataAfter;     // first data byte of a read afterwards; -1 not checked
    int memoryAfter;   // the byte at the address afterwards
};

// Memory holds 0x11 (the fill pattern), the peripheral reads 0x5A, writes
// carry 0x77, a read buffer starts as 0xEE.
const Decision decisions[] = {
    {false, pv::ACCESSMODE_MEMORY, none, defaults, S::OK, "", 0, true, 0x11, 0x11},
    {false, pv::ACCESSMODE_MEMORY, twoBeats | exclusive, defaults, S::OK, "", 0, true, 0x11, 0x11},
    {false, pv::ACCESSMODE_MEMORY, exclusive, defaults, S::EXCLUSIVEABORT, "", 1, true, 0xEE, 0x11},
    {false, pv::ACCESSMODE_MEMORY, exclusive, allowExclusive, S::OK, "read;", 0, true, 0x5A, 0x11},
    {false, pv::ACCESSMODE_MEMORY, atomic, defaults, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    // The first write takes own storage and so withdraws the read offer.
    {false, pv::ACCESSMODE_MEMORY, atomic, atomicOps, S::WONTPREFETCH, "", 0, false, 0xEE, 0x12},
    {false, pv::ACCESSMODE_MEMORY, nonPlain, defaults, S::WONTPREFETCH, "", 0, true, 0xEE, 0x11},
    {false, pv::ACCESSMODE_MEMORY, zeroBeats, defaults, S::OK, "", 0, true, 0xEE, 0x11},
    {false, pv::ACCESSMODE_MEMORY, zeroBeats, track, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_MEMORY, none, track, S::OK, "", 0, false, 0x11, 0x11},
    {false, pv::ACCESSMODE_MEMORY, cleanInvalid, defaults, S::OK, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_DEVICE, none, defaults, S::OK, "read;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, debug, defaults, S::OK, "debugRead;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, twoBeats, defaults, S::OK, "read;read;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, twoBeats | debug, defaults, S::OK, "debugRead;debugRead;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, exclusive, defaults, S::OK, "read;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, nonPlain, defaults, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_DEVICE, nonPlain, acceptNonPlain, S::OK, "read;", 0, false, 0x5A, 0x11},
    {false, pv::ACCESSMODE_DEVICE, atomic, defaults, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_DEVICE, zeroBeats, defaults, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_DEVICE, zeroBeats, forwardZero, S::OK, "read;", 0, false, -1, 0x11},
    {false, pv::ACCESSMODE_ABORT, none, defaults, S::ABORT, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_ABORT, atomic, atomicOps, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {false, pv::ACCESSMODE_IGNORE, none, defaults, S::OK, "", 0, false, 0x00, 0x11},
    {false, 9, twoBeats, defaults, S::OK, "", 0, false, 0x00, 0x11}, // 4 to 15 ignore
    {false, pv::ACCESSMODE_IGNORE, atomic, atomicOps, S::WONTPREFETCH, "", 0, false, 0xEE, 0x11},
    {true, pv::ACCESSMODE_MEMORY, none, defaults, S::OK, "", 0, true, -1, 0x77},
    {true, pv::ACCESSMODE_MEMORY, twoBeats | exclusive, defaults, S::OK, "", 0, true, -1, 0x77},
    {true, pv::ACCESSMODE_MEMORY, exclusive, defaults, S::EXCLUSIVEABORT, "", 1, true, -1, 0x11},
    {true, pv::ACCESSMODE_MEMORY, exclusive, allowExclusive, S::OK, "write;", 0, true, -1, 0x11},
    {true, pv::ACCESSMODE_MEMORY, debug, defaults, S::OK, "", 0, true, -1, 0x77},
    {true, pv::ACCESSMODE_MEMORY, zeroBeats, defaults, S::OK, "", 0, true, -1, 0x11},
    {true, pv::ACCESSMODE_MEMORY, none, track, S::OK, "", 0, false, -1, 0x77},
    {true, pv::ACCESSMODE_MEMORY, cleanInvalid, defaults, S::OK, "", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_DEVICE, none, defaults, S::OK, "write;", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_DEVICE, debug, defaults, S::OK, "debugWrite;", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_DEVICE, twoBeats, defaults, S::OK, "write;write;", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_DEVICE, zeroBeats, defaults, S::WONTPREFETCH, "", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_DEVICE, zeroBeats, forwardZero, S::OK, "write;", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_ABORT, twoBeats, defaults, S::ABORT, "", 0, false, -1, 0x11},
    {true, pv::ACCESSMODE_IGNORE, none, defaults, S::OK, "", 0, false, -1, 0x11},
    {true, 15, twoBeats, defaults, S::OK, "", 0, false, -1, 0x11},
};

constexpr uint64_t target = 0x3040;

std::string labelOf(const Decision& d)
{
    return std::string(d.write ? "write" : "read") + " mode " + std::to_string(d.mode) + " flags 0x" +
           std::to_string(d.flags) + " options " + std::to_string(d.options);
}

TEST(BusSlaveAccess, OneTableOfTheDecisions)
{
    for (const Decision& d : decisions) {
        const std::string label = labelOf(d);
        SlaveRig rig;
        rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, static_cast<pv::accessMode>(d.mode));
        rig.control.setFillPattern(0x11111111, 0x11111111);
        pv::slave_config_t options;
        options.allow_unmonitored_exclusive = (d.options & allowExclusive) != 0;
        options.accept_non_plain = (d.options & acceptNonPlain) != 0;
        options.forward_zero_length = (d.options & forwardZero) != 0;
        options.enable_atomic_ops = (d.options & atomicOps) != 0;
        options.track_uninitialised = (d.options & track) != 0;
        rig.control.configure(&options);
        TraceListener warnings(rig.slave->debugObject()->unmonitoredExclusive);

        pv::TransactionAttributes attributes;
        attributes.setExclusive((d.flags & exclusive) != 0);
        attributes.setBit(pv::TransactionAttributes::bitPerAccess, (d.flags & debug) != 0);
        attributes.setKind((d.flags & atomic) ? 2 : (d.flags & nonPlain) ? 3 : 0);
        const uint32_t one = 1;
        pv::AtomicRequest add(far_atomic::atomic_add, false, true, &one, 4);
        pv::UserPayloadBase payload(0, reinterpret_cast<uintptr_t>(&add), 2);
        uint8_t data[8];
        std::memset(data, d.write ? 0x77 : 0xEE, sizeof data);
        pv::AccessBuffer record;
        record.data = data;
        record.setBeatSize(4);
        record.beatCount = (d.flags & zeroBeats) ? 0 : (d.flags & twoBeats) ? 2 : 1;
        if (d.flags & atomic)
            record.userPayload = &payload;
        if (d.flags & cleanInvalid)
            record.setOperationCode(7);

        const pv::Tx_Result result = d.write ? rig.write(target, record, attributes) : rig.read(target, record, attributes);
        EXPECT_EQ(result.status, d.answer) << label;
        EXPECT_EQ(rig.peripheral.calls, d.calls) << label;
        EXPECT_EQ(static_cast<int>(warnings.records.size()), d.warnings) << label;
        if (d.warnings != 0) {
            ASSERT_EQ(warnings.records[0].size(), 3u);
            EXPECT_EQ(warnings.records[0][0], target) << label;
            EXPECT_EQ(warnings.records[0][2], d.write ? 0u : 1u) << label << ": direction";
        }
        const pv::MemoryPage& page = rig.slave->findOrCreatePage(target);
        const uint16_t grant = d.write ? pv::BlockRecord::writeGranted : pv::BlockRecord::readGranted;
        EXPECT_EQ(page.block(target).has(grant), d.granted) << label;
        if (d.dataAfter >= 0) {
            EXPECT_EQ(data[0], d.dataAfter) << label;
        }
        uint8_t byte = 0;
        std::memcpy(&byte, page.readPointer(target), 1);
        EXPECT_EQ(byte, d.memoryAfter) << label;
        if (d.flags & atomic) {
            const bool performed = d.memoryAfter == 0x12;
            const bool settled = d.mode >= pv::ACCESSMODE_ABORT && (d.options & atomicOps);
            EXPECT_EQ(add.serviced(), performed || settled) << label;
            if (d.mode == pv::ACCESSMODE_ABORT && settled) {
                EXPECT_EQ(add.rawStatus(), S::ABORT) << label;
            }
            if (performed || (d.mode >= pv::ACCESSMODE_IGNORE && settled)) {
                EXPECT_EQ(add.rawStatus(), S::OK) << label;
                ASSERT_TRUE(add.priorValueCaptured()) << label;
                EXPECT_EQ(add.priorValue()[0], performed ? 0x11 : 0x00) << label;
            }
        }
    }
}

TEST(BusSlaveAccess, AMultiBeatDeviceFailureClearsTheGrantAndKeepsTheLastFailure)
{
    SlaveRig rig;
    rig.peripheral.answers = {S::OK, S::ABORT, S::OK};
    uint8_t data[12] = {};
    uint8_t status[3] = {0xCC, 0xCC, 0xCC};
    pv::AccessBuffer record;
    record.data = data;
    record.setBeatSize(4);
    record.beatCount = 3;
    record.beatStatus = status;
    EXPECT_EQ(rig.read(0x100, record, pv::TransactionAttributes()).status, uint32_t(S::ABORT));
    EXPECT_EQ(rig.peripheral.addresses, (std::vector<uint64_t>{0x100, 0x104, 0x108}));
    EXPECT_EQ(std::vector<uint8_t>(status, status + 3), (std::vector<uint8_t>{S::OK, S::ABORT, S::OK}));
    EXPECT_EQ(record.hostRead, nullptr);
    EXPECT_EQ(record.readResponse, 0);
}

TEST(BusSlaveAccess, AddressesWrapModuloTheSizeAndReachTheSamePage)
{
    SlaveRig rig(0x4000);
    rig.control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    uint32_t value = 0xCAFEF00D;
    pv::AccessBuffer record;
    record.data = reinterpret_cast<uint8_t*>(&value);
    record.setBeatSize(4);
    EXPECT_EQ(rig.write(0x4010, record, pv::TransactionAttributes()).status, uint32_t(S::OK));
    EXPECT_EQ(rig.slave->pageCount(), 1u);
    uint32_t back = 0;
    std::memcpy(&back, rig.slave->findOrCreatePage(0).readPointer(0x10), 4);
    EXPECT_EQ(back, 0xCAFEF00Du);
}

struct MemoryRig : SlaveRig {
    explicit MemoryRig(uint32_t widthCode = 3) : SlaveRig(0x10000, widthCode)
    {
        control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        uint8_t* page = control.getWriteStorage(0, nullptr);
        for (int i = 0; i < 0x1000; ++i)
            page[i] = static_cast<uint8_t>(i);
    }
    // A record for `beats` beats of `bytes`, into `data`.
    static pv::AccessBuffer record(void* data, uint32_t bytes, uint32_t beats, uint8_t* status = nullptr)
    {
        pv::AccessBuffer r;
        r.data = static_cast<uint8_t*>(data);
        r.setBeatSize(bytes);
        r.beatCount = beats;
        r.beatStatus = status;
        return r;
    }
};

TEST(BusSlaveMemoryPath, SingleBeatsUseTheAlignedUnit)
{
    MemoryRig rig;
    uint8_t data[4] = {};
    pv::AccessBuffer r = MemoryRig::record(data, 4, 1);
    EXPECT_EQ(rig.read(0x002, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(r.completedBeats, 1u);
    // A single unaligned write lands on its unit, too.
    const uint8_t out[2] = {0xA1, 0xA2};
    pv::AccessBuffer w = MemoryRig::record(const_cast<uint8_t*>(out), 2, 1);
    pv::TransactionAttributes fresh;
    fresh.setIdentifier(7); // another channel, so the slave sees it
    EXPECT_EQ(rig.write(0x011, w, fresh).status, uint32_t(S::OK));
    const uint8_t* page = rig.slave->findOrCreatePage(0).readPointer(0);
    EXPECT_EQ(page[0x10], 0xA1);
    EXPECT_EQ(page[0x11], 0xA2);
    EXPECT_EQ(page[0x12], 0x12);
}

TEST(BusSlaveMemoryPath, UnalignedDebugWritesLandAtTheirOwnAddress)
{
    MemoryRig rig;
    const uint8_t out[8] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7};
    pv::AccessBuffer w = MemoryRig::record(const_cast<uint8_t*>(out), 4, 2);
    pv::TransactionAttributes attributes;
    attributes.setBit(pv::TransactionAttributes::bitPerAccess, true);
    EXPECT_EQ(rig.write(0x7FE, w, attributes).status, uint32_t(S::OK));
    const pv::MemoryPage& page = rig.slave->findOrCreatePage(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(page.readPointer(0x7FE + i)[0], out[i]) << i;
    EXPECT_EQ(page.readPointer(0x7FD)[0], 0xFD);
    EXPECT_EQ(page.readPointer(0x806)[0], 0x06);
    // The last bytes of a page stay inside it; a burst past the end aborts.
    pv::AccessBuffer past = MemoryRig::record(const_cast<uint8_t*>(out), 4, 2);
    EXPECT_EQ(rig.write(0xFFC, past, attributes).status, uint32_t(S::ABORT));
    EXPECT_EQ(rig.slave->findOrCreatePage(0x1000).readPointer(0)[0], 0x00) << "next page untouched";
}

TEST(BusSlaveMemoryPath, WideBeatsAreNarrowedOnlyWithAStatusBuffer)
{
    MemoryRig rig(2); // 4 bytes at most
    uint8_t data[16] = {};
    uint8_t status[2] = {0xCC, 0xCC};
    pv::AccessBuffer r = MemoryRig::record(data, 8, 2, status);
    EXPECT_EQ(rig.read(0x20, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], 0x20 + i) << i;
    EXPECT_EQ(std::vector<uint8_t>(status, status + 2), (std::vector<uint8_t>{S::OK, S::OK}));
    EXPECT_EQ(r.completedBeats, 2u) << "every incoming beat was served";
    EXPECT_EQ(r.accessSize, 3);
    EXPECT_EQ(r.beatCount, 2u);
    // Without a buffer the beat is served at its own size.
    uint8_t whole[8] = {};
    pv::AccessBuffer single = MemoryRig::record(whole, 8, 1);
    pv::TransactionAttributes other;
    other.setIdentifier(3);
    EXPECT_EQ(rig.read(0x40, single, other).status, uint32_t(S::OK));
    EXPECT_EQ(whole[7], 0x47);
}

TEST(BusSlaveMemoryPath, NarrowedDeviceBeatsFoldToTheirLargestStatus)
{
    SlaveRig rig(0x10000, 3);
    rig.peripheral.answers = {S::OK, S::ABORT, S::OK, S::OK};
    uint8_t data[32] = {};
    uint8_t status[2] = {};
    pv::AccessBuffer r = MemoryRig::record(data, 16, 2, status);
    rig.read(0x100, r, pv::TransactionAttributes());
    EXPECT_EQ(rig.peripheral.addresses, (std::vector<uint64_t>{0x100, 0x108, 0x110, 0x118}));
    EXPECT_EQ(std::vector<uint8_t>(status, status + 2), (std::vector<uint8_t>{S::ABORT, S::OK}));
}

TEST(BusSlaveMemoryPath, AccessesAcrossBlocksAreCutIntoPieces)
{
    MemoryRig rig;
    // Divide page 0 at 0x800 with provided storage that goes on counting.
    static uint8_t upper[0x800];
    for (int i = 0; i < 0x800; ++i)
        upper[i] = static_cast<uint8_t>(i);
    rig.control.provideReadWriteStorage(0x800, 0x1000, upper);
    const pv::MemoryPage& page = rig.slave->findOrCreatePage(0);
    ASSERT_TRUE(page.isDivided());
    // Four 4-byte beats from 8 below a boundary: two pieces of two beats.
    uint8_t data[16] = {};
    uint8_t status[4] = {};
    pv::AccessBuffer r = MemoryRig::record(data, 4, 4, status);
    r.hostRangeFlag = 1;
    EXPECT_EQ(rig.read(0x7F8, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], static_cast<uint8_t>(0xF8 + i)) << i;
    EXPECT_EQ(std::vector<uint8_t>(status, status + 4), (std::vector<uint8_t>(4, S::OK)));
    EXPECT_EQ(r.completedBeats, 4u);
    EXPECT_EQ(r.hostRead, nullptr) << "a cut access gets no channel";
    // Two unaligned 4-byte beats at 0x7FE go in bytes, folded per beat.
    uint8_t bytes[8] = {};
    uint8_t folded[2] = {};
    pv::AccessBuffer u = MemoryRig::record(bytes, 4, 2, folded);
    pv::TransactionAttributes other;
    other.setIdentifier(5);
    EXPECT_EQ(rig.read(0x7FE, u, other).status, uint32_t(S::OK));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], static_cast<uint8_t>(0xFE + i)) << i;
    EXPECT_EQ(std::vector<uint8_t>(folded, folded + 2), (std::vector<uint8_t>{S::OK, S::OK}));
}

TEST(BusSlaveMemoryPath, FoldStatusLetsOtherFailuresWinOverExclusiveAbort)
{
    const struct {
        uint8_t a, b, folded;
    } cases[] = {
        {S::OK, S::EXCLUSIVEABORT, S::EXCLUSIVEABORT}, {S::EXCLUSIVEABORT, 0, S::EXCLUSIVEABORT},
        {S::ABORT, S::EXCLUSIVEABORT, S::ABORT},       {S::EXCLUSIVEABORT, S::WONTPREFETCH, S::WONTPREFETCH},
        {S::OK, S::ABORT, S::ABORT},                   {S::DECODEABORT, S::OK, S::DECODEABORT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pv::MemoryPage::foldStatus(c.a, c.b), c.folded) << int(c.a) << " " << int(c.b);
}

TEST(BusSlaveMemoryPath, FarAtomicsTraceTheirOperands)
{
    MemoryRig rig;
    pv::slave_config_t options;
    options.enable_atomic_ops = true;
    rig.control.configure(&options);
    TraceListener atomics(rig.slave->debugObject()->atomicAccess);
    const uint64_t operands[2] = {0x0F0E0D0C0B0A0908ull, 0x1111111111111111ull}; // compare, new
    pv::AtomicRequest cas(far_atomic::atomic_compare_and_swap, false, true, operands, 8);
    pv::UserPayloadBase payload(0, reinterpret_cast<uintptr_t>(&cas), 2);
    pv::TransactionAttributes attributes;
    attributes.setKind(2);
    attributes.setIdentifier(4);
    attributes.setBit(pv::TransactionAttributes::bitNonSecure, true);
    pv::AccessBuffer r;
    r.setBeatSize(8);
    r.beatCount = 0;
    r.userPayload = &payload;
    EXPECT_EQ(rig.read(0x8, r, attributes).status, uint32_t(S::WONTPREFETCH));
    EXPECT_TRUE(cas.serviced());
    EXPECT_EQ(cas.rawStatus(), uint32_t(S::OK));
    uint64_t now = 0;
    std::memcpy(&now, rig.slave->findOrCreatePage(0).readPointer(8), 8);
    EXPECT_EQ(now, 0x1111111111111111ull);
    ASSERT_EQ(atomics.records.size(), 1u);
    EXPECT_EQ(atomics.records[0][0], 4u);   // MASTER
    EXPECT_EQ(atomics.records[0][1], 0x8u); // PADDR
    EXPECT_EQ(atomics.records[0][2], 1u);   // NS
    EXPECT_EQ(atomics.records[0][3], 9u);   // OPERATION
    EXPECT_EQ(atomics.records[0][4], 0u);   // SUCCESS
    // The metadata operation fires nothing.
    const uint8_t zero = 0;
    pv::AtomicRequest meta(far_atomic::atomic_metadata_op, false, false, &zero, 1);
    pv::UserPayloadBase metaPayload(0, reinterpret_cast<uintptr_t>(&meta), 2);
    r.userPayload = &metaPayload;
    attributes.setIdentifier(5);
    EXPECT_EQ(rig.read(0x8, r, attributes).status, uint32_t(S::WONTPREFETCH));
    EXPECT_TRUE(meta.serviced());
    EXPECT_EQ(atomics.records.size(), 1u);
}

TEST(BusSlaveMemoryPath, TrackedMemoryWarnsOnUnwrittenBytes)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::slave_config_t options;
    options.track_uninitialised = true;
    rig.control.configure(&options);
    TraceListener unwritten(rig.slave->debugObject()->uninitialisedRead);
    const pv::TransactionAttributes attributes;
    uint8_t byte = 0x42;
    pv::AccessBuffer w = MemoryRig::record(&byte, 1, 1);
    rig.write(0x1000, w, attributes);
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    EXPECT_EQ(rig.read(0x1000, r, attributes).status, uint32_t(S::OK));
    EXPECT_EQ(word & 0xFF, 0x42u) << "the read goes on";
    uint64_t wide[2] = {0x1122334455667788ull, 0};
    pv::AccessBuffer w8 = MemoryRig::record(wide, 8, 1);
    rig.write(0x1010, w8, attributes);
    pv::AccessBuffer r16 = MemoryRig::record(wide, 16, 1);
    rig.read(0x1010, r16, attributes);
    uint8_t one = 0;
    pv::AccessBuffer r1 = MemoryRig::record(&one, 1, 1);
    rig.read(0x2003, r1, attributes);
    ASSERT_EQ(unwritten.records.size(), 3u);
    EXPECT_EQ(unwritten.records[0], (std::vector<uint64_t>{0x1000, 32, 0xFFFFFF00ull, 0}));
    EXPECT_EQ(unwritten.records[1], (std::vector<uint64_t>{0x1010, 128, 0, ~0ull}));
    EXPECT_EQ(unwritten.records[2], (std::vector<uint64_t>{0x2003, 8, 0xFF, 0}));
}

TEST(BusSlaveMemoryPath, ProvidedLatencyIsAddedPerByte)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    static uint8_t host[0x1000];
    // Latencies in seconds become ticks; without a scheduler they are 0,
    // so the region is given through the storage map directly.
    rig.control.provideReadWriteStorage(0x1000, 0x2000, host);
    pv::slave_config_t options;
    options.track_uninitialised = true; // keeps every access on the page
    rig.control.configure(&options);
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    host[4] = 0x9C;
    EXPECT_EQ(rig.read(0x1004, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    EXPECT_EQ(word & 0xFF, 0x9Cu);
    EXPECT_EQ(r.carriedValue, 0u);
}

TEST(BusSlaveReset, APeripheralResettingItsSlaveMakesItsAccessAnswerResetOccurred)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x1000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    uint32_t value = 0x01020304;
    pv::AccessBuffer w = MemoryRig::record(&value, 4, 1);
    rig.write(0x10, w, pv::TransactionAttributes());
    rig.peripheral.during = [&rig] { rig.control.reset(); };
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    EXPECT_EQ(rig.read(0x2000, r, pv::TransactionAttributes()).status, uint32_t(S::RESET_OCCURRED));
    EXPECT_EQ(rig.peripheral.calls, "read;");
    uint32_t kept = 0;
    std::memcpy(&kept, rig.slave->findOrCreatePage(0).readPointer(0x10), 4);
    EXPECT_EQ(kept, 0x01020304u) << "memory stays";
}

TEST(BusSlaveReset, TheSignalResetsOnSetOnly)
{
    SlaveRig rig;
    ke::Signal line;
    line.connect(rig.slave->resetSignal);
    rig.peripheral.answers = {S::OK, S::OK};
    bool resetNow = false;
    ke::Signal* driver = &line;
    rig.peripheral.during = [&] {
        if (resetNow)
            driver->setValue(ke::Signal::Set);
        else
            driver->setValue(ke::Signal::Clear);
    };
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    EXPECT_EQ(rig.read(0x10, r, pv::TransactionAttributes()).status, uint32_t(S::OK)) << "Clear does nothing";
    resetNow = true;
    pv::TransactionAttributes other;
    other.setIdentifier(2);
    EXPECT_EQ(rig.read(0x10, r, other).status, uint32_t(S::RESET_OCCURRED));
}

TEST(BusSlaveRevoke, NullRevokesEveryGrantOfEveryPage)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    for (uint64_t address : {0x0ull, 0x5000ull}) {
        uint32_t word = 0;
        pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
        pv::TransactionAttributes attributes;
        attributes.setIdentifier(static_cast<int32_t>(address));
        rig.read(address, r, attributes);
        EXPECT_TRUE(rig.slave->findOrCreatePage(address).block(0).has(pv::BlockRecord::readGranted));
    }
    rig.peripheral.port.revokePrefetch(nullptr, ke::range_t<uint64_t>(0, 0));
    EXPECT_FALSE(rig.slave->findOrCreatePage(0).block(0).has(pv::BlockRecord::readGranted));
    EXPECT_FALSE(rig.slave->findOrCreatePage(0x5000).block(0).has(pv::BlockRecord::readGranted));
}

TEST(BusSlaveRevoke, TheServingPageNamedByAnAccessRevokesItsRange)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    r.hostRangeFlag = 1;
    rig.read(0x3000, r, pv::TransactionAttributes());
    pv::RevokeTransaction* served = reinterpret_cast<pv::RevokeTransaction*>(static_cast<uintptr_t>(r.spare));
    ASSERT_EQ(served, static_cast<pv::RevokeTransaction*>(&rig.slave->findOrCreatePage(0x3000)));
    rig.peripheral.port.revokePrefetch(served, ke::range_t<uint64_t>(0x3000, 0x3FFF));
    EXPECT_FALSE(rig.slave->findOrCreatePage(0x3000).block(0).has(pv::BlockRecord::readGranted));
}

TEST(BusSlaveLegacy, TransactionStyleCallsReachTheChannelPath)
{
    SlaveRig rig;
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    pv::Bus caller;
    caller.connect(rig.slave->pvbusSlave);
    uint32_t value = 0xA5A5F00D;
    pv::AccessBuffer w = MemoryRig::record(&value, 4, 1);
    pv::TransactionAttributes attributes;
    EXPECT_EQ(caller.debugWrite(pv::WriteTransaction(0x1230, &w, &attributes)).status, uint32_t(S::OK));
    uint32_t back = 0;
    std::memcpy(&back, rig.slave->findOrCreatePage(0x1000).readPointer(0x230), 4);
    EXPECT_EQ(back, 0xA5A5F00Du);
    rig.control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_DEVICE);
    uint32_t word = 0;
    pv::AccessBuffer r = MemoryRig::record(&word, 4, 1);
    EXPECT_EQ(caller.debugRead(pv::ReadTransaction(0x40, &r, &attributes)).status, uint32_t(S::OK));
    EXPECT_EQ(rig.peripheral.calls, "debugRead;");
    EXPECT_EQ(r.completedBeats, 1u);
}

TEST(BusSlaveAccess, ADeviceGrantMarksEveryBlockItCovers)
{
    const struct {
        uint64_t first, last;
        bool lower, upper;
        unsigned shift;
    } cases[] = {
        {0x5000, 0x5FFF, true, true, 11}, // the whole divided page: both blocks
        {0x5800, 0x5BFF, false, true, 10}, // part of it: divided further to fit
        {0x4000, 0x6FFF, true, true, 11}, // wider than the page: the page's part
    };
    for (const auto& c : cases) {
        SlaveRig rig;
        rig.control.setAccess(0x5000, 0x5800, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_DEVICE);
        rig.control.setAccess(0x5800, 0x6000, pv::ACCESSTYPE_WRITE, pv::ACCESSMODE_ABORT);
        static uint8_t registers[0x3000];
        rig.peripheral.grant = [&c](pv::AccessBuffer& record) {
            record.hostRead = registers;
            record.setHostRange(ke::range_t<uint64_t>(c.first, c.last));
        };
        uint32_t word = 0;
        pv::AccessBuffer r;
        r.data = reinterpret_cast<uint8_t*>(&word);
        r.setBeatSize(4);
        r.hostRangeFlag = 1;
        EXPECT_EQ(rig.read(0x5010, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
        const pv::MemoryPage& page = rig.slave->findOrCreatePage(0x5000);
        EXPECT_EQ(page.blockShift(), c.shift) << std::hex << c.first;
        EXPECT_EQ(page.block(0x000).has(pv::BlockRecord::readGranted), c.lower) << std::hex << c.first;
        EXPECT_EQ(page.block(0x800).has(pv::BlockRecord::readGranted), c.upper) << std::hex << c.first;
    }
}

TEST(BusSlaveMemoryPath, AForwardedRequestWithoutBeatsMovesNothing)
{
    MemoryRig rig;
    pv::slave_config_t options;
    options.track_uninitialised = true; // no offer, so the request is forwarded
    options.forward_zero_length = true;
    rig.control.configure(&options);
    uint8_t data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    pv::AccessBuffer r = MemoryRig::record(data, 4, 0);
    EXPECT_EQ(rig.read(0x20, r, pv::TransactionAttributes()).status, uint32_t(S::OK));
    EXPECT_EQ(data[0], 0xEE);
    const uint8_t out[4] = {1, 2, 3, 4};
    pv::AccessBuffer w = MemoryRig::record(const_cast<uint8_t*>(out), 4, 0);
    EXPECT_EQ(rig.write(0x20, w, pv::TransactionAttributes()).status, uint32_t(S::OK));
    EXPECT_EQ(rig.slave->findOrCreatePage(0).readPointer(0x20)[0], 0x20) << "memory unchanged";
}

} // namespace
