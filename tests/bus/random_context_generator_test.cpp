// The random-context generator: FastRAM accesses that touch nothing else,
// the bus path, the page splitter and the direct-access answer.

#include "bus_test_support.h"

#include "bus/direct_access_descriptor.h"
#include "bus/host_region.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/random_context_transaction_generator_factory.h"
#include "bus/random_context_transaction_generator_impl.h"
#include "bus/request_head.h"
#include "bus/response_status.h"
#include "bus/user_payload_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A slave that stays on every channel and answers through a script.
struct ScriptedSlave : pv::Channel<pv::AccessRead>::Handler {
    // Binds read accesses alone; the script has no say over writes.
    ScriptedSlave() { port.doReadAccess.bind<&ScriptedSlave::take>(this); }
    pv::Tx_Result take(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        // Maps the page onto itself, so handle sees the address the master sent. handleWith then
        // leads to handle below.
        const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
        request->remap(page, page.first);
        return request->handleWith(this);
    }
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessRead>& request) override
    {
        pv::AccessBuffer& record = *request.record;
        // Recorded before anything is answered, so pieces shows how the generator cut an access:
        // the start address and beat count of each request.
        pieces.push_back({request.address, record.beatCount});
        // Each byte is the low 8 bits of its own address, which lets a test work out the expected
        // data: a 4-byte read at 0x2004 gives 04 05 06 07.
        for (uint64_t i = 0; i < record.accessBytes(); ++i)
            record.data[i] = static_cast<uint8_t>(request.address + i);
        // Without a script each request gets status 1, the value the tests expect for success.
        const uint32_t status = answer ? answer(request.address) : 1u;
        // Beat statuses are optional; when the caller gave an array, each beat of this piece gets
        // the same status.
        if (record.beatStatus != nullptr)
            for (uint32_t i = 0; i < record.beatCount; ++i)
                record.beatStatus[i] = static_cast<uint8_t>(status);
        record.finish();
        // Runs last, on a record whose data and statuses are already filled in, so a script can
        // inspect it or add host pointers.
        if (grant)
            grant(request.address, record);
        return pv::Tx_Result(status);
    }
    pv::Bus port;
    std::vector<std::pair<uint64_t, uint32_t>> pieces;
    std::function<uint32_t(uint64_t)> answer;
    std::function<void(uint64_t, pv::AccessBuffer&)> grant;
};

// Connects generator, master, port and slave into one path, with a FastRAM store beside it. The
// member order matters: members are destroyed from the bottom up, so the generator goes before its
// factory, and the factory before the master it points to.
struct Rig {
    explicit Rig(bool fast = true) : master(&port)
    {
        port.connect(slave.port);
        store.slabFlags[0] = 1;
        // Lets the store provide slab memory itself, since the slave grants none. The failed DMI
        // test clears this again.
        store.allocateMemory = 1;
        store.multiThreaded = 0;
        // With fast set to false the store is still attached but not used, so each access takes
        // the bus path.
        master.setFastRam(&store, fast);
        generator.reset(factory.createRandomContextTransactionGenerator());
    }
    ScriptedSlave slave;
    pv::Bus port;
    pv::ChannelBusMaster master;
    FastRAM::BusMaster store{FastRAM::BusMaster::unconfigured};
    pv::RandomContextTransactionGeneratorFactory factory{&master};
    std::unique_ptr<pv::RandomContextTransactionGenerator> generator;
};

// Size is a power of two per beat: size 3 with 2 beats describes 16 bytes. The caller keeps data
// and statuses alive, as they are passed on as plain pointers.
pv::AccessDescriptor descriptorFor(void* data, int32_t size, uint32_t beats, uint8_t* statuses = nullptr)
{
    pv::AccessDescriptor d;
    d.data = data;
    d.accessSize = size;
    d.beatCount = beats;
    d.beatStatus = statuses;
    return d;
}

TEST(RandomContextGenerator, FastRAMReadTouchesNothingElse)
{
    std::unique_ptr<Rig> rig(new Rig());
    const uint64_t value = 0x1122334455667788ull;
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    // The descriptor uses one non-const pointer for reads and writes, hence the cast. The value is
    // a const object, so the write path must not store through it.
    pv::AccessDescriptor w = descriptorFor(const_cast<uint64_t*>(&value), 3, 1);
    EXPECT_EQ(rig->generator->write(attributes, head, 0x2008, w).status, 1u);

    uint64_t back = 0;
    // This value and the 0xCA, 9 and 42 below are markers. A bus access could fill these fields
    // in; the fast path must leave them all as they were.
    head.operation = 0x77;
    pv::AccessDescriptor r = descriptorFor(&back, 3, 1);
    r.carriedValue = 0xCA;
    r.directAccessAllowed = 9;
    pv::DirectAccessDescriptor direct;
    direct.kind = 42;
    r.directAccess = &direct;
    EXPECT_EQ(rig->generator->read(attributes, head, 0x2008, r).status, 1u);
    EXPECT_EQ(back, value);
    EXPECT_EQ(head.operation, 0x77u);
    EXPECT_EQ(r.carriedValue, 0xCAu);
    EXPECT_EQ(r.directAccessAllowed, 9);
    EXPECT_EQ(direct.kind, 42u);
    // Neither the write nor the read was seen by the slave, so the value came back from the store
    // alone.
    EXPECT_TRUE(rig->slave.pieces.empty());
}

// FastRAM is enabled here, but there is no buffer to copy to or from. The access must still go out
// as exactly one request, even with zero beats.
TEST(RandomContextGenerator, NullDataGoesToTheBus)
{
    std::unique_ptr<Rig> rig(new Rig());
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(nullptr, 0, 0);
    rig->generator->read(attributes, head, 0x2000, r);
    EXPECT_EQ(rig->slave.pieces.size(), 1u);
}

TEST(RandomContextGenerator, DisabledMasterGoesToTheBus)
{
    std::unique_ptr<Rig> rig(new Rig(false));
    uint32_t back = 0;
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(&back, 2, 1);
    EXPECT_EQ(rig->generator->read(attributes, head, 0x2004, r).status, 1u);
    // The slave's bytes 04 05 06 07 read as a little-endian word. Data from the store would not
    // follow the address like this.
    EXPECT_EQ(back, 0x07060504u);
}

TEST(RandomContextGenerator, FailedPlatformDMIGoesToTheBus)
{
    std::unique_ptr<Rig> rig(new Rig());
    rig->store.allocateMemory = 0; // the slave grants nothing: no slab memory
    uint32_t back = 0;
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(&back, 2, 1);
    // The failure is reported on stderr. The capture starts before the first access and covers
    // both, and it has to be ended by the matching Get call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rig->generator->read(attributes, head, 0x3004, r).status, 1u);
    uint32_t value = 5;
    pv::AccessDescriptor w = descriptorFor(&value, 2, 1);
    // The status is not checked, because the slave answers reads only.
    rig->generator->write(attributes, head, 0x3004, w);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("failed to gain DMI"), std::string::npos);
    // The mask drops the leading 0x30 and leaves 0x07060504, the slave's bytes for address 0x3004.
    EXPECT_EQ(back, 0x3007060504u & 0xFFFFFFFFu);
    // The slab must not be marked ready after the failure, or later accesses would use memory that
    // was never provided.
    EXPECT_FALSE(rig->store.slabReady(0));
}

TEST(RandomContextGenerator, SplitAtThePageEndKeepsTheDataContiguous)
{
    std::unique_ptr<Rig> rig(new Rig(false));
    uint8_t data[16] = {};
    uint8_t statuses[2] = {};
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(data, 3, 2, statuses);
    // Two 8-byte beats from 0xFF8 end at 0x1007 and cross the page limit at 0x1000, so each beat
    // becomes a request of its own.
    EXPECT_EQ(rig->generator->read(attributes, head, 0xFF8, r).status, 1u);
    ASSERT_EQ(rig->slave.pieces.size(), 2u);
    EXPECT_EQ(rig->slave.pieces[0], std::make_pair(uint64_t(0xFF8), 1u));
    EXPECT_EQ(rig->slave.pieces[1], std::make_pair(uint64_t(0x1000), 1u));
    // The expected byte wraps from 0xFF to 0x00 at i = 8, just where the second piece starts. A
    // gap or overlap between the pieces in the buffer would show here.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], static_cast<uint8_t>(0xF8 + i)) << i;
    EXPECT_EQ(statuses[0], 1);
    EXPECT_EQ(statuses[1], 1);
}

// Both accesses cross the page limit but may not be cut: the first because it is exclusive, the
// second because the limit falls inside its single beat. They must be refused before anything
// reaches the slave.
TEST(RandomContextGenerator, SplitRefusals)
{
    struct Case {
        bool exclusive;
        int32_t size;
        uint32_t beats;
        uint32_t status;
    } const cases[] = {
        {true, 3, 2, pv::ResponseStatus::EXCLUSIVEABORT},
        {false, 4, 1, pv::ResponseStatus::ABORT}, // 16-byte beat at 0xFF8: not aligned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::unique_ptr<Rig> rig(new Rig(false));
        uint8_t data[16] = {};
        // Starts with a value that neither refusal uses, so a beat status that was not written is
        // noticed.
        uint8_t statuses[2] = {0xEE, 0xEE};
        pv::TransactionAttributes attributes;
        attributes.setExclusive(c.exclusive);
        pv::RequestHead head;
        pv::AccessDescriptor r = descriptorFor(data, c.size, c.beats, statuses);
        EXPECT_EQ(rig->generator->read(attributes, head, 0xFF8, r).status, c.status);
        EXPECT_TRUE(rig->slave.pieces.empty());
        // A refusal fills in the status of each beat too, although no slave ever saw the request.
        // Just the beats in use are checked; the second case has one.
        for (uint32_t i = 0; i < c.beats; ++i)
            EXPECT_EQ(statuses[i], c.status);
    }
}

TEST(RandomContextGenerator, SplitAnswersTheWorstPieceStatus)
{
    std::unique_ptr<Rig> rig(new Rig(false));
    // The first piece, at 0xFF8, gets 1 and the second, at 0x1000, gets 2. The whole access
    // answers the higher one, while each beat keeps the status of its own piece.
    rig->slave.answer = [](uint64_t address) { return address >= 0x1000 ? 2u : 1u; };
    uint8_t data[16] = {};
    uint8_t statuses[2] = {};
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(data, 3, 2, statuses);
    EXPECT_EQ(rig->generator->read(attributes, head, 0xFF8, r).status, 2u);
    EXPECT_EQ(statuses[0], 1);
    EXPECT_EQ(statuses[1], 2);
}

TEST(RandomContextGenerator, DirectAccessAnswerWithBothPointers)
{
    std::unique_ptr<Rig> rig(new Rig(false));
    // One full page, matching the range granted below. Being static, it outlives the rig that
    // holds pointers to it.
    static uint8_t host[4096];
    rig->slave.grant = [](uint64_t address, pv::AccessBuffer& record) {
        // Host pointers are granted just to a record that has this flag set.
        if (record.hostRangeFlag == 0)
            return;
        record.hostRead = host;
        record.hostWrite = host;
        record.setHostRange(ke::range_t<uint64_t>::pageOf(address));
        record.readResponse = 1;
    };
    uint32_t back = 0;
    pv::TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor r = descriptorFor(&back, 2, 1);
    pv::DirectAccessDescriptor direct;
    r.directAccess = &direct;
    EXPECT_EQ(rig->generator->read(attributes, head, 0x5010, r).status, 1u);
    // The kind expected when both the read and the write pointer were granted.
    EXPECT_EQ(direct.kind, 3u);
    // The pointer belongs to the start of the range, not to the address accessed: 0x5010 would be
    // found at host + 0x10.
    EXPECT_EQ(direct.pointer, host);
    EXPECT_EQ(direct.first, 0x5000u);
    EXPECT_EQ(direct.last, 0x5FFFu);
    EXPECT_EQ(r.directAccessAllowed, 1);
}

TEST(RandomContextGenerator, SendPayloadAnswersTrueWhateverTheStatus)
{
    std::unique_ptr<Rig> rig(new Rig(false));
    // Starts at -1, so a payload that never reached the slave can't pass for a real operation
    // code.
    int32_t seenCode = -1;
    uint64_t seenFirst = 0;
    rig->slave.answer = [](uint64_t) { return 2u; };
    // Captures the locals by reference, which is fine as the script runs within the sendPayload
    // calls below.
    rig->slave.grant = [&](uint64_t, pv::AccessBuffer& record) {
        seenCode = record.operationCode();
        seenFirst = record.userPayload != nullptr ? record.userPayload->first : 0;
    };
    pv::RequestHead zero;
    zero.operation = 0;
    // The slave answers 2, yet the call returns true: callers can't learn the status from it.
    EXPECT_TRUE(rig->generator->sendPayload(0xAB, 0xCD, pv::TransactionAttributes(), 0x4000, zero));
    EXPECT_EQ(seenCode, 18); // an all-zero head sends the default head
    EXPECT_EQ(seenFirst, 0xABu);
    pv::RequestHead head;
    head.operation = 7;
    // An operation that is not zero is sent as given and is not replaced by the default.
    EXPECT_TRUE(rig->generator->sendPayload(1, 2, pv::TransactionAttributes(), 0x4000, head));
    EXPECT_EQ(seenCode, 7);
}

TEST(RandomContextGenerator, FactoryListsItsGenerators)
{
    std::unique_ptr<Rig> rig(new Rig());
    EXPECT_EQ(rig->factory.generatorCount(), 1u);
    // Destroying the generator takes it off the factory's list, so it has to go while the factory
    // is still alive.
    rig->generator.reset();
    EXPECT_EQ(rig->factory.generatorCount(), 0u);
}

} // namespace

namespace {

TEST(HostRegion, RestrictTo)
{
    uint8_t tags[256];
    pv::HostRegion region;
    region.tags = tags;
    region.first = 0x1000;
    region.last = 0x1FFF;
    const pv::HostRegion inside = region.restrictTo(ke::range_t<uint64_t>(0x1800, 0x2FFF));
    // There is one tag for each 16 bytes, so moving the start by 0x800 moves the tag pointer by
    // 0x80. The 256 tags cover the region's 0x1000 bytes exactly.
    EXPECT_EQ(inside.tags, tags + 0x80);
    EXPECT_EQ(inside.first, 0x1800u);
    // The requested end, 0x2FFF, lies past the region and is cut back to the region's own last
    // address.
    EXPECT_EQ(inside.last, 0x1FFFu);
    // A range with no overlap must give an empty region with a null tag pointer, not one with its
    // ends swapped.
    const pv::HostRegion outside = region.restrictTo(ke::range_t<uint64_t>(0x9000, 0x9FFF));
    EXPECT_EQ(outside.tags, nullptr);
    EXPECT_TRUE(outside.isEmpty());
}

} // namespace
