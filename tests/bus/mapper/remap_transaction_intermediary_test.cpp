// Remap intermediaries on the channels a mapper routes: every access
// passes them, they may stop it, and destroying one sends the channels
// back through "remap". Extra end-point handlers appended by a decision.

#include "bus/channel/end_point_observer.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using mappertest::Mapper;
using mappertest::Memory;
using mappertest::ScriptedOwner;
using mappertest::Sender;
using mappertest::word;
typedef pv::ResponseStatus S;

// Forwards (keeping no grant) or stops every access with its code.
struct Intermediary : pv::RemapTransactionIntermediary {
    pv::Tx_Result* read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                        pv::RemapContextTransactionGenerator* generator) override
    {
        ++reads;
        // Zero means forward, so zero itself can't serve as a code to stop with. Stopping leaves
        // the generator unused, and nothing goes further down.
        if (stopWith != 0) {
            *result = pv::Tx_Result(stopWith);
            return result;
        }
        generator->access(*result, address, *transaction, false);
        return result;
    }
    pv::Tx_Result* write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                         pv::RemapContextTransactionGenerator* generator) override
    {
        // Writes are forwarded whatever stopWith holds; the field acts on reads alone.
        ++writes;
        generator->access(*result, address, *transaction, false);
        return result;
    }
    void channelReleased(pv::RemapContextTransactionGenerator*) override { ++released; }
    uint32_t stopWith = 0;
    int reads = 0;
    int writes = 0;
    int released = 0;
};

struct Bench {
    Bench()
    {
        memory.below(mapper.masterPort());
        owner.attach(mapper->control);
        // The script asks for the pointer at each remap and does not store it, because a test may
        // destroy the intermediary while the bench lives on.
        owner.script = [this](pv::RemapRequest& r) {
            r.intermediary = intermediary.get();
            r.handlerContext = 0;
            return 0u;
        };
    }
    Mapper<1, 1> mapper{pv::PVBusModifierFactory::create()};
    Memory memory;
    ScriptedOwner owner;
    std::unique_ptr<Intermediary> intermediary{new Intermediary()};
    Sender sender{mapper.slavePort()};
};

TEST(RemapTransactionIntermediary, EveryAccessPassesTheIntermediary)
{
    Bench bench;
    uint32_t value = 0x1234;
    pv::AccessBuffer write = word(&value);
    EXPECT_EQ(bench.sender.send<pv::AccessWrite>(0x2040, write).status, S::OK);
    uint32_t back = 0;
    pv::AccessBuffer read = word(&back);
    EXPECT_EQ(bench.sender.send<pv::AccessRead>(0x2040, read).status, S::OK);
    EXPECT_EQ(back, 0x1234u);
    EXPECT_EQ(read.hostRead, nullptr) << "no host pointer passes an intermediary";
    // A repeated access stays on the routed channel, so the owner is not asked again, but the
    // intermediary still sees it. Two sends and one repeat thus give two owner calls, two reads
    // and one write.
    EXPECT_EQ(bench.sender.again(bench.sender.lastRead(), 0x2040, read).status, S::OK);
    EXPECT_EQ(bench.intermediary->reads, 2);
    EXPECT_EQ(bench.intermediary->writes, 1);
    EXPECT_EQ(bench.owner.calls, 2) << "the second read used the channel";
    // One handler for the write channel and one for the read channel; the repeated read adds none.
    EXPECT_EQ(bench.intermediary->state->channelHandlers.size(), 2u);
}

TEST(RemapTransactionIntermediary, AnIntermediaryThatDoesNotForwardAnswersItself)
{
    Bench bench;
    bench.intermediary->stopWith = S::ABORT;
    uint32_t value = 0;
    pv::AccessBuffer read = word(&value);
    EXPECT_EQ(bench.sender.send<pv::AccessRead>(0x3000, read).status, S::ABORT);
    // Another address on the same page uses the channel already routed, so the refusal comes from
    // the intermediary and the owner's count stays at 1.
    EXPECT_EQ(bench.sender.again(bench.sender.lastRead(), 0x3008, read).status, S::ABORT);
    EXPECT_EQ(bench.intermediary->reads, 2);
    EXPECT_EQ(bench.owner.calls, 1);
    EXPECT_EQ(bench.memory.slave->findOrCreatePage(0x3000).readPointer(0)[0], 0u);
}

TEST(RemapTransactionIntermediary, DestroyingItSendsItsChannelsThroughRemapAgain)
{
    Bench bench;
    uint32_t value = 0;
    for (uint64_t page : {0x1000u, 0x5000u, 0x9000u}) {
        pv::AccessBuffer read = word(&value);
        EXPECT_EQ(bench.sender.send<pv::AccessRead>(page, read).status, S::OK);
    }
    // A fourth handler goes away on its own before the intermediary.
    pv::AccessBuffer gone = word(&value);
    bench.sender.send<pv::AccessRead>(0xD000, gone);
    EXPECT_EQ(bench.intermediary->state->channelHandlers.size(), 4u);
    // Releasing one channel must unregister its handler from the mapper and tell the intermediary
    // once, leaving the other three in place.
    bench.sender.reads.back()->release();
    // The loop further down walks this list and must not meet the released channel.
    bench.sender.reads.pop_back();
    EXPECT_EQ(bench.intermediary->released, 1);
    EXPECT_EQ(bench.mapper->channelHandlers.size(), 3u);

    bench.intermediary.reset();
    // From here the owner answers without an intermediary, so the accesses below go straight to
    // the memory.
    bench.owner.script = nullptr;
    // Four sends made four calls; destroying the intermediary empties the channels but asks the
    // owner nothing by itself.
    EXPECT_EQ(bench.owner.calls, 4);
    for (pv::Channel<pv::AccessRead>* channel : bench.sender.reads) {
        EXPECT_TRUE(channel->upstreamRange().isEmpty());
        pv::AccessBuffer read = word(&value);
        // All three channels take address 0x1000, though two of them were routed for 0x5000 and
        // 0x9000: an emptied channel is bound to no page any more. Three new remaps bring the
        // count from 4 to 7.
        EXPECT_EQ(bench.sender.again(channel, 0x1000, read).status, S::OK);
    }
    EXPECT_EQ(bench.owner.calls, 7) << "each channel met remap anew";
}

TEST(RemapTransactionIntermediary, ChannelWithoutRangeIsServedThroughTheHandlerOnce)
{
    Bench bench;
    pv::Channel<pv::AccessRead>* channel = new pv::Channel<pv::AccessRead>();
    channel->setRanges(mappertest::Range(), mappertest::Range());
    // Put into the sender's list like the channels that its own sends create.
    bench.sender.reads.push_back(channel);
    uint32_t value = 0;
    pv::AccessBuffer read = word(&value);
    EXPECT_EQ(bench.sender.again(channel, 0x4000, read).status, S::OK);
    EXPECT_EQ(bench.intermediary->reads, 1);
    // The access is still served through the intermediary, but a handler left on an empty channel
    // would have no range to serve, so none stays.
    EXPECT_EQ(channel->handlerCount(), 0u) << "a channel that covers nothing keeps no handler";
    EXPECT_EQ(read.hostRead, nullptr);
}

// An end-point handler a decision appends; it wants the address adjustment.
struct EndPoint : pv::EndPointObserver<pv::AccessRead> {
    pv::Tx_Result handle(pv::DownstreamRequest<pv::AccessRead>& request) override
    {
        ++handled;
        // Passes the request on to the next handler; without this the read would end here and not
        // reach the memory.
        return request.passOn();
    }
    void handlerPushed(pv::Channel<pv::AccessRead>*) override { ++pushed; }
    bool wantsAddressAdjustment() const override { return true; }
    int handled = 0;
    int pushed = 0;
};

TEST(RemapTransactionIntermediary, ExtraHandlerIsAppendedAndToldOfTheEndPointsPush)
{
    Mapper<1, 1> mapper(pv::PVBusModifierFactory::create());
    Memory memory;
    memory.below(mapper.masterPort());
    ScriptedOwner owner;
    owner.attach(mapper->control);
    EndPoint endPoint;
    owner.script = [&endPoint](pv::RemapRequest& r) {
        r.setExtraHandler(&endPoint);
        // The request is for a read, so setting the extra handler must leave the write side empty.
        EXPECT_EQ(r.writeHandler(), nullptr);
        r.pageBase = 0x8000;
        return 0u;
    };
    Sender sender(mapper.slavePort());
    uint32_t value = 0;
    EXPECT_EQ(sender.read(0x2010, &value).status, S::OK);
    pv::Channel<pv::AccessRead>* channel = sender.lastRead();
    // The adjustment is the distance from the master's page to the owner's: 0x8000 - 0x2000 =
    // 0x6000. The end point asks for it through wantsAddressAdjustment.
    EXPECT_EQ(channel->addressAdjustment(), 0x6000u);
    EXPECT_EQ(endPoint.pushed, 1) << "the slave's push told the appended handler";
    // At least the appended handler and the one pushed by the slave must be there. The appended
    // one comes first, so it was in place when the slave's push was announced.
    ASSERT_GE(channel->handlerCount(), 2u);
    EXPECT_EQ(channel->handlerAt(0), &endPoint);
}

} // namespace
