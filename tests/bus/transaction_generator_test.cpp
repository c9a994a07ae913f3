// The legacy generator on a master wired to a fake memory: the page check,
// stored channels and re-keying, bursts and metadata, and the channel
// tables behind it (maps per attribute set, the whole-space flag,
// invalidation and map destruction).

#include "bus_test_support.h"
#include "tests/bus/trace_capture.h"

#include "bus/legacy_transaction_generator_factory.h"
#include "bus/response_status.h"
#include "bus/transaction_generator_impl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bustest::Range;

// The base is built first, so the master exists when the factory takes its address. The generator
// is deleted in the destructor body, while the factory and the master it came from are still
// alive.
struct Generator : bustest::MasterAndMemory {
    Generator() : factory(&master), generator(static_cast<pv::TransactionGeneratorImpl*>(factory.createTransactionGenerator())) {}
    ~Generator() { delete generator; }

    pv::LegacyTransactionGeneratorFactory factory;
    pv::TransactionGeneratorImpl* generator;
};

TEST(TransactionGenerator, WritesAndReadsThroughTheMemory)
{
    Generator g;
    EXPECT_TRUE(g.generator->write64(0x12340, 0x1122334455667788ull));
    uint64_t value = 0;
    EXPECT_TRUE(g.generator->read64(0x12340, value));
    EXPECT_EQ(value, 0x1122334455667788ull);
    uint32_t word = 0;
    // The upper half of the 64-bit value lies four bytes further on, as the low byte is stored
    // first. The address is in the page already read, so no second request reaches the memory.
    EXPECT_TRUE(g.generator->read32(0x12344, word));
    EXPECT_EQ(word, 0x11223344u);
    EXPECT_EQ(g.memory.writes, 1);
    EXPECT_EQ(g.memory.reads, 1); // the second read used the stored channel
    EXPECT_NE(g.generator->readChannel().channel(), nullptr);
    EXPECT_EQ(g.generator->readChannel().channel()->upstreamRange(), Range(0x12000, 0x12FFF));
}

TEST(TransactionGenerator, PageCheckTable)
{
    // The size is a power of two: 3 means 8 bytes a beat. An access is served if offset plus beats
    // times bytes stays within 0x1000: 0xFF8 + 8 just fits, while 0xFFC + 8 = 0x1004 does not. 256
    // beats of 16 bytes fill a page exactly, so they pass at offset 0 and fail at 0x10. Size -1
    // stands for beats of no bytes, which fit even at 0xFFF.
    struct Case {
        bool isRead;
        uint64_t offset;
        int32_t size;
        uint32_t beats;
        bool served;
    } const cases[] = {
        {true, 0xFF8, 3, 1, true},   {true, 0xFFC, 3, 1, false},  {true, 0xFF8, 0, 8, true},
        {true, 0xFFC, 0, 8, false},  {false, 0xFFC, 2, 1, true},  {false, 0xFFD, 2, 1, false},
        {true, 0xFFF, -1, 5, true},  {false, 0x0, 4, 256, true},  {false, 0x10, 4, 256, false},
    };
    for (const Case& c : cases) {
        // A new generator for each row, so that no stored channel or request count carries over
        // from the row before.
        Generator g;
        // Room for the largest row served, 256 beats of 16 bytes.
        uint8_t data[4096] = {};
        uint8_t status[256];
        // Filled with a value other than 2, so that a 2 found later must have been written by the
        // refusal.
        std::memset(status, 0x55, sizeof status);
        const uint64_t address = 0x7000 + c.offset;
        const bool ok = c.isRead ? g.generator->readBurst(address, data, c.size, c.beats, false, status)
                                 : g.generator->writeBurst(address, data, c.size, c.beats, false, status);
        EXPECT_EQ(ok, c.served) << c.isRead << " " << std::hex << c.offset;
        // A burst that is served costs one request however many beats it has, and a refused one
        // costs none.
        EXPECT_EQ(g.memory.reads + g.memory.writes, c.served ? 1 : 0) << std::hex << c.offset;
        if (!c.served) {
            for (uint32_t i = 0; i < c.beats; ++i)
                EXPECT_EQ(status[i], 2) << i;
            // The refusal comes before any channel is asked for, so neither direction has stored
            // one.
            EXPECT_EQ(g.generator->readChannel().channel(), nullptr);
            EXPECT_EQ(g.generator->writeChannel().channel(), nullptr);
        }
        EXPECT_EQ(g.generator->accessBuffer().beatCount, 1u); // restored
    }
}

TEST(TransactionGenerator, RefusedAccessCompletesEveryBeat)
{
    Generator g;
    uint8_t data[8];
    uint8_t status[8] = {};
    // Eight single bytes from 0x7FFC would end at 0x8003, four bytes into the next page.
    EXPECT_FALSE(g.generator->readBurst(0x7FFC, data, 0, 8, false, status));
    // readBurst leaves the count at 1; the refusal completed all 8 beats.
    EXPECT_EQ(g.generator->accessBuffer().completedBeats, 8u);
    EXPECT_EQ(std::vector<uint8_t>(status, status + 8), std::vector<uint8_t>(8, 2));
}

TEST(TransactionGenerator, PageCheckCountsInSixtyFourBits)
{
    // 0x40000001 beats of 4 bytes: 4 bytes when the product wraps in 32 bits.
    Generator g;
    // Eight bytes are enough here because both bursts must be refused before any data moves. The
    // full product is 0x100000004 bytes. The status pointer is null, so the return value alone
    // carries the refusal.
    uint8_t data[8] = {};
    EXPECT_FALSE(g.generator->readBurst(0x7000, data, 2, 0x40000001u, false, nullptr));
    EXPECT_FALSE(g.generator->writeBurst(0x7000, data, 2, 0x40000001u, false, nullptr));
    EXPECT_EQ(g.memory.reads + g.memory.writes, 0);
}

TEST(TransactionGenerator, PerAccessFlagReKeysTheReadChannel)
{
    Generator g;
    uint32_t value;
    // The last argument is the per-access flag. It is part of the key under which the read channel
    // is stored, so changing it makes the stored channel unusable for the next read.
    EXPECT_TRUE(g.generator->read32(0x5000, value, false));
    EXPECT_EQ(g.memory.reads, 1);
    EXPECT_TRUE(g.generator->read32(0x5000, value, true));
    EXPECT_EQ(g.memory.reads, 2); // a new key: another map, another channel
    EXPECT_TRUE(g.generator->readChannel().key().bit(pv::TransactionAttributes::bitPerAccess));
    // Same flag and same page as the read before, so the channel stored under the new key serves
    // it.
    EXPECT_TRUE(g.generator->read32(0x5000, value, true));
    EXPECT_EQ(g.memory.reads, 2);
    // The map made for the first key stays in the table beside the second one.
    EXPECT_EQ(g.master.readTable.mapCount(), 2u);
}

TEST(TransactionGenerator, SetterWithTheSameValueKeepsBothChannels)
{
    Generator g;
    uint32_t value;
    ASSERT_TRUE(g.generator->read32(0x5000, value));
    ASSERT_TRUE(g.generator->write32(0x5000, 7));
    // The raw pointers are kept to compare identity: a channel that was dropped and fetched again
    // would not prove that the setters left it alone.
    pv::Channel<pv::AccessRead>* read = g.generator->readChannel().channel();
    pv::Channel<pv::AccessWrite>* write = g.generator->writeChannel().channel();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(write, nullptr);
    // These three calls set what a new generator already holds, and must not cost it its channels.
    g.generator->setPrivileged(false);
    g.generator->setIdentifier(-1);
    g.generator->setAttributes(pv::TransactionAttributes());
    EXPECT_EQ(g.generator->readChannel().channel(), read);
    EXPECT_EQ(g.generator->writeChannel().channel(), write);
    // A real change of attributes drops the read and the write channel together, as both were
    // obtained under the old set.
    g.generator->setPrivileged(true);
    EXPECT_EQ(g.generator->readChannel().channel(), nullptr);
    EXPECT_EQ(g.generator->writeChannel().channel(), nullptr);
    // The pointer is still valid here although the generator has let go, because the map keeps its
    // own reference to the channel.
    EXPECT_EQ(read->observerCount(), 2u); // its map and its page now, not the generator
}

TEST(TransactionGenerator, AttributeSettersTable)
{
    // The lambdas capture nothing, so they convert to plain function pointers. The whole attribute
    // word is compared, so a setter that touches a bit besides its own fails too. Security state 3
    // is split: its low bit goes to bit 11 and its high bit to bit 26.
    struct Case {
        const char* name;
        void (*set)(pv::TransactionGenerator&);
        uint32_t word;
    } const cases[] = {
        {"privileged", [](pv::TransactionGenerator& t) { t.setPrivileged(true); }, 1u << 10},
        {"instruction", [](pv::TransactionGenerator& t) { t.setInstruction(true); }, 1u << 12},
        {"non-secure", [](pv::TransactionGenerator& t) { t.setNonSecure(true); }, 1u << 11},
        {"security 3", [](pv::TransactionGenerator& t) { t.setSecurityState(3); }, (1u << 11) | (1u << 26)},
        {"bit 20", [](pv::TransactionGenerator& t) { t.setAttributeBit20(true); }, 1u << 20},
        {"bit 17", [](pv::TransactionGenerator& t) { t.setAttributeBit17(true); }, 1u << 17},
    };
    for (const Case& c : cases) {
        // The setters need no master, so both constructor arguments can be null. A new object for
        // each row starts from an empty word.
        pv::TransactionGeneratorImpl generator(nullptr, nullptr);
        c.set(generator);
        EXPECT_EQ(generator.attributes().attributeWord, c.word) << c.name;
    }
    pv::TransactionGeneratorImpl generator(nullptr, nullptr);
    generator.setUserWord(0x55);
    EXPECT_EQ(generator.getUserWord(), 0x55u);
    generator.setCarriedValue(9);
    EXPECT_EQ(generator.getCarriedValue(), 9u);
}

TEST(TransactionGenerator, GeneratorWithoutChannelSideRefuses)
{
    // With no master to ask for a channel, an access must end as a refusal, with false and status
    // 2, and not follow the null pointer.
    pv::TransactionGeneratorImpl generator(nullptr, nullptr);
    uint32_t value = 5;
    uint8_t status = 0;
    EXPECT_FALSE(generator.read(0x100, 2, &value, false, &status));
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(generator.write32(0x100, 1));
}

TEST(TransactionGenerator, WriteWithMetadataWithNeitherDataNorMetadata)
{
    Generator g;
    // With both pointers null there is nothing to transfer. The call returns before the channel
    // table is consulted, which is why no map exists afterwards.
    EXPECT_FALSE(g.generator->writeWithMetadata(0x5000, 2, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.memory.reads + g.memory.writes, 0);
    EXPECT_EQ(g.master.readTable.mapCount(), 0u);
}

TEST(TransactionGenerator, MetadataAccessesCarryThePointerOnlyMeanwhile)
{
    Generator g;
    uint8_t tags[64] = {};
    void* seen = nullptr;
    // The hook runs while the access is under way, the only time at which the metadata pointer can
    // be seen in the generator's record. It is cleared again before the call returns.
    g.memory.beforeServe = [&] { seen = g.generator->accessBuffer().metadata; };
    uint32_t value = 0;
    EXPECT_TRUE(g.generator->readWithMetadata(0x6000, 2, &value, nullptr, tags));
    EXPECT_EQ(seen, tags);
    EXPECT_EQ(g.generator->accessBuffer().metadata, nullptr);
    EXPECT_TRUE(g.generator->readWithMetadata(0x6100, 2, nullptr, nullptr, tags)); // local buffer
    EXPECT_TRUE(g.generator->writeWithMetadata(0x6000, 2, &value, nullptr, tags));
    EXPECT_EQ(g.generator->accessBuffer().metadata, nullptr);
    // A metadata-only write goes down the read path as a payload; the
    // memory here services nothing, so the answer is false.
    EXPECT_FALSE(g.generator->writeWithMetadata(0x6000, 2, nullptr, nullptr, tags));
}

TEST(TransactionGenerator, FactoryKeepsItsGeneratorsAlive)
{
    bustest::MasterAndMemory wiring;
    pv::LegacyTransactionGeneratorFactory factory(&wiring.master);
    std::vector<pv::TransactionGenerator*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(factory.createTransactionGenerator());
    EXPECT_EQ(factory.generators().size(), 5u); // the fifth beyond the inline part
    // Deleting a generator takes it out of the factory's list. The gap is filled with the last
    // entry, so 0 1 2 3 4 becomes 0 4 2 3 and the order of creation is not kept.
    delete made[1];
    EXPECT_EQ(factory.generators().size(), 4u);
    EXPECT_EQ(factory.generators().at(1), made[4]); // the last entry moved in
    // Index 1 is left out because it is already deleted. The rest must go before the factory does
    // at the end of the test.
    for (int i : {0, 2, 3, 4})
        delete made[i];
    EXPECT_EQ(factory.generators().size(), 0u);
}

// A target that keeps the channel as it arrives (no narrowing) and serves
// it with a plain handler.
struct PlainTarget : pv::Channel<pv::AccessWrite>::Handler {
    // The port keeps this object's address, so a target must stay where it was built while the
    // port is in use.
    PlainTarget() { port.doWriteAccess.bind<&PlainTarget::doWriteAccess>(this); }
    // Runs when a channel is requested, not for each write, so the counter tells how often the
    // master had to ask. The range is noted before anything could narrow it.
    pv::Tx_Result doWriteAccess(pv::DownstreamRequest<pv::AccessWrite>* request)
    {
        ++requests;
        seenRange = request->channel->upstreamRange();
        return request->handleWith(this);
    }
    // Completes the record without storing the data, and answers 1, the OK status.
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessWrite>& request) override
    {
        request.record->finish();
        return 1;
    }
    pv::Bus port;
    int requests = 0;
    Range seenRange;
};

TEST(ChannelTable, NewChannelsAreNarrowedToTheirPageUnlessWholeSpace)
{
    for (bool whole : {false, true}) {
        PlainTarget target;
        pv::Bus port;
        port.connect(target.port);
        pv::ChannelBusMaster master(&port);
        // Set before the first access, since it decides the range with which a new channel is
        // requested.
        master.writeTable.setWholeSpace(whole);
        {
            // The inner block ends the generator's life before that of the master it points to.
            pv::TransactionGeneratorImpl generator(nullptr, &master);
            EXPECT_TRUE(generator.write32(0x12345, 1));
            EXPECT_EQ(target.seenRange, whole ? Range::whole() : Range(0x12000, 0x12FFF));
            // In the same page as 0x12345, so the stored channel serves it in both modes and the
            // count stays at 1.
            EXPECT_TRUE(generator.write32(0x12FF0, 2));
            EXPECT_EQ(target.requests, 1);
            EXPECT_EQ(generator.write32(0x13000, 3), true);
            // 0x13000 is one past the narrowed range and needs a second request. A whole-space
            // channel covers it already.
            EXPECT_EQ(target.requests, whole ? 1 : 2);
        }
    }
}

TEST(ChannelTable, AttributesDifferingOnlyInTheIdentifierUseTwoMaps)
{
    Generator g;
    pv::TransactionAttributes a, b;
    b.identifier = 7;
    uint32_t data = 0;
    pv::AccessBuffer first, second;
    first.data = second.data = reinterpret_cast<uint8_t*>(&data);
    first.accessSize = second.accessSize = 2;
    // Calls the master directly, without a generator, so no stored channel can hide what the table
    // does. Address and size are the same in both calls and only the identifier differs, which
    // must be enough for a second map, channel and request.
    const auto one = g.master.write(0x3000, first, a);
    const auto two = g.master.write(0x3000, second, b);
    EXPECT_EQ(g.master.writeTable.mapCount(), 2u);
    EXPECT_NE(one.channel, nullptr);
    EXPECT_NE(two.channel, nullptr);
    EXPECT_NE(one.channel, two.channel);
    EXPECT_EQ(g.memory.writes, 2);
}

TEST(ChannelTable, InvalidationEmptiesStoredChannelsAndTellsTheRevokeObserverOnce)
{
    Generator g;
    bustest::RecordingRevokeObserver revoke;
    g.generator->setRevokeObserver(&revoke);
    // A second generator on the same master shares its channel tables.
    pv::TransactionGeneratorImpl other(nullptr, &g.master);
    uint32_t value;
    ASSERT_TRUE(g.generator->read32(0x9000, value));
    // Same page and same attributes, so the table hands out the channel it already has.
    ASSERT_TRUE(other.read32(0x9004, value));
    pv::Channel<pv::AccessRead>* channel = g.generator->readChannel().channel();
    ASSERT_EQ(other.readChannel().channel(), channel);
    // One and not two, although two generators use the channel: the observer belongs to the
    // table's side and is not added per user.
    EXPECT_EQ(channel->revokeObserverCount(), 1u);
    // Both generators lose their stored channel, but the revoke observer hears of the page just
    // once.
    channel->invalidateAll();
    EXPECT_EQ(g.generator->readChannel().channel(), nullptr);
    EXPECT_EQ(other.readChannel().channel(), nullptr);
    EXPECT_EQ(revoke.revoked, std::vector<Range>{Range(0x9000, 0x9FFF)});
    // The next access asks again.
    ASSERT_TRUE(g.generator->read32(0x9000, value));
    // The first read of the page made one request and the read after the invalidation the other.
    // The second generator's read made none.
    EXPECT_EQ(g.memory.reads, 2);
}

TEST(ChannelTable, RevokeObserverReplacedOnEveryChannel)
{
    Generator g;
    bustest::RecordingRevokeObserver first, second;
    uint32_t value;
    g.generator->setRevokeObserver(&first);
    ASSERT_TRUE(g.generator->read32(0x9000, value));
    // The channel for 0x9000 already exists and carries the first observer, so the swap has to
    // reach existing channels as well as later ones such as that for 0xA000.
    g.generator->setRevokeObserver(&second);
    ASSERT_TRUE(g.generator->read32(0xA000, value));
    // The channels are reached from the memory's side, through the handler of each page, and then
    // invalidated as a target would do it.
    g.memory.page(0x9000).readHandler().channels().at(0)->invalidateAll();
    g.memory.page(0xA000).readHandler().channels().at(0)->invalidateAll();
    EXPECT_TRUE(first.revoked.empty());
    EXPECT_EQ(second.revoked.size(), 2u);
}

TEST(ChannelAddressMap, DestructorDropsOneCountPerChannel)
{
    bustest::RecordingRevokeObserver revoke;
    std::vector<pv::Channel<pv::AccessRead>*> channels;
    auto* map = new pv::ChannelAddressMap<pv::AccessRead>();
    map->setRevokeObserver(&revoke);
    // The pages go in out of order, so the lookups below also show that the map does not depend on
    // the order of insertion.
    for (uint64_t page : {0x1000ull, 0x3000ull, 0x2000ull}) {
        auto* channel = new pv::Channel<pv::AccessRead>();
        channel->setRanges(Range::pageOf(page), Range::pageOf(page));
        // A new channel starts with one reference, which the map takes over on insertion. This
        // extra one keeps the channel alive for the checks after the map is gone.
        channel->addReference(); // the test's own
        ASSERT_TRUE(map->insert(channel));
        channels.push_back(channel);
    }
    // 0x2FFF is the last byte of the page inserted third. 0x4000 is one past the highest page and
    // finds nothing.
    EXPECT_EQ(map->lookup(0x2FFF), channels[2]);
    EXPECT_EQ(map->lookup(0x4000), nullptr);
    for (auto* channel : channels) {
        // One reference is the map's and one the test's. Insertion also put the map's revoke
        // observer on the channel.
        EXPECT_EQ(channel->referenceCount(), 2u);
        EXPECT_EQ(channel->revokeObserverCount(), 1u);
    }
    delete map;
    for (auto* channel : channels) {
        EXPECT_EQ(channel->referenceCount(), 1u);
        EXPECT_EQ(channel->observerCount(), 0u);
        EXPECT_EQ(channel->revokeObserverCount(), 0u);
        // Gives up the test's reference, the last one, which destroys the channel.
        channel->release();
    }
    // Destroying a map takes its observer off the channels without reporting them as revoked.
    EXPECT_TRUE(revoke.revoked.empty());
}

TEST(ChannelAddressMap, AChannelWithATakenKeyIsRefused)
{
    pv::ChannelAddressMap<pv::AccessRead> map;
    auto* first = new pv::Channel<pv::AccessRead>();
    auto* second = new pv::Channel<pv::AccessRead>();
    first->setRanges(Range(0x1000, 0x1FFF), Range(0x1000, 0x1FFF));
    // Starts later than the first range but ends at the same address, 0x1FFF.
    second->setRanges(Range(0x1800, 0x1FFF), Range(0x1800, 0x1FFF));
    EXPECT_TRUE(map.insert(first));
    EXPECT_FALSE(map.insert(second));
    EXPECT_EQ(second->observerCount(), 0u);
    // A refused insertion leaves the reference with the caller, who has to release it. The first
    // channel now belongs to the map and goes with it.
    second->release();
}

} // namespace

namespace {

// The generator names the slave first, the source the master first: the
// fields are matched by name. The event is taken from the source itself,
// not from the process-wide bypass printer, which decides once per process.
TEST(TransactionGenerator, BusDeadlockIsReportedWithItsFieldsByName)
{
    bustest::MasterAndMemory wiring;
    // The fields must be declared before the capture attaches, because its mask is made from the
    // field count.
    wiring.master.deadlockTrace().declareFields();
    EXPECT_STREQ(wiring.master.deadlockTrace().getName(), "ArchMsg.Warning.BusDeadlockDetected");
    EXPECT_STREQ(wiring.master.deadlockTrace().getField(0)->getName(), "MASTER_RESET");
    pv::TransactionGeneratorImpl generator(nullptr, &wiring.master);
    TraceCapture capture(&wiring.master.deadlockTrace());
    // The first argument is the slave's. If arguments were matched to fields by position,
    // MASTER_RESET would come out as 1.
    generator.reportBusDeadlock(true, false, false);
    ASSERT_EQ(capture.events.size(), 1u);
    EXPECT_EQ(capture.events[0]["MASTER_RESET"], 0u);
    EXPECT_EQ(capture.events[0]["INTERCONNECT_RESET"], 0u);
    EXPECT_EQ(capture.events[0]["SLAVE_RESET"], 1u);
}

} // namespace

#include "bus/channel/channel_ptr.h"
#include "bus/direct_access_descriptor.h"
#include "bus/request_head.h"

namespace {

// A target that grants host access to its page in the directions asked.
struct GrantingTarget : pv::Channel<pv::AccessRead>::Handler {
    GrantingTarget() { port.doReadAccess.bind<&GrantingTarget::doReadAccess>(this); }
    pv::Tx_Result doReadAccess(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        const Range page = Range::pageOf(request->address);
        // Narrows the channel to the page and maps it onto the same addresses, so nothing is
        // shifted downstream.
        request->remap(page, page.first);
        return request->handleWith(this);
    }
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessRead>& request) override
    {
        pv::AccessBuffer& record = *request.record;
        // Host pointers are filled in only when the caller asked for them; ordinary accesses leave
        // the record's host fields alone.
        if (record.hostRangeFlag != 0) {
            record.hostRead = memory;
            // A null write pointer makes the grant read-only.
            record.hostWrite = grantWrite ? memory : nullptr;
            record.setHostRange(Range::pageOf(request.address));
            record.further[0] = 0x11;
            record.further[1] = 0x22;
            record.second = 5;
        }
        record.finish();
        // The grant depends on this answer too: with 2 the request is refused although the
        // pointers above were filled in.
        return answer;
    }
    pv::Bus port;
    uint8_t memory[4096] = {};
    bool grantWrite = true;
    uint32_t answer = 1;
};

TEST(TransactionGenerator, RequestDirectAccessTable)
{
    // Kind 3 means read and write, kind 1 read only. In the last row the target answers 2: the
    // page range and the second value still come back, but the pointer stays null and the further
    // values stay 0.
    struct Case {
        bool grantWrite;
        uint32_t answer;
        bool granted;
        uint32_t kind;
    } const cases[] = {{true, 1, true, 3}, {false, 1, true, 1}, {true, 2, false, 1}};
    for (const Case& c : cases) {
        GrantingTarget target;
        target.grantWrite = c.grantWrite;
        target.answer = c.answer;
        pv::Bus port;
        port.connect(target.port);
        pv::ChannelBusMaster master(&port);
        pv::TransactionGeneratorImpl generator(nullptr, &master);
        pv::RequestHead head;
        pv::DirectAccessDescriptor descriptor;
        EXPECT_EQ(generator.requestDirectAccess(true, pv::TransactionAttributes(), head, 0x5123, descriptor),
                  c.granted);
        EXPECT_EQ(head.second, 5u); // copied back
        // The descriptor covers the whole page around 0x5123, not just the address asked for.
        EXPECT_EQ(descriptor.first, 0x5000u);
        EXPECT_EQ(descriptor.last, 0x5FFFu);
        EXPECT_EQ(descriptor.pointer, c.granted ? target.memory : nullptr);
        EXPECT_EQ(descriptor.kind, c.kind);
        EXPECT_EQ(descriptor.further[0], c.granted ? 0x11u : 0u);
        // The base form answers false.
        pv::TransactionGeneratorBase& base = generator;
        // The qualified name bypasses virtual dispatch; a plain call through the reference would
        // run the derived form again.
        EXPECT_EQ(base.pv::TransactionGeneratorBase::requestDirectAccess(true, pv::TransactionAttributes(), head,
                                                                          0x5123, descriptor, nullptr),
                  false);
    }
}

TEST(AccessBuffer, DirectAccessWindowTable)
{
    // Only addresses within this array are compared, so its contents are left unset.
    uint8_t host[0x2000];
    struct Case {
        uint8_t flag;
        Range granted, region;
        Range window;
        long offset; // of the pointer into host, -1 for null
    } const cases[] = {
        {0, Range(0x1000, 0x2FFF), Range(), Range(), -1},
        {1, Range(), Range(0x1000, 0x1FFF), Range(), -1},
        {1, Range(0x1000, 0x2FFF), Range(), Range(0x1000, 0x2FFF), 0},
        {1, Range(0x1000, 0x2FFF), Range(0x1800, 0x3FFF), Range(0x1800, 0x2FFF), 0x800},
        {1, Range(0x1000, 0x1FFF), Range(0x4000, 0x4FFF), Range(), -1},
    };
    // The window is the overlap of the granted range and the region, and a default region sets no
    // limit. Granted 0x1000-0x2FFF with region 0x1800-0x3FFF gives 0x1800-0x2FFF, and the pointer
    // moves on by 0x1800 - 0x1000 = 0x800. With the flag at 0, nothing granted or no overlap, the
    // window is empty and the pointer null.
    for (const Case& c : cases) {
        pv::AccessBuffer record;
        record.hostRangeFlag = c.flag;
        record.hostRead = host;
        record.setHostRange(c.granted);
        record.hostRegion.first = c.region.first;
        record.hostRegion.last = c.region.last;
        // Starts as non-null, so a null result must have been written by the call.
        uint8_t* pointer = host;
        EXPECT_EQ(record.directAccessWindow(true, pointer), c.window);
        EXPECT_EQ(pointer, c.offset < 0 ? nullptr : host + c.offset);
        record.directAccessWindow(false, pointer); // no write pointer
        EXPECT_EQ(pointer, nullptr);
    }
}

TEST(ChannelPtr, HoldsOneReference)
{
    auto* channel = new pv::Channel<pv::AccessRead>();
    {
        pv::ChannelPtr<pv::AccessRead> first(channel);
        pv::ChannelPtr<pv::AccessRead> second(first);
        // One reference from creation and one from each of the two pointers.
        EXPECT_EQ(channel->referenceCount(), 3u);
        second = pv::ChannelPtr<pv::AccessRead>();
        EXPECT_EQ(channel->referenceCount(), 2u);
        // False because the creator's reference is still there; true would mean that the channel
        // was destroyed.
        EXPECT_FALSE(first.reset());
        EXPECT_EQ(first.get(), nullptr);
        first = pv::ChannelPtr<pv::AccessRead>(channel);
    }
    // The block's end released the pointer's reference and left the creator's.
    EXPECT_EQ(channel->referenceCount(), 1u);
    pv::ChannelPtr<pv::AccessRead> last(channel);
    // Gives up the creator's reference, so the pointer alone keeps the channel alive until its
    // reset.
    channel->release();
    EXPECT_TRUE(last.reset()); // the last reference destroys it
}

} // namespace
