// Reset tracking: the late-reset message, accesses during reset, the reset
// generations a reset advances and the deadlock report.

#include "bus/channel/channel_handler.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/pv_bus_modifierx2_factory.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"
#include "tests/bus/mapper/mapper_test_support.h"
#include "tests/components/clocks/trace_listener.h"
#include "tests/framework/fake_environment.h"

#include <gtest/gtest.h>

namespace {

using mappertest::Mapper;
using mappertest::Memory;
using mappertest::MessageSink;
using mappertest::ScriptedOwner;
using mappertest::PassingIntermediary;
using mappertest::Sender;
typedef pv::ResponseStatus S;

const char* const lateReset = " - Initial reset is after bus transactions have been observed at the slave port.\n";

struct ResetBench {
    // The environment's context is what gives this mapper its trace stub. A mapper built without
    // one has no stub and unnamed trace sources.
    ResetBench() : mapper(pv::PVBusModifierFactory::create(), ke::Params(), &env.context, "top:gate")
    {
        memory.below(mapper.masterPort());
        owner.attach(mapper->control);
        // Driving this line lets a test hold the reset asserted, whereas the control port's
        // reset() is a complete pulse.
        resetLine.connect(mapper->resetSignal);
    }
    // The environment is declared first because the mapper takes the address of its context. It is
    // therefore also destroyed last, after the mapper.
    fakeenv::Environment env;
    Mapper<1, 1> mapper;
    Memory memory;
    ScriptedOwner owner;
    MessageSink sink{*mapper.component};
    ke::Signal resetLine;
    Sender sender{mapper.slavePort()};
};

TEST(PVBusMapperReset, FirstResetAfterTrafficIsReportedOnce)
{
    ResetBench bench;
    // The write arrives before any reset, which is what makes the first reset late.
    EXPECT_EQ(bench.sender.write(0x10, 1).status, S::OK);
    bench.owner.port.reset();
    ASSERT_EQ(bench.sink.messages.size(), 1u);
    EXPECT_EQ(bench.sink.messages[0].first, std::string("top.gate") + lateReset);
    EXPECT_EQ(bench.sink.messages[0].second, -2);
    // The pulse leaves two marks: a reset has been seen, and it is no longer asserted. The first
    // stays set, so the second pulse sends no message.
    EXPECT_TRUE(bench.mapper->resetSeen);
    EXPECT_FALSE(bench.mapper->resetAsserted);
    bench.owner.port.reset();
    EXPECT_EQ(bench.sink.messages.size(), 1u);
}

TEST(PVBusMapperReset, ResetBeforeTrafficSendsNothing)
{
    ResetBench bench;
    // A Clear without an earlier Set counts as having seen a reset, but it isn't an edge, so the
    // epoch of the decision group stays at 0. Later traffic followed by a reset is then no longer
    // reported as late.
    bench.resetLine.setValue(ke::Signal::Clear);
    EXPECT_TRUE(bench.mapper->resetSeen);
    EXPECT_FALSE(bench.mapper->resetAsserted);
    EXPECT_EQ(bench.mapper->decisionGroup.epoch(), 0u) << "no edge";
    EXPECT_EQ(bench.sender.write(0x10, 1).status, S::OK);
    bench.owner.port.reset();
    EXPECT_TRUE(bench.sink.messages.empty());
}

TEST(PVBusMapperReset, AccessesDuringResetAreTracedButServed)
{
    ResetBench bench;
    uint64_t fired = 0;
    bench.mapper->busActiveDuringResetTrace.attachCounter64(&fired);
    EXPECT_STREQ(bench.mapper->busActiveDuringResetTrace.getName(), "ArchMsg.Error.BusActiveDuringReset");
    // The second Set repeats the current level. Just the change of level advances the epoch, so it
    // reaches 1 and not 2.
    bench.resetLine.setValue(ke::Signal::Set);
    bench.resetLine.setValue(ke::Signal::Set);
    EXPECT_TRUE(bench.mapper->resetAsserted);
    EXPECT_EQ(bench.mapper->decisionGroup.epoch(), 1u) << "told once for two Sets";

    // Reset doesn't block traffic. The write is stored and read back below, and each of the two
    // accesses adds one to the counter, giving 2.
    EXPECT_EQ(bench.sender.write(0x20, 0xBEEF).status, S::OK);
    uint32_t value = 0;
    EXPECT_EQ(bench.sender.read(0x20, &value).status, S::OK);
    EXPECT_EQ(value, 0xBEEFu);
    EXPECT_EQ(fired, 2u);
    pv::TransactionAttributes debug;
    // This attribute makes the read a debug access. It is still served, but the counter has to
    // stay at 2.
    debug.attributeWord = pv::TransactionAttributes::bitPerAccess;
    EXPECT_EQ(bench.sender.read(0x20, &value, debug).status, S::OK);
    EXPECT_EQ(fired, 2u) << "debug accesses are not traced";
    bench.resetLine.setValue(ke::Signal::Clear);
    EXPECT_EQ(bench.sender.read(0x20, &value).status, S::OK);
    EXPECT_EQ(fired, 2u);
    // The trace source holds a pointer to the local counter, and that counter is destroyed before
    // the bench, so it has to be detached here.
    bench.mapper->busActiveDuringResetTrace.detachCounter64(&fired);
}

TEST(PVBusMapperReset, WithContextTheStubHoldsBothTraceSources)
{
    ResetBench bench;
    ASSERT_NE(bench.mapper->traceStub, nullptr);
    ke::Component::TUVOMap map;
    bench.sink.port.populateTUVOMap(map, "");
    // The map is keyed by the last part of the component name, without the "top" before it.
    EXPECT_EQ(map.count("gate"), 1u);
    EXPECT_STREQ(bench.mapper->busDeadlockTrace.getName(), "ArchMsg.Warning.BusDeadlockDetected");
    EXPECT_STREQ(bench.mapper->busDeadlockTrace.getDescription(), "A potential bus deadlock has been detected");
    const char* const fields[] = {"INTERMEDIARY_RESET", "INTERCONNECT_RESET", "SLAVE_RESET"};
    // The field order matters beyond the names, because recorded events list their values in it:
    // index 2 is the slave reset.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(bench.mapper->busDeadlockTrace.getField(i)->getName(), fields[i]);
    EXPECT_STREQ(bench.mapper->busActiveDuringResetTrace.getDescription(),
                 "Transactions recieved at the bus slave port whilst reset was asserted");
}

TEST(PVBusMapperReset, WithoutContextTheTraceSourcesStayUndefined)
{
    // No context is passed, and the trace sources must still be usable enough to answer with an
    // empty name.
    Mapper<1, 1> mapper(pv::PVBusModifierFactory::create());
    EXPECT_EQ(mapper->traceStub, nullptr);
    EXPECT_STREQ(mapper->busDeadlockTrace.getName(), "");
    EXPECT_STREQ(mapper->busActiveDuringResetTrace.getName(), "");
}

// A slave below that advances reset generations of the channel while a
// request is inside it.
struct ResettingTarget {
    ResettingTarget() { port.doReadAccess.bind<&ResettingTarget::read>(this); }
    pv::Tx_Result read(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        ++calls;
        // The first call only sets up the channel. From the second call on, the chosen generations
        // advance while the request is still inside the channel, which is how a reset in the
        // middle of an access is imitated.
        if (calls > 1) {
            if (slaveReset)
                request->channel->advanceSlaveReset();
            if (upstreamReset)
                request->channel->advanceUpstreamReset();
        }
        // The target remaps to the page of the address, so a following access within that page can
        // reuse the channel.
        const ke::range_t<uint64_t> page = ke::range_t<uint64_t>::pageOf(request->address);
        request->remap(page, page.first);
        return S::OK;
    }
    pv::Bus port;
    int calls = 0;
    bool slaveReset = false;
    bool upstreamReset = false;
};

struct HandlerBench : ResetBench {
    HandlerBench()
    {
        // The base bench has already connected its memory to the master port, so this connection
        // is removed before the target takes its place.
        mapper.masterPort().disconnectAll();
        mapper.masterPort().connect(target.port);
        // Each request gets the intermediary, so each new channel through the mapper ends up with
        // a handler.
        owner.script = [this](pv::RemapRequest& r) {
            r.intermediary = &intermediary;
            return 0u;
        };
    }
    PassingIntermediary intermediary;
    ResettingTarget target;
};

TEST(PVBusMapperReset, SlaveResetDuringAnAccessIsAPotentialDeadlock)
{
    struct Case {
        const char* what;
        bool slave;
        bool upstream;
        size_t events;
    };
    // A reset of the slave alone during an access gives one event. When the upstream end is reset
    // as well, nothing is reported, although the access still ends with RESET_OCCURRED.
    const Case cases[] = {
        {"slave reset", true, false, 1},
        {"both ends reset", true, true, 0},
    };
    for (const Case& c : cases) {
        HandlerBench bench;
        EXPECT_STREQ(bench.mapper->busDeadlockTrace.getField(2)->getName(), "SLAVE_RESET");
        clocktest::TraceListener listener(bench.mapper->busDeadlockTrace);
        pv::AccessBuffer record;
        EXPECT_EQ(bench.sender.send<pv::AccessRead>(0x3000, record).status, S::OK) << c.what;
        bench.target.slaveReset = c.slave;
        bench.target.upstreamReset = c.upstream;
        // This access lies in the page opened by the first one and reuses its channel, so the
        // target advances the generations on its second call. The count of 2 also shows that the
        // mapper doesn't retry after the reset.
        EXPECT_EQ(bench.sender.again(bench.sender.lastRead(), 0x3004, record).status, S::RESET_OCCURRED) << c.what;
        EXPECT_EQ(bench.target.calls, 2) << c.what;
        ASSERT_EQ(listener.records.size(), c.events) << c.what;
        if (c.events == 1) {
            // The values follow the field order of the trace source: no intermediary reset, no
            // interconnect reset, one slave reset.
            EXPECT_EQ(listener.records[0], (std::vector<uint64_t>{0, 0, 1})) << c.what;
        }
    }
}

TEST(PVBusMapperReset, ResetPulseAdvancesTheGenerationsOfEveryPath)
{
    HandlerBench bench;
    pv::AccessBuffer first, second;
    // The two addresses lie on different pages, so the mapper builds two channels with a handler
    // each.
    bench.sender.send<pv::AccessRead>(0x3000, first);
    bench.sender.send<pv::AccessRead>(0x7000, second);
    pv::Channel<pv::AccessRead>* up[2] = {bench.sender.reads[0], bench.sender.reads[1]};
    ASSERT_EQ(bench.mapper->channelHandlers.size(), 2u);
    pv::Channel<pv::AccessRead>* down[2];
    for (int i = 0; i < 2; ++i) {
        auto* handler = dynamic_cast<pv::ChannelHandler<pv::AccessRead>*>(bench.mapper->channelHandlers.at(i));
        ASSERT_NE(handler, nullptr);
        // The downstream channels are fetched before the reset so that both halves of each path
        // can be inspected after it.
        down[i] = handler->downstreamChannel();
        ASSERT_NE(down[i], nullptr);
    }
    bench.owner.port.reset();
    EXPECT_EQ(bench.sink.messages.size(), 1u) << "the first reset came after traffic";
    for (int i = 0; i < 2; ++i) {
        // The mapper sits between the two halves. Seen from the channel above it is the slave, so
        // that slave generation advances, and seen from the channel below it is the upstream end.
        // The opposite counters stay at 0, because neither the requester nor the target was reset.
        EXPECT_EQ(up[i]->resetGenerations().slave, 1u) << i;
        EXPECT_EQ(up[i]->resetGenerations().interconnect, 0u) << i << ": decided before any reset";
        EXPECT_EQ(up[i]->resetGenerations().upstream, 0u) << i;
        EXPECT_EQ(down[i]->resetGenerations().upstream, 1u) << i;
        EXPECT_EQ(down[i]->resetGenerations().slave, 0u) << i;
    }

    // After a reset every decision is recorded; the next reset marks it.
    bench.owner.script = nullptr;
    pv::AccessBuffer third;
    bench.sender.send<pv::AccessRead>(0x9000, third);
    pv::Channel<pv::AccessRead>* recorded = bench.sender.lastRead();
    EXPECT_EQ(bench.owner.lastGroups, 1u);
    EXPECT_EQ(bench.mapper->decisionGroup.currentCount(true), 1u);
    bench.owner.port.reset();
    // The channel was decided after the first reset and so was recorded in the group. The second
    // reset therefore advances its interconnect generation, which stayed at 0 for the two channels
    // decided earlier.
    EXPECT_EQ(recorded->resetGenerations().interconnect, 1u);
    EXPECT_TRUE(recorded->upstreamRange().isEmpty()) << "given up with the decision";
    // The handler paths from before are still tracked and count the second pulse as well.
    EXPECT_EQ(up[0]->resetGenerations().slave, 2u);
}

} // namespace
