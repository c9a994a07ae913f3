// The bus-slave memory checkpoint: round trips through streams held in
// memory on a real bus slave, host blocks, and what a failing or hostile
// stream does.

#include "bus/slave/bus_slave.h"
#include "bus/slave/bus_slave_control.h"
#include "bus/slave/pv_bus_slave_memory_cp.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_all_unsupported.h"
#include "tests/framework/checkpoint/memory_streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The owner as the checkpoint sees it: a target name and a component trace.
class Owner : public TUVOAllUnsupported {
public:
    // Members are constructed before this body runs, so trace exists already although it is
    // declared at the end of the class.
    Owner() { trace.setParent(this); }
    // Hands out two interfaces by name, this object and its trace; any other name gives null. The
    // revision arguments are ignored.
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
    {
        if (std::strcmp(ifName, "eslapi.TUVO2") == 0)
            return this;
        if (std::strcmp(ifName, "ke.ComponentTrace") == 0)
            return &trace;
        return nullptr;
    }
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t*) override { return 4; }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t* info) override
    {
        // Clears the whole field first, so no stray bytes follow the name. The checkpoint stores
        // this name as "component" in its root stream.
        std::memset(info->name, 0, sizeof info->name);
        std::strcpy(info->name, "RAMDevice");
        return eslapi::TUVO_STATUS_OK;
    }
    ke::ComponentTrace trace;
};

// A real bus slave reached through a control port, with its checkpoint.
struct Ram {
    // Size 0 is the whole 64-bit address space.
    explicit Ram(uint64_t size = 0x100000)
        : slave(pv::BusSlave::create("top.ram", nullptr, size, 3)), checkpoint(&owner, &control)
    {
        // Joins the test's control port to the slave's. Both the helpers below and the checkpoint
        // reach the memory through this connection.
        control.connect(slave->control);
    }
    void write(uint64_t address, const std::vector<uint8_t>& bytes)
    {
        // Asks for the storage of each byte separately, so a run may cross pages without looking
        // at limit: 0x20 bytes from 0x0FF0 end at 0x100F, in the next page.
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint64_t limit = 0;
            control.getWriteStorage(address + i, &limit)[0] = bytes[i];
        }
    }
    std::vector<uint8_t> read(uint64_t address, size_t count)
    {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < count; ++i) {
            uint64_t limit = 0;
            bytes.push_back(control.getReadStorage(address + i, &limit)[0]);
        }
        return bytes;
    }
    // Lists what the slave itself reports, in its own order, as the reference for what a save must
    // contain.
    std::vector<pv::PVBusSlaveRegionInfo> regions()
    {
        std::vector<pv::PVBusSlaveRegionInfo> all;
        const uint32_t handle = control.getRegionIterHandle();
        pv::PVBusSlaveRegionInfo info;
        while (control.getNextRegionInfo(handle, &info))
            all.push_back(info);
        return all;
    }
    // The order of the members matters: the checkpoint keeps pointers to owner and control, so it
    // is declared last and destroyed first.
    Owner owner;
    std::unique_ptr<pv::BusSlave> slave;
    pv::BusSlaveControl control;
    pv::PVBusSlaveMemoryCP checkpoint;
};

std::vector<uint8_t> pattern(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    // Steps by 7 and wraps at 256: pattern(8, 2) is 02 09 10 17 1e 25 2c 33. A different seed for
    // each area exposes data restored to the wrong place.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// "base" and "size" of every stored region, in order, read from the text.
std::vector<std::pair<uint64_t, uint64_t>> storedRegions(const std::string& root)
{
    std::vector<std::pair<uint64_t, uint64_t>> found;
    // Searches the text instead of parsing it. It relies on each "base" being followed by its own
    // "size" and on decimal numbers; stoull skips the blank after the colon and stops at the first
    // character that is not a digit.
    for (size_t at = root.find("\"base\""); at != std::string::npos; at = root.find("\"base\"", at + 1)) {
        const uint64_t base = std::stoull(root.substr(root.find(':', at) + 1));
        const size_t sizeAt = root.find("\"size\"", at);
        found.emplace_back(base, std::stoull(root.substr(root.find(':', sizeAt) + 1)));
    }
    return found;
}

// Saves a memory with several separate areas, compares the stored list with the slave's own, then
// restores it into another slave. The order is part of the check, because the data stream carries
// no addresses and is matched to the regions by position.
TEST(PVBusSlaveMemoryCP, RoundTripInTheSlavesOrder)
{
    Ram source;
    // Setting a range that starts in the middle of the page at 0x5000 splits that page, so the
    // writes at 0x5000 and 0x5FF8 land in different regions.
    source.slave->control.setAccess(0x5800, 0x6000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY); // two blocks
    source.write(0x3000, pattern(0x10, 1));
    source.write(0x0FF0, pattern(0x20, 2)); // two pages
    source.write(0x5000, pattern(0x10, 3));
    source.write(0x5FF8, pattern(0x8, 4));
    const std::vector<pv::PVBusSlaveRegionInfo> regions = source.regions();
    // Pages 0x0000, 0x1000 and 0x3000 and the two blocks of page 0x5000 make five.
    ASSERT_GE(regions.size(), 5u);

    MemoryStreams streams;
    ASSERT_TRUE(source.checkpoint.save(&streams));
    const std::string& root = streams.streams["root"];
    const size_t component = root.find("\"component\""), preconditions = root.find("\"preconditions\""),
                 regionsKey = root.find("\"regions\""), version = root.find("\"version\"");
    EXPECT_NE(root.find("\"component\" : \"RAMDevice\""), std::string::npos) << root;
    // The header leads (the checkpoint writer puts it first); the other
    // members follow sorted.
    EXPECT_LT(component, version);
    EXPECT_LT(version, preconditions);
    EXPECT_LT(preconditions, regionsKey);
    EXPECT_NE(root.find("\"version\" : [0, 1, 0]"), std::string::npos);

    // Starts at the "regions" key, so nothing in the header or the preconditions can be taken for
    // a region.
    const auto stored = storedRegions(root.substr(regionsKey));
    // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(stored.size(), regions.size());
    uint64_t total = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(stored[i].first, regions[i].start) << i;
        EXPECT_EQ(stored[i].second, regions[i].end - regions[i].start) << i;
        total += stored[i].second;
    }
    // The data stream is the regions' bytes end to end, with nothing between them; its length is
    // therefore the sum of the sizes.
    EXPECT_EQ(streams.streams["data"].size(), total);

    Ram target;
    // A restore overlays the stored regions and does not clear the rest of the memory, so these
    // four bytes must survive it.
    target.write(0x9000, pattern(4, 9)); // outside the stored regions: kept
    ASSERT_TRUE(target.checkpoint.restore(&streams));
    EXPECT_EQ(target.read(0x3000, 0x10), pattern(0x10, 1));
    EXPECT_EQ(target.read(0x0FF0, 0x20), pattern(0x20, 2));
    EXPECT_EQ(target.read(0x5000, 0x10), pattern(0x10, 3));
    EXPECT_EQ(target.read(0x5FF8, 0x8), pattern(0x8, 4));
    EXPECT_EQ(target.read(0x9000, 4), pattern(4, 9));
    // These bytes were not written by the test. Comparing with the source avoids assuming what a
    // slave puts into unwritten memory.
    EXPECT_EQ(target.read(0x3010, 4), source.read(0x3010, 4)); // the whole block came along
}

TEST(PVBusSlaveMemoryCP, EmptyMemorySavesNothingAndRestoresNothing)
{
    Ram empty;
    MemoryStreams streams;
    ASSERT_TRUE(empty.checkpoint.save(&streams));
    EXPECT_TRUE(storedRegions(streams.streams["root"]).empty());
    EXPECT_NE(streams.streams["root"].find("\"regions\""), std::string::npos);
    // The stream is created even when there are no bytes to store; a restore opens it and fails if
    // it is missing.
    EXPECT_EQ(streams.streams.count("data"), 1u);
    EXPECT_TRUE(streams.streams["data"].empty());

    Ram target;
    target.write(0x100, pattern(8, 5));
    ASSERT_TRUE(target.checkpoint.restore(&streams));
    EXPECT_EQ(target.read(0x100, 8), pattern(8, 5));
}

// The top page of a memory over the whole address space: its region's end
// wraps to 0, and its bytes still go out and come back.
TEST(PVBusSlaveMemoryCP, TopPageOfTheWholeAddressSpaceRoundTrips)
{
    // The last 4 KiB page: adding 0x1000 to this address gives 0 in 64 bits.
    const uint64_t topPage = 0xFFFFFFFFFFFFF000ull;
    Ram source(0);
    // An end of 0 stands for the end of the address space here, so the range covers all of it.
    source.slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    source.write(0x2000, pattern(4, 1));
    source.write(topPage + 0xFF8, pattern(8, 2)); // the last bytes of the space
    source.write(topPage, pattern(4, 3));
    MemoryStreams streams;
    ASSERT_TRUE(source.checkpoint.save(&streams));
    const auto stored = storedRegions(streams.streams["root"]);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], std::make_pair(uint64_t{0x2000}, uint64_t{0x1000}));
    // The region runs from topPage to an end of 0. Unsigned subtraction still gives the right
    // size: 0 minus 0xFFFFFFFFFFFFF000 is 0x1000.
    EXPECT_EQ(stored[1], std::make_pair(topPage, uint64_t{0x1000}));
    EXPECT_EQ(streams.streams["data"].size(), stored[0].second + stored[1].second);
    // The first region fills 0x1000 bytes and the pattern starts 0xFF8 into the second, hence
    // 0x1FF8. The explicit length 8 makes the string independent of a terminator.
    EXPECT_EQ(streams.streams["data"].substr(0x1FF8), std::string("\x02\x09\x10\x17\x1e\x25\x2c\x33", 8));

    Ram target(0);
    target.slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    ASSERT_TRUE(target.checkpoint.restore(&streams));
    EXPECT_EQ(target.read(topPage + 0xFF8, 8), pattern(8, 2));
    EXPECT_EQ(target.read(topPage, 4), pattern(4, 3));
    EXPECT_EQ(target.read(0x2000, 4), pattern(4, 1));
}

TEST(PVBusSlaveMemoryCP, RestoreClosesItsIterationHandle)
{
    Ram source;
    source.write(0x2000, pattern(4, 1));
    MemoryStreams streams;
    ASSERT_TRUE(source.checkpoint.save(&streams));
    Ram target;
    // Gives the slave a region to report. A handle left open would then make getNextRegionInfo
    // return true, so the final check could not pass for lack of memory.
    target.write(0x7000, pattern(4, 1));
    // Opened and closed just to learn the current number. The test counts on handles being
    // numbered one after another, so the restore gets before + 1.
    const uint32_t before = target.control.getRegionIterHandle();
    target.control.closeRegionIterHandle(before);
    ASSERT_TRUE(target.checkpoint.restore(&streams));
    pv::PVBusSlaveRegionInfo info;
    EXPECT_FALSE(target.control.getNextRegionInfo(before + 1, &info)); // the restore's handle is gone
}

// A slave side that serves its memory in small host blocks and reports
// whatever regions it is given.
class FakeMemory {
public:
    FakeMemory(uint64_t hostBlock, std::vector<pv::PVBusSlaveRegionInfo> regions)
        : memory(0x10000, 0), hostBlock_(hostBlock), regions_(std::move(regions))
    {
        // Binds the behaviours the checkpoint calls to this object. The checkpoint talks to
        // control, and connecting that to port leads its calls here.
        port.getRegionIterHandle.bind<&FakeMemory::handle>(this);
        port.getNextRegionInfo.bind<&FakeMemory::next>(this);
        port.closeRegionIterHandle.bind<&FakeMemory::close>(this);
        port.getReadStorage.bind<&FakeMemory::readStorage>(this);
        port.getWriteStorage.bind<&FakeMemory::writeStorage>(this);
        checkpoint.reset(new pv::PVBusSlaveMemoryCP(&owner, &control));
        control.connect(port);
    }
    // Refills the pending list, so each iteration starts with the first region again. The fixed
    // handle 42 is easy to recognise in closed.
    uint32_t handle()
    {
        pending_ = regions_;
        return 42;
    }
    bool next(uint32_t, pv::PVBusSlaveRegionInfo* info)
    {
        if (pending_.empty())
            return false;
        *info = pending_.front();
        pending_.erase(pending_.begin());
        return true;
    }
    // Records the handle, so a test can check that the iteration was closed once and with the
    // right number, also after a failure.
    void close(uint32_t handle) { closed.push_back(handle); }
    // Shares the write path, so storageCalls counts reads and writes together.
    const uint8_t* readStorage(uint64_t address, uint64_t* limit) { return writeStorage(address, limit); }
    // The limit is the end of the host block around address, which needs a power of two as block
    // size: with 0x400, address 0x2100 gives 0x2400. A caller that wants more has to ask again
    // from there.
    uint8_t* writeStorage(uint64_t address, uint64_t* limit)
    {
        ++storageCalls;
        *limit = (address | (hostBlock_ - 1)) + 1;
        // Keeps the low 16 bits, so an address beyond 64 KiB folds back into the buffer: 0x10000
        // lands on byte 0. The fake thus accepts bad regions, and refusing them is left to the
        // checkpoint.
        return memory.data() + (address & 0xFFFF);
    }

    Owner owner;
    pv::BusSlaveControl port;
    pv::BusSlaveControl control;
    std::unique_ptr<pv::PVBusSlaveMemoryCP> checkpoint;
    std::vector<uint8_t> memory;
    std::vector<uint32_t> closed;
    int storageCalls = 0;

private:
    uint64_t hostBlock_;
    std::vector<pv::PVBusSlaveRegionInfo> regions_;
    std::vector<pv::PVBusSlaveRegionInfo> pending_;
};

TEST(PVBusSlaveMemoryCP, RegionOverSeveralHostBlocksIsOneElementAndOneRun)
{
    FakeMemory source(0x400, {{0x2100, 0x3000}});
    // Mixing in the high byte makes blocks differ: offset 0x2100 holds 0x21 and 0x2200 holds 0x22,
    // so a block copied to the wrong place is noticed.
    for (size_t i = 0; i < source.memory.size(); ++i)
        source.memory[i] = static_cast<uint8_t>(i ^ (i >> 8));
    MemoryStreams streams;
    ASSERT_TRUE(source.checkpoint->save(&streams));
    EXPECT_EQ(source.storageCalls, 4); // 0x2100, 0x2400, 0x2800, 0x2C00
    // The split into host blocks must not show in the checkpoint: four pieces, one region of 0xF00
    // bytes.
    EXPECT_EQ(storedRegions(streams.streams["root"]), (std::vector<std::pair<uint64_t, uint64_t>>{{0x2100, 0xF00}}));
    EXPECT_EQ(streams.streams["data"], std::string(source.memory.begin() + 0x2100, source.memory.begin() + 0x3000));
    EXPECT_EQ(source.closed, std::vector<uint32_t>{42});

    // Restores with another block size than the one used for saving: 0xF00 bytes in blocks of
    // 0x100 take 15 storage calls.
    FakeMemory target(0x100, {});
    ASSERT_TRUE(target.checkpoint->restore(&streams));
    EXPECT_EQ(target.storageCalls, 15);
    EXPECT_TRUE(std::equal(target.memory.begin() + 0x2100, target.memory.begin() + 0x3000,
                           source.memory.begin() + 0x2100));
    // The byte just before the region holds 0xDF in the source, so a 0 here shows that the restore
    // did not start too early.
    EXPECT_EQ(target.memory[0x20FF], 0);
    EXPECT_EQ(target.closed, std::vector<uint32_t>{42});
}

std::string failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<none>";
}

TEST(PVBusSlaveMemoryCP, DataThatCannotBeOpened)
{
    Ram ram;
    ram.write(0x1000, pattern(4, 1));
    MemoryStreams streams;
    streams.failOpen = true;
    EXPECT_EQ(failureOf([&] { ram.checkpoint.save(&streams); }), "Couldn't open data stream");
    // The data stream is opened before "root" is written, so a failed save leaves no root that
    // would promise missing data.
    EXPECT_TRUE(streams.streams.empty()); // no "root" after a failed save

    MemoryStreams saved;
    ASSERT_TRUE(ram.checkpoint.save(&saved));
    saved.streams.erase("data");
    Ram target;
    EXPECT_EQ(failureOf([&] { target.checkpoint.restore(&saved); }), "Couldn't open data stream");
}

TEST(PVBusSlaveMemoryCP, FailingWriteClosesDataAndWritesNoRoot)
{
    Ram ram;
    ram.write(0x1000, pattern(4, 1));
    MemoryStreams streams;
    streams.writeAnswer = -1;
    EXPECT_EQ(failureOf([&] { ram.checkpoint.save(&streams); }), "Couldn't write to data stream");
    // The exception must not skip the close: the data stream was opened and is closed once on the
    // way out.
    EXPECT_EQ(streams.closes, 1);
    EXPECT_EQ(streams.streams.count("root"), 0u);
}

TEST(PVBusSlaveMemoryCP, TruncatedDataEndsTheRestore)
{
    Ram source;
    source.write(0x1000, pattern(0x10, 1));
    source.write(0x4000, pattern(0x10, 2));
    MemoryStreams streams;
    ASSERT_TRUE(source.checkpoint.save(&streams));
    ASSERT_EQ(storedRegions(streams.streams["root"]).size(), 2u);
    std::string& data = streams.streams["data"];
    // The two pages take 0x2000 bytes. One byte less leaves the first region complete and the
    // second one short, so the failure comes after a successful region.
    data.resize(data.size() - 1);
    Ram target;
    // The save has closed streams too, so the count is taken here and the check below looks at the
    // difference.
    const int closes = streams.closes;
    EXPECT_EQ(failureOf([&] { target.checkpoint.restore(&streams); }), "Couldn't read from data stream\n");
    EXPECT_EQ(target.read(0x1000, 0x10), pattern(0x10, 1)); // restored before the end came
    EXPECT_EQ(streams.closes - closes, 2); // root after reading it, then data
}

// A region must fit in one 4 KiB page. The rows break this by size (8192 bytes), by position
// (0x1800 to 0x2800 crosses 0x2000) and by running over the end of the address space, where 0x800
// minus the start wraps to a size of 4096. The text gives the start as 16 hex digits and the size
// in decimal.
TEST(PVBusSlaveMemoryCP, HostileRegionsAreRefusedWithoutTouchingStorage)
{
    const struct {
        pv::PVBusSlaveRegionInfo region;
        const char* text;
    } cases[] = {
        {{0x10000, 0x12000}, "Checkpoint region at 0x0000000000010000 of size 8192 does not lie within one 4 KiB page"},
        {{0x1800, 0x2800}, "Checkpoint region at 0x0000000000001800 of size 4096 does not lie within one 4 KiB page"},
        {{0xFFFFFFFFFFFFF800ull, 0x800},
         "Checkpoint region at 0xfffffffffffff800 of size 4096 does not lie within one 4 KiB page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A good region, the hostile one, then another good one.
        FakeMemory source(0x1000, {{0x100, 0x110}, c.region, {0x200, 0x210}});
        // A marker in the good first region, to show that it was restored before the refusal.
        source.memory[0x100] = 0xAB;
        MemoryStreams streams;
        ASSERT_TRUE(source.checkpoint->save(&streams)); // saving trusts the slave
        FakeMemory target(0x1000, {});
        EXPECT_EQ(failureOf([&] { target.checkpoint->restore(&streams); }), c.text);
        // The bad region is refused before its storage is requested, and the good region after it
        // is not reached either.
        EXPECT_EQ(target.storageCalls, 1); // only the first region
        EXPECT_EQ(target.memory[0x100], 0xAB);
        // The iteration handle is closed although the restore ended with an exception.
        EXPECT_EQ(target.closed, std::vector<uint32_t>{42});
        // A real slave makes the first region's page and no other.
        Ram ram;
        EXPECT_EQ(failureOf([&] { ram.checkpoint.restore(&streams); }), c.text);
        // Asking a real slave for storage can create a page, so a single page proves that the
        // refused region left no trace in it.
        EXPECT_EQ(ram.slave->pageCount(), 1u);
        EXPECT_EQ(ram.read(0x100, 1), std::vector<uint8_t>{0xAB});
    }
}

} // namespace
