// Bus-map changes below a mapper: the channels its handlers hold, the
// report upstream (widened after a remap), the decision-group policy and
// the control-port forms.

#include "bus/channel/channel_handler.h"
#include "bus/mapper/pv_bus_mapper3to5_factory.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

namespace {

using mappertest::Mapper;
using mappertest::Range;
using mappertest::ScriptedOwner;
using mappertest::PassingIntermediary;
using mappertest::Sender;
typedef pv::ResponseStatus S;
typedef std::pair<uint64_t, uint64_t> Change;

// This one constant serves both as the last address and as the size in a whole-space report. A
// 64-bit size can't hold 2^64, so {0, all} stands for the entire space although base + size - 1
// gives only all - 1.
const uint64_t all = ~static_cast<uint64_t>(0);

// Narrows each channel to the range the test names (default: the page).
struct NarrowingTarget {
    // Only reads are bound here, so a write sent through the mapper finds no target below.
    NarrowingTarget() { port.doReadAccess.bind<&NarrowingTarget::read>(this); }
    pv::Tx_Result read(pv::DownstreamRequest<pv::AccessRead>* request)
    {
        // An empty range is the "not set" value: the channel then covers the page that contains
        // the requested address.
        const Range range = narrowTo.isEmpty() ? Range::pageOf(request->address) : narrowTo;
        request->remap(range, range.first);
        return S::OK;
    }
    pv::Bus port;
    Range narrowTo;
};

// Records the changes reported to one upstream port.
struct Listener {
    explicit Listener(pv::Bus& slavePort)
    {
        port.busMapChanged.bind<&Listener::changed>(this);
        port.connect(slavePort);
    }
    void changed(uint64_t base, uint64_t size) { changes.emplace_back(base, size); }
    pv::Bus port;
    std::vector<Change> changes;
};

struct BusMapBench {
    explicit BusMapBench(const char* policy = "forward") : mapper(pv::PVBusModifierFactory::create(), params(policy))
    {
        mapper.masterPort().connect(target.port);
        owner.attach(mapper->control);
    }
    static ke::Params params(const char* policy)
    {
        ke::Params p;
        p["handling_of_upstream_busmapchanged"] = policy;
        return p;
    }
    // A handler for a new channel, whose downstream channel covers `range`.
    pv::ChannelHandler<pv::AccessRead>* handled(uint64_t address, Range range = Range())
    {
        owner.script = [this](pv::RemapRequest& r) {
            r.intermediary = &intermediary;
            r.keepChannelRange = true;
            return 0u;
        };
        target.narrowTo = range;
        pv::AccessBuffer record;
        sender.send<pv::AccessRead>(address, record);
        owner.script = nullptr;
        auto* handler = dynamic_cast<pv::ChannelHandler<pv::AccessRead>*>(
            mapper->channelHandlers.at(mapper->channelHandlers.lastLiveSlot()));
        EXPECT_NE(handler->downstreamChannel(), nullptr);
        return handler;
    }
    // Reports a change as the slave below does.
    void changeBelow(uint64_t base, uint64_t size) { target.port.busMapChanged(base, size); }

    // The order of these members matters. The initialiser of above connects to the mapper's slave
    // port, and sender is built on above.port, so the mapper has to be constructed first and
    // sender last.
    Mapper<1, 1> mapper;
    NarrowingTarget target;
    ScriptedOwner owner;
    PassingIntermediary intermediary;
    Listener above{mapper.slavePort()};
    Sender sender{above.port};
};

TEST(PVBusMapperBusMap, ChangesInvalidateTheOverlappedDownstreamChannels)
{
    struct Case {
        uint64_t base;
        uint64_t size;
        bool first;  // [0x1000, 0x1FFF]
        bool second; // [0x3000, 0x3FFF]
    };
    // Channels are hit by inclusive overlap. 0x1FFF + 0x1002 ends at 0x3000, touching the last
    // byte of the first channel and the first byte of the second, while 0x2000 + 0x1000 fits
    // exactly into the gap between them. A size of 0 overlaps nothing. The last case runs past the
    // top of the address space, and its end must not wrap round to low addresses and hit a
    // channel.
    const Case cases[] = {
        {0x1000, 0x1000, true, false}, {0x2000, 0x1000, false, false}, {0x1FFF, 0x1002, true, true},
        {0x1000, 0, false, false},     {0, all, true, true},           {0x3FFF, 1, false, true},
        {all - 0xF, 0x100, false, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new bench, because a dropped downstream channel and a recorded change
        // would carry over into the next one.
        BusMapBench bench;
        pv::ChannelHandler<pv::AccessRead>* first = bench.handled(0x1000);
        pv::ChannelHandler<pv::AccessRead>* second = bench.handled(0x3000);
        ASSERT_EQ(bench.mapper->channelHandlers.size(), 2u);
        bench.changeBelow(c.base, c.size);
        EXPECT_EQ(first->downstreamChannel() == nullptr, c.first) << std::hex << c.base << "+" << c.size;
        EXPECT_EQ(second->downstreamChannel() == nullptr, c.second) << std::hex << c.base << "+" << c.size;
        // The change goes up with its exact base and size, even when the size is 0 or no channel
        // was hit.
        EXPECT_EQ(bench.above.changes, (std::vector<Change>{{c.base, c.size}})) << "nothing remapped";
        EXPECT_FALSE(bench.mapper->remappedSinceBusMapChange);
    }
}

TEST(PVBusMapperBusMap, TheWholeSpaceIncludesItsLastByte)
{
    BusMapBench bench;
    // This channel covers just the final byte. If the end of {0, all} were computed as base + size
    // - 1, it would stop one byte short and the channel would survive.
    pv::ChannelHandler<pv::AccessRead>* last = bench.handled(all, Range(all, all));
    ASSERT_EQ(bench.mapper->channelHandlers.size(), 1u);
    bench.owner.port.allBusMapChanging();
    EXPECT_EQ(last->downstreamChannel(), nullptr);
    EXPECT_EQ(bench.above.changes, (std::vector<Change>{{0, all}}));
}

TEST(PVBusMapperBusMap, ReportIsWidenedOnceAfterARemap)
{
    BusMapBench bench;
    bench.sender.write(0x5000, 1); // unbound write side: the page is still remapped
    EXPECT_TRUE(bench.mapper->remappedSinceBusMapChange);
    bench.changeBelow(0x1000, 0x1000);
    bench.changeBelow(0x1000, 0x1000);
    // The first change after a remap goes up as the whole space and clears the flag, so the
    // identical second change keeps its own bounds.
    EXPECT_EQ(bench.above.changes, (std::vector<Change>{{0, all}, {0x1000, 0x1000}}));
    EXPECT_FALSE(bench.mapper->remappedSinceBusMapChange);
}

TEST(PVBusMapperBusMap, DecisionGroupPolicyTellsNobodyUpstream)
{
    BusMapBench bench("use_remapdecisiongroup");
    uint32_t value = 0;
    EXPECT_EQ(bench.sender.read(0x6000, &value).status, S::OK);
    EXPECT_EQ(bench.owner.lastGroups, 1u) << "every request carries the mapper's group";
    pv::Channel<pv::AccessRead>* decided = bench.sender.lastRead();
    EXPECT_EQ(bench.mapper->decisionGroup.currentCount(true), 1u);
    // A size of 0 overlaps no channel, yet under this policy the change still gives up the
    // recorded decision: the range of the decided channel becomes empty and the generation of the
    // group moves from 0 to 1.
    bench.changeBelow(0x1000, 0);
    EXPECT_TRUE(bench.above.changes.empty());
    EXPECT_TRUE(decided->upstreamRange().isEmpty());
    EXPECT_EQ(bench.mapper->decisionGroup.generation(), 1u);
    EXPECT_FALSE(bench.mapper->remappedSinceBusMapChange);
}

TEST(PVBusMapperBusMap, UpstreamPortRulesOnThreeSlavePorts)
{
    ke::Params params;
    // With three slave ports the mapper doesn't accept forwarding for these three parameters, not
    // even as the default, so each must be set or construction ends in a fatal message.
    params["handling_of_dvm_messages_from_upstream"] = "terminate";
    params["handling_of_dvm_messages_from_downstream"] = "terminate";
    params["handling_of_upstream_snoop_requests"] = "terminate";
    Mapper<3, 5> mapper(pv::PVBusMapper3to5Factory::create(), params);
    ScriptedOwner owner;
    owner.attach(mapper->control);
    Listener zero(mapper.slavePort(0));
    pv::Bus silent; // bound nothing
    silent.connect(mapper.slavePort(1));
    Listener two(mapper.slavePort(2));
    NarrowingTarget below;
    mapper.masterPort(4).connect(below.port);

    // Port 3 is one past the last slave port, and port 1 is connected to a bus with no
    // busMapChanged bound. Both calls have to return quietly without reaching a neighbouring port.
    owner.port.sendAllBusMapChangingToUpstreamPort(3);
    owner.port.sendAllBusMapChangingToUpstreamPort(1);
    EXPECT_TRUE(zero.changes.empty());
    EXPECT_TRUE(two.changes.empty());
    owner.port.sendAllBusMapChangingToUpstreamPort(2);
    EXPECT_TRUE(zero.changes.empty());
    EXPECT_EQ(two.changes, (std::vector<Change>{{0, all}}));

    // A change from below goes to each slave port that listens, unlike the single-port calls
    // above. It isn't widened, since no request was remapped before it.
    below.port.busMapChanged(0x2000, 0x10);
    EXPECT_EQ(zero.changes, (std::vector<Change>{{0x2000, 0x10}}));
    EXPECT_EQ(two.changes, (std::vector<Change>{{0, all}, {0x2000, 0x10}}));
}

} // namespace
