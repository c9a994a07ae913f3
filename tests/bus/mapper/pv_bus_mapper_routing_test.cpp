// Routing through a mapper: the ports each variant publishes, the remap
// answers, page translation, the operation tables, answers and captures
// by the owner, unbound and unconnected ports, and discovery probes.

#include "bus/bus_map_singleton.h"
#include "bus/channel/type_translation_tables.h"
#include "bus/mapper/pv_bus_cross_bar_nci_factory.h"
#include "bus/mapper/pv_bus_mapper128_factory.h"
#include "bus/mapper/pv_bus_mapper256_factory.h"
#include "bus/mapper/pv_bus_mapper3to5_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/pv_bus_modifierx2_factory.h"
#include "bus/response_status.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mappertest::Mapper;
using mappertest::Memory;
using mappertest::Range;
using mappertest::ScriptedOwner;
using mappertest::Sender;
typedef pv::ResponseStatus S;

// A lone port is published under the bare name and several under an index, so ("pvbus_m", 1, 0)
// gives "pvbus_m" while ("pvbus_m", 64, 63) gives "pvbus_m[63]".
std::string portName(const char* base, unsigned count, unsigned index)
{
    return count == 1 ? std::string(base) : std::string(base) + "[" + std::to_string(index) + "]";
}

// Ports as published, then the four kinds of remap answer with memories
// below the first and the last master port.
template <unsigned N, unsigned M>
void checkVariant(ke::ComponentFactory* factory)
{
    SCOPED_TRACE(std::to_string(N) + "," + std::to_string(M));
    // Several slave ports take no "forward" for these three.
    ke::Params params;
    if (N > 1) {
        params["handling_of_dvm_messages_from_upstream"] = "terminate";
        params["handling_of_dvm_messages_from_downstream"] = "terminate";
        params["handling_of_upstream_snoop_requests"] = "terminate";
    }
    Mapper<N, M> mapper(factory, params);
    // A failed ASSERT returns from this helper only, so the variants after it in the calling test
    // are still checked.
    ASSERT_NE(mapper.mapper, nullptr);
    ke::ComponentBase& component = *mapper.component;
    for (unsigned i = 0; i < N; ++i)
        EXPECT_EQ(component.lookupPort(portName("pvbus_s", N, i)), &mapper.slavePort(i));
    for (unsigned j = 0; j < M; ++j)
        EXPECT_EQ(component.lookupPort(portName("pvbus_m", M, j)), &mapper.masterPort(j));
    // Once ports are indexed the bare name must be unknown; with a count of one it is the right
    // name and the loops above have looked it up.
    if (N > 1) {
        EXPECT_EQ(component.lookupPort("pvbus_s"), nullptr);
    }
    if (M > 1) {
        EXPECT_EQ(component.lookupPort("pvbus_m"), nullptr);
    }
    EXPECT_NE(component.lookupPort("control"), nullptr);
    EXPECT_NE(component.lookupPort("reset"), nullptr);
    // Index N or M is one past the last port. With a single slave port this asks for "pvbus_s[1]",
    // which must not resolve either.
    EXPECT_EQ(component.lookupPort("pvbus_s[" + std::to_string(N) + "]"), nullptr);
    EXPECT_EQ(component.lookupPort("pvbus_m[" + std::to_string(M) + "]"), nullptr);

    Memory first("top.first");
    Memory last("top.last");
    first.below(mapper.masterPort(0));
    // With one master port, M - 1 is port 0 again, which already has the first memory, so the
    // second memory stays unconnected.
    if (M > 1)
        last.below(mapper.masterPort(M - 1));
    ScriptedOwner owner;
    owner.attach(mapper->control);
    // The last slave port has an index other than 0 as soon as N > 1, so the check on
    // lastSlavePort notices a port number that is lost on the way. For <3, 5> the owner must see
    // port 2, and its answer leads to port 4.
    Sender sender(mapper.slavePort(N - 1));

    owner.answer = M - 1;
    EXPECT_EQ(sender.write(0x2010, 0x600DF00D).status, S::OK);
    EXPECT_EQ(owner.lastSlavePort, static_cast<int32_t>(N - 1));
    uint32_t value = 0;
    EXPECT_EQ(sender.read(0x2010, &value).status, S::OK);
    EXPECT_EQ(value, 0x600DF00Du);
    // The write went only to the last memory, so the same address read through port 0 must still
    // give zero. A single master port has no second memory to compare with.
    if (M > 1) {
        owner.answer = 0;
        EXPECT_EQ(sender.read(0x2010, &value).status, S::OK);
        EXPECT_EQ(value, 0u) << "port 0 leads to the other memory";
    }

    // All ones beforehand, so that a zero afterwards shows that the access really filled the
    // buffer.
    value = 0xFFFFFFFF;
    owner.answer = 0xFFFFFFFE;
    EXPECT_EQ(sender.read(0x2010, &value).status, S::OK);
    EXPECT_EQ(value, 0u) << "the OK slave reads zero";
    EXPECT_EQ(sender.write(0x2010, 0x12345678).status, S::OK);
    owner.answer = M - 1;
    EXPECT_EQ(sender.read(0x2010, &value).status, S::OK);
    EXPECT_EQ(value, 0x600DF00Du) << "the OK slave ignored the write";

    // M is the smallest answer that names no port (5 for <3, 5>, 1 for <1, 1>), which catches a
    // bound that is off by one. 0xFFFFFFFF is one above the OK slave's answer and must abort
    // instead.
    for (uint32_t aborting : {0xFFFFFFFFu, M}) {
        owner.answer = aborting;
        EXPECT_EQ(sender.read(0x2010, &value).status, S::ABORT) << aborting;
        EXPECT_EQ(sender.write(0x2010, 1).status, S::ABORT) << aborting;
    }
}

// The template arguments have to match the port counts the factory builds, since checkVariant
// derives the names, the answers and the aborting index from them. The three cross bars use the
// last-port answers 256, 382 and 508, which need more than eight bits.
TEST(PVBusMapperRouting, EveryVariantPublishesItsPortsAndFollowsTheRemapAnswer)
{
    checkVariant<1, 1>(pv::PVBusModifierFactory::create());
    checkVariant<1, 2>(pv::PVBusModifierx2Factory::create());
    checkVariant<1, 64>(pv::PVBusMapperFactory::create());
    checkVariant<1, 128>(pv::PVBusMapper128Factory::create());
    checkVariant<1, 256>(pv::PVBusMapper256Factory::create());
    checkVariant<3, 5>(pv::PVBusMapper3to5Factory::create());
    checkVariant<256, 257>(pv::PVBusCrossBarNCIFactory<256, 257>::create());
    checkVariant<256, 383>(pv::PVBusCrossBarNCIFactory<256, 383>::create());
    checkVariant<256, 509>(pv::PVBusCrossBarNCIFactory<256, 509>::create());
}

TEST(PVBusMapperRouting, FactoriesDescribeNothing)
{
    ke::ComponentFactory* factory = pv::PVBusMapperFactory::create();
    EXPECT_EQ(factory->getInstanceInfoCount(), 0u);
    // No Mapper takes this factory, so the test gives it back itself.
    factory->release();
}

// Port 0 leads to the memory and port 1 is left free for the target a test connects. The mapper is
// declared first, so it is built before and destroyed after the memory, owner and sender that
// attach to it.
struct Routing : testing::Test {
    Routing()
    {
        memory.below(mapper.masterPort(0));
        owner.attach(mapper->control);
    }
    Mapper<1, 2> mapper{pv::PVBusModifierx2Factory::create()};
    Memory memory;
    ScriptedOwner owner;
    Sender sender{mapper.slavePort()};
};

TEST_F(Routing, PageIsTranslatedAndTheChannelNarrowed)
{
    const uint64_t P = 0x7000, Q = 0x3000;
    memory.slave->control.setAccess(0, 0, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
    // The master writes to page P and the owner moves it to page Q. The page base 0x3123 counts as
    // 0x3000, and the offset comes from the master's address, so 0x7678 arrives at 0x3678.
    owner.script = [&](pv::RemapRequest& r) {
        r.pageBase = Q | 0x123; // low bits ignored
        return 0u;
    };
    EXPECT_FALSE(mapper->remappedSinceBusMapChange);
    EXPECT_EQ(sender.write(P + 0x678, 0xA5A5A5A5).status, S::OK);
    // The owner is asked about a page, so it sees 0x7000 and not the full address 0x7678.
    EXPECT_EQ(owner.lastPageBase, P);
    EXPECT_TRUE(mapper->remappedSinceBusMapChange);
    pv::Channel<pv::AccessWrite>* channel = sender.lastWrite();
    // The translation was given for this 4 KB page alone, so the channel must not go on covering
    // addresses outside it.
    EXPECT_EQ(channel->upstreamRange(), Range(P, P + 0xFFF));
    // The slave reduced the address modulo its size; the page stays Q's.
    EXPECT_EQ(channel->downstreamRange().first & 0xFFFFF, Q);
    // Without a script the owner gives its plain answer and sets no page base. The read of Q +
    // 0x678 therefore goes down untranslated and can confirm where the write landed.
    owner.script = nullptr;
    owner.answer = 0;
    uint32_t value = 0;
    EXPECT_EQ(sender.read(Q + 0x678, &value).status, S::OK);
    EXPECT_EQ(value, 0xA5A5A5A5u) << "the write went to Q + 0x678";
}

TEST_F(Routing, KeepChannelRangeLeavesAddressAndChannelAlone)
{
    struct Target {
        Target() { port.doReadAccess.bind<&Target::read>(this); }
        pv::Tx_Result read(pv::DownstreamRequest<pv::AccessRead>* r)
        {
            address = r->address;
            // The range is copied during the call, so the test compares what the target saw and
            // not a later state of the channel.
            upstream = r->channel->upstreamRange();
            return S::OK;
        }
        pv::Bus port;
        uint64_t address = 0;
        Range upstream;
    } target;
    mapper.masterPort(1).connect(target.port);
    // Keeping the range overrides the page base set just before it: 0x7678 goes through unchanged,
    // the channel stays whole, and the mapper does not count this as a remap.
    owner.script = [](pv::RemapRequest& r) {
        r.pageBase = 0x9000;
        r.keepChannelRangeIfAllowed();
        return 1u;
    };
    EXPECT_EQ(sender.read(0x7678).status, S::OK);
    EXPECT_EQ(target.address, 0x7678u);
    EXPECT_EQ(target.upstream, Range::whole());
    EXPECT_FALSE(mapper->remappedSinceBusMapChange);

    // requireChannelRemap comes first and leaves the later wish to keep the range without effect.
    // The page base now counts, so 0x7678 becomes 0x9000 + 0x678 = 0x9678 and the channel shrinks
    // to its page.
    owner.script = [](pv::RemapRequest& r) {
        r.requireChannelRemap();
        r.keepChannelRangeIfAllowed();
        EXPECT_FALSE(r.keepChannelRange);
        r.pageBase = 0x9000;
        return 1u;
    };
    EXPECT_EQ(sender.read(0x7678).status, S::OK);
    EXPECT_EQ(target.address, 0x9678u);
    EXPECT_EQ(target.upstream, Range(0x7000, 0x7FFF));
    EXPECT_TRUE(mapper->remappedSinceBusMapChange);
}

// Reads the code and attributes the downstream side sees and sets both
// response bits on the way back.
struct CodeTarget : pv::Channel<pv::AccessRead>::Handler {
    CodeTarget() { port.doReadAccess.bind<&CodeTarget::read>(this); }
    // handleWith comes back to handle() below, so one object serves both as the bus target and as
    // a channel handler.
    pv::Tx_Result read(pv::DownstreamRequest<pv::AccessRead>* r) { return r->handleWith(this); }
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessRead>& r) override
    {
        ++calls;
        seenCode = r.record->operationCode();
        table = r.channel->typeTranslation();
        // Both bits are set on each read, so a master that gets 0 back shows that they were
        // removed on the way up, and one that gets 3 that they were let through.
        r.record->setResponseBits(3);
        return S::OK;
    }
    pv::Bus port;
    int calls = 0;
    // The tests use no code -1, so a target that was not reached can't be taken for one that saw
    // code 0.
    int32_t seenCode = -1;
    const uint8_t* table = nullptr;
};

TEST_F(Routing, OperationTableFollowsTheAttributeChange)
{
    // The shareability values sit at bits 8 and 9 and allocate at bit 2, so innerShared | allocate
    // is 0x104.
    enum : uint32_t { innerShared = 1u << 8, outerShared = 2u << 8, allocate = 1u << 2, none = 0 };
    struct Case {
        const char* what;
        uint32_t before;
        uint32_t after;
        bool once;
        bool keep;
        const uint8_t* table;
        int32_t code;      // as issued
        int32_t seen;      // as the downstream side sees it
        uint32_t bitsBack; // response bits the master gets
    };
    // The table follows from the master's attributes (before) and the owner's (after). In the
    // first case 0x104 becomes 0, so code 3 goes down as 0 and the response bits 3 come back as 0.
    // Two cacheable words need no table, and code and bits pass unchanged, unless the once flag
    // asks for the once table. Keeping has a table of its own, which lets the bits through and yet
    // turns code 8 into 7.
    const Case cases[] = {
        {"cacheable made non-shareable", innerShared | allocate, none, false, false, pv::typeTableNoSnoop, 3, 0, 0},
        {"non-shareable made shareable", none, innerShared | allocate, false, false, pv::typeTableReadOnce, 0, 1, 0},
        {"outer shared made inner", outerShared | allocate, innerShared | allocate, false, false, nullptr, 3, 3, 3},
        {"both cacheable, once", innerShared | allocate, innerShared | allocate, true, false, pv::typeTableReadOnce,
         3, 1, 0},
        {"kept", innerShared | allocate, none, false, true, pv::typeTablePassThrough, 8, 7, 3},
        {"shared without allocate is not cacheable", innerShared, innerShared | allocate, false, false,
         pv::typeTableReadOnce, 5, 1, 0},
    };
    for (const Case& c : cases) {
        CodeTarget target;
        // Each case has its own target, so seenCode starts at -1 again; the port drops the former
        // connection before it takes the new one.
        mapper.masterPort(1).disconnectAll();
        mapper.masterPort(1).connect(target.port);
        owner.script = [&c](pv::RemapRequest& r) {
            r.channelAttributes->attributeWord = c.after;
            r.onceOperations = c.once;
            r.keepOperations = c.keep;
            return 1u;
        };
        pv::AccessBuffer record;
        record.setOperationCode(c.code);
        pv::TransactionAttributes attributes;
        attributes.attributeWord = c.before;
        sender.send<pv::AccessRead>(0x4000, record, attributes);
        EXPECT_EQ(sender.lastRead()->typeTranslation(), c.table) << c.what;
        EXPECT_EQ(target.seenCode, c.seen) << c.what;
        // The translation is undone on the way back: the master finds the code it issued even
        // where the target saw another.
        EXPECT_EQ(record.operationCode(), c.code) << c.what;
        EXPECT_EQ(record.responseBits(), c.bitsBack) << c.what;
    }
}

TEST_F(Routing, RespondAnswersWithoutGoingDownstream)
{
    CodeTarget target;
    mapper.masterPort(1).connect(target.port);
    owner.script = [](pv::RemapRequest& r) {
        r.respond(pv::Tx_Result(S::DECODEABORT));
        // This port number plays no part once respond() has given the result, which is why the
        // connected target counts no call.
        return 1u;
    };
    pv::AccessBuffer record;
    record.setOperationCode(3);
    // Set beforehand, so that the zero at the end shows the bits were cleared and not just left
    // alone.
    record.setResponseBits(3);
    EXPECT_EQ(sender.send<pv::AccessRead>(0x4000, record).status, S::DECODEABORT);
    EXPECT_EQ(target.calls, 0);
    EXPECT_TRUE(sender.lastRead()->upstreamRange().isEmpty()) << "invalidated";
    EXPECT_EQ(record.operationCode(), 21) << "NoOperation: nothing was captured";
    EXPECT_EQ(record.responseBits(), 0u);
}

TEST_F(Routing, CapturedTransactionStillReachesTheTargetOnce)
{
    CodeTarget target;
    mapper.masterPort(1).connect(target.port);
    // The capture lives in the mapper's routing frame: what it shows is
    // copied while that frame is there.
    bool captured = false;
    uint64_t capturedAddress = 0;
    int32_t codeDuringRemap = -1;
    owner.script = [&](pv::RemapRequest& r) {
        r.channelAttributes->attributeWord = 0; // cacheable made non-shareable
        const pv::RemapRequest::CapturedAccess* capture = r.captureTransaction();
        // The lambda returns a value, so a fatal ASSERT can't stand inside it. The flag carries
        // the outcome out, and the test asserts on it after the access.
        captured = capture != nullptr;
        if (captured) {
            capturedAddress = capture->address;
            codeDuringRemap = capture->transaction->operationCode();
        }
        return 1u;
    };
    pv::AccessBuffer record;
    record.setOperationCode(3);
    pv::TransactionAttributes attributes;
    attributes.attributeWord = (1u << 8) | (1u << 2);
    EXPECT_EQ(sender.send<pv::AccessRead>(0x5abc, record, attributes).status, S::OK);
    // Capturing neither replaces nor repeats the normal forwarding.
    EXPECT_EQ(target.calls, 1);
    ASSERT_TRUE(captured);
    EXPECT_EQ(capturedAddress, 0x5abcu);
    EXPECT_EQ(codeDuringRemap, 0) << "ReadNoSnoop, as downstream sees it";
    EXPECT_EQ(record.operationCode(), 3) << "the issued code is back";
    EXPECT_EQ(record.responseBits(), 0u) << "the non-snooping table keeps no response bit";
    EXPECT_EQ(sender.lastRead()->upstreamRange(), Range(0x5000, 0x5FFF));
}

TEST(PVBusMapperRoutingDefaults, UnboundRemapUsesPortZeroAndAnUnconnectedPortAborts)
{
    Mapper<1, 2> mapper(pv::PVBusModifierx2Factory::create());
    // No owner is attached, so nobody answers the remap and port 0 is taken. The same write aborts
    // while that port leads nowhere and succeeds once the memory is connected, so the failed
    // attempt does not block the next one.
    Sender sender(mapper.slavePort());
    EXPECT_EQ(sender.write(0x100, 7).status, S::ABORT) << "pvbus_m[0] is not connected";
    Memory memory;
    memory.below(mapper.masterPort(0));
    EXPECT_EQ(sender.write(0x100, 7).status, S::OK);
    uint32_t value = 0;
    EXPECT_EQ(sender.read(0x100, &value).status, S::OK);
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(mapper->transactionsSeen);
}

TEST(PVBusMapperRoutingDefaults, DiscoveryProbeWalksEveryMasterPort)
{
    Mapper<1, 2> mapper(pv::PVBusModifierx2Factory::create(), ke::Params(), nullptr, "top:bridge");
    Memory a("top.a"), b("top.b");
    a.below(mapper.masterPort(0));
    b.below(mapper.masterPort(1));
    ScriptedOwner owner;
    owner.attach(mapper->control);
    pv::BusNode master;
    pv::Bus probe;
    probe.connect(mapper.slavePort());
    // The probe enters through the ordinary slave port, but the link it returns ends at the
    // mapper's own node, which then has one child for each of the two memories, in port order.
    pv::BusLink* link = master.discoverDownstream(probe, "top.cpu");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->slave, &mapper->busNode);
    EXPECT_EQ(owner.calls, 0) << "a probe is not routed";
    EXPECT_EQ(mapper->busNode.kind(), 4u);
    EXPECT_EQ(mapper->busNode.childCount(), 2u);
    EXPECT_EQ(mapper->busNode.child(0), &a.slave->node);
    // The mapper was created with "top:bridge", and the node reports the part before the colon.
    EXPECT_STREQ(mapper->busNode.name(), "top");
    // An ordinary access sets this flag, as the test above shows; a probe must leave it alone.
    EXPECT_FALSE(mapper->transactionsSeen);
}

} // namespace
