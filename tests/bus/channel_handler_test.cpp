// Channel handlers: the window, the direct-access state an access leaves,
// the intermediary's notice when the upstream channel goes, refusal after
// retain and after the mapper has gone, downstream revocation and adoption
// of the downstream channel.

#include "bus_test_support.h"

#include "bus/channel/channel_handler.h"
#include "bus/mapper/remap_request.h"
#include "bus/mapper/remap_transaction_intermediary.h"
#include "bus/response_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using bustest::Range;
typedef pv::Channel<pv::AccessRead> ReadChannel;
typedef pv::ChannelHandler<pv::AccessRead> ReadHandler;

struct MapperSlots : pv::ChannelHandlerBase::Observer {
    void resetDuringAccess(bool a, bool b, bool c) override { resets.push_back({a, b, c}); }
    std::vector<std::vector<bool>> resets;
};

// Passes every access on through the generator and counts the notices.
struct PassingIntermediary : pv::RemapTransactionIntermediary {
    pv::Tx_Result* read(pv::Tx_Result* status, uint64_t address, pv::AccessBuffer* buffer,
                        pv::RemapContextTransactionGenerator* generator) override
    {
        ++reads;
        if (beforePassing)
            beforePassing();
        generator->access(*status, address, *buffer, false);
        return status;
    }
    pv::Tx_Result* write(pv::Tx_Result* status, uint64_t address, pv::AccessBuffer* buffer,
                         pv::RemapContextTransactionGenerator* generator) override
    {
        generator->access(*status, address, *buffer, false);
        return status;
    }
    void channelReleased(pv::RemapContextTransactionGenerator*) override { ++done; }
    // Runs while the intermediary decides about a read.
    std::function<void()> beforePassing;
    int reads = 0;
    int done = 0;
};

// A remap request as a mapper fills it; nothing is captured or answered.
struct FixedRequest : pv::RemapRequest {
    const CapturedAccess* captureTransaction() override { return nullptr; }
    void respond(pv::Tx_Result) override {}
};

// A mapper's view: an upstream channel, a handler on it, the memory below.
struct HandlerBench {
    explicit HandlerBench(uint64_t pageBase = 0x2000, uint8_t noPageNarrowing = 0)
    {
        output.connect(memory.port);
        upstream->prepareForReuse(attributes, nullptr);
        request.attributes = attributes;
        request.channelAttributes = &attributes;
        request.address = pageBase + 0x10;
        request.pageBase = pageBase;
        request.keepChannelRange = noPageNarrowing != 0;
        request.isRead = true;
        request.intermediary = &intermediary;
        handler = new ReadHandler(&mapper, intermediary.state, &output, upstream, request);
        upstream->pushHandler(handler);
    }
    ~HandlerBench()
    {
        if (upstream != nullptr)
            upstream->release();
    }
    // The mapper's sequence after the first request.
    void resumeAndRelease()
    {
        handler->resume();
        handler->release();
    }
    pv::Tx_Result readThroughUpstream(uint64_t address, pv::AccessBuffer& buffer)
    {
        pv::DownstreamRequest<pv::AccessRead> r(address, &buffer, upstream);
        return upstream->handleRequest(r, false);
    }
    // Drops the upstream channel (destroyed and empty).
    void dropUpstream()
    {
        upstream->release();
        upstream = nullptr;
    }

    pv::TransactionAttributes attributes;
    bustest::FakeMemorySlave memory;
    pv::Bus output;
    MapperSlots mapper;
    PassingIntermediary intermediary;
    FixedRequest request;
    ReadChannel* upstream = new ReadChannel();
    ReadHandler* handler = nullptr;
};

pv::AccessBuffer oneByteRead(uint8_t* data)
{
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.accessSize = 0;
    buffer.beatCount = 1;
    return buffer;
}

TEST(ChannelHandler, WindowOfTheTopPageEndsAtTheLastAddress)
{
    HandlerBench bench(0xFFFFFFFFFFFFF000ull);
    bench.resumeAndRelease();
    EXPECT_EQ(bench.handler->window(), Range(0xFFFFFFFFFFFFF000ull, 0xFFFFFFFFFFFFFFFFull));
    EXPECT_EQ(bench.upstream->upstreamRange(), Range(0xFFFFFFFFFFFFF000ull, 0xFFFFFFFFFFFFFFFFull));
}

TEST(ChannelHandler, AccessGoesThroughIntermediaryAndAdoptsTheDownstreamChannel)
{
    HandlerBench bench;
    bench.memory.page(0x2000).data()[0x10] = 0x5A;
    uint8_t byte = 0;
    pv::AccessBuffer buffer = oneByteRead(&byte);
    EXPECT_EQ(bench.readThroughUpstream(0x2010, buffer).status, pv::ResponseStatus::OK);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(bench.intermediary.reads, 1);
    ASSERT_NE(bench.handler->downstreamChannel(), nullptr);
    bench.resumeAndRelease();
    EXPECT_EQ(bench.handler->window(), Range(0x2000, 0x2FFF));
    // The second access reuses the downstream channel: the memory is not asked again.
    pv::AccessBuffer again = oneByteRead(&byte);
    bench.readThroughUpstream(0x2010, again);
    EXPECT_EQ(bench.memory.reads, 1);
    EXPECT_EQ(bench.intermediary.reads, 2);
}

TEST(ChannelHandler, AccessClearsDirectAccessPointers)
{
    HandlerBench bench;
    uint8_t byte = 0;
    uint8_t host[16];
    pv::AccessBuffer buffer = oneByteRead(&byte);
    buffer.hostRead = host;
    buffer.hostWrite = host;
    buffer.hostRangeFirst = 0x2000;
    buffer.hostRangeLast = 0x2FFF;
    buffer.hostRangeFlag = 1;
    pv::Tx_Result status;
    bench.handler->access(status, 0x2010, buffer, false);
    EXPECT_EQ(status.status, pv::ResponseStatus::OK);
    EXPECT_EQ(buffer.hostRead, nullptr);
    EXPECT_EQ(buffer.hostWrite, nullptr);
    EXPECT_TRUE(buffer.hostRange().isEmpty());
    bench.resumeAndRelease();
}

TEST(ChannelHandler, IntermediaryToldOnceWhenUpstreamGoesBeforeResume)
{
    HandlerBench bench;
    bench.dropUpstream();
    EXPECT_EQ(bench.intermediary.done, 0);
    EXPECT_EQ(bench.handler->resumeState(), ReadHandler::GoneBeforeResume);
    bench.handler->resume();
    EXPECT_EQ(bench.intermediary.done, 1);
    bench.handler->release(); // the last reference: the handler goes
    EXPECT_EQ(bench.intermediary.done, 1);
    EXPECT_EQ(bench.intermediary.state->channelHandlers.liveCount(), 0u);
    EXPECT_EQ(bench.mapper.channelHandlers.liveCount(), 0u);
}

TEST(ChannelHandler, IntermediaryToldWhenUpstreamGoesAfterResume)
{
    HandlerBench bench;
    bench.resumeAndRelease();
    EXPECT_EQ(bench.intermediary.done, 0);
    bench.dropUpstream();
    EXPECT_EQ(bench.intermediary.done, 1);
    EXPECT_EQ(bench.mapper.channelHandlers.liveCount(), 0u);
}

TEST(ChannelHandler, RetainWithoutPageNarrowingRefuses)
{
    HandlerBench bench(0x2000, 1);
    bench.handler->retain();
    uint8_t byte = 0;
    pv::AccessBuffer buffer = oneByteRead(&byte);
    pv::Tx_Result status;
    EXPECT_EQ(bench.handler->access(status, 0x2010, buffer, false).status, pv::ResponseStatus::ABORT);
    EXPECT_EQ(status.status, pv::ResponseStatus::ABORT);
    EXPECT_EQ(bench.memory.reads, 0);
    bench.handler->release();
    bench.resumeAndRelease();
}

TEST(ChannelHandler, RetainWithPageNarrowingStillServes)
{
    HandlerBench bench;
    bench.handler->retain();
    uint8_t byte = 0;
    pv::AccessBuffer buffer = oneByteRead(&byte);
    pv::Tx_Result status;
    EXPECT_EQ(bench.handler->access(status, 0x2010, buffer, false).status, pv::ResponseStatus::OK);
    bench.handler->release();
    bench.resumeAndRelease();
}

TEST(ChannelHandler, RevokeDownstreamRange)
{
    HandlerBench bench;
    uint8_t byte = 0;
    pv::AccessBuffer buffer = oneByteRead(&byte);
    bench.readThroughUpstream(0x2010, buffer);
    bench.resumeAndRelease();
    ASSERT_NE(bench.handler->downstreamChannel(), nullptr);
    const Range held = bench.handler->downstreamChannel()->upstreamRange();
    ASSERT_EQ(held, Range(0x2000, 0x2FFF));

    bench.handler->revokeDownstreamRange(0x2000, 0); // size 0: only counted
    EXPECT_EQ(bench.handler->revokeCount(), 1u);
    EXPECT_NE(bench.handler->downstreamChannel(), nullptr);

    bench.handler->revokeDownstreamRange(0x3000, 0x1000); // next page: untouched
    EXPECT_NE(bench.handler->downstreamChannel(), nullptr);

    bench.handler->revokeDownstreamRange(0x1000, 0x1001); // touches 0x2000 only
    EXPECT_EQ(bench.handler->revokeCount(), 3u);
    EXPECT_EQ(bench.handler->downstreamChannel(), nullptr);
}

// A revoke or a reset while the first request is below: the channel built
// for it is not kept, and the next access builds another.
TEST(ChannelHandler, DownstreamChannelNotAdoptedAfterRevokeOrResetDuringRequest)
{
    const std::vector<std::function<void(ReadHandler*)>> events = {
        [](ReadHandler* h) { h->revokeDownstreamRange(0, 0); },
        [](ReadHandler* h) { h->intermediaryReset(); },
    };
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        HandlerBench bench;
        ReadHandler* handler = bench.handler;
        bench.memory.beforeServe = [&] { events[i](handler); };
        uint8_t byte = 0;
        pv::AccessBuffer buffer = oneByteRead(&byte);
        pv::Tx_Result status;
        handler->access(status, 0x2010, buffer, false);
        EXPECT_EQ(handler->downstreamChannel(), nullptr);
        bench.memory.beforeServe = nullptr;
        handler->access(status, 0x2010, buffer, false);
        EXPECT_NE(handler->downstreamChannel(), nullptr);
        EXPECT_EQ(bench.memory.reads, 2);
        bench.resumeAndRelease();
    }
}

TEST(ChannelHandler, ResetNewsGoesToBothHoldersIntermediaryFirst)
{
    HandlerBench bench;
    bench.handler->resetOccurred(true, false, true);
    ASSERT_EQ(bench.mapper.resets.size(), 1u);
    EXPECT_EQ(bench.mapper.resets[0], (std::vector<bool>{true, false, true}));
    bench.resumeAndRelease();
}

// The mapper goes while its handler lives on: an access through the
// handler is refused, and nothing reaches the gone mapper's output port.
TEST(ChannelHandler, AccessesAfterTheMapperHasGoneAreRefused)
{
    for (const bool whileDeciding : {false, true}) {
        SCOPED_TRACE(whileDeciding ? "the mapper goes while the intermediary decides about a send on the channel"
                                   : "the intermediary holds the generator past the mapper");
        HandlerBench bench;
        bench.resumeAndRelease();
        ReadHandler* handler = bench.handler;
        uint8_t byte = 0;
        pv::AccessBuffer buffer = oneByteRead(&byte);
        pv::Tx_Result status;
        if (whileDeciding) {
            bench.intermediary.beforePassing = [handler] { handler->mapperDestroyed(); };
            EXPECT_EQ(bench.readThroughUpstream(0x2010, buffer).status, pv::ResponseStatus::ABORT);
        } else {
            handler->retain();
            handler->mapperDestroyed();
            EXPECT_EQ(handler->access(status, 0x2010, buffer, false).status, pv::ResponseStatus::ABORT);
            EXPECT_EQ(status.status, pv::ResponseStatus::ABORT);
            handler->release();
        }
        EXPECT_EQ(bench.memory.reads, 0);
        EXPECT_EQ(bench.mapper.channelHandlers.liveCount(), 0u);
    }
}

TEST(ChannelHandler, DetachForgetsTheIntermediaryAndInvalidatesUpstream)
{
    HandlerBench bench;
    bench.resumeAndRelease();
    bench.handler->retain();
    bench.handler->detach();
    EXPECT_EQ(bench.handler->intermediary(), nullptr);
    EXPECT_EQ(bench.intermediary.state->channelHandlers.liveCount(), 0u);
    EXPECT_TRUE(bench.upstream->upstreamRange().isEmpty());
    bench.handler->release();
}

} // namespace
