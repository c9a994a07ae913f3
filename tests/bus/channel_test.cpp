// Channels: lifetime, the handler stack, invalidation order, revocation,
// reset detection during requests, grants and type translation.

#include "bus_test_support.h"

#include "bus/channel/type_translation_tables.h"
#include "bus/response_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using bustest::Log;
using bustest::Range;
typedef pv::Channel<pv::AccessRead> ReadChannel;
typedef pv::Channel<pv::AccessWrite> WriteChannel;
typedef bustest::RecordingHandler<pv::AccessRead> Handler;
typedef bustest::RecordingObserver<pv::AccessRead> Observer;
typedef bustest::RecordingEmptyObserver<pv::AccessRead> EmptyObserver;

// A channel owned by the test: its creation reference goes at the end.
template <class A>
struct Owned {
    Owned() { channel->setRanges(Range(0x10000, 0x10FFF), Range(0x4000, 0x4FFF)); }
    ~Owned()
    {
        if (channel != nullptr)
            channel->release();
    }
    pv::Channel<A>* operator->() const { return channel; }
    pv::Channel<A>* channel = new pv::Channel<A>();
};

std::vector<std::string> stackNames(ReadChannel& channel, const std::vector<std::pair<ReadChannel::Handler*, std::string>>& names)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < channel.handlerCount(); ++i)
        for (const auto& n : names)
            if (n.first == channel.handlerAt(i))
                out.push_back(n.second);
    return out;
}

TEST(Channel, NewChannelAndItsLifetime)
{
    ReadChannel* channel = new ReadChannel();
    EXPECT_TRUE(channel->upstreamRange().isEmpty());
    EXPECT_TRUE(channel->downstreamRange().isEmpty());
    EXPECT_EQ(channel->referenceCount(), 1u);
    EXPECT_FALSE(channel->isInUse());
    EXPECT_EQ(channel->attributes().identifier, -1);
    EXPECT_TRUE(channel->crossGrantAllowed());
    Log log;
    Handler h("h", log);
    EXPECT_FALSE(channel->pushHandlerIfRanged(&h));
    EXPECT_EQ(channel->handlerCount(), 0u);
    EXPECT_TRUE(channel->release()); // one reference, no use

    channel = new ReadChannel();
    channel->acquireUse();
    EXPECT_FALSE(channel->release());
    EXPECT_TRUE(channel->releaseUse());
}

TEST(Channel, PushStatesTable)
{
    struct Case {
        const char* name;
        // Prepares the channel with the handlers a, b and m.
        std::function<void(ReadChannel&, Handler&, Handler&, Handler&)> setUp;
        std::vector<std::string> stack;
        std::vector<std::string> told;
        ReadChannel::HandlerState state;
    };
    const std::vector<Case> cases = {
        {"open empty", [](ReadChannel&, Handler&, Handler&, Handler&) {}, {"h"}, {}, ReadChannel::Pushed},
        {"pushed replaces the top", [](ReadChannel& c, Handler& a, Handler&, Handler&) { c.pushHandler(&a); },
         {"h"}, {}, ReadChannel::Pushed},
        {"open with appended a, b",
         [](ReadChannel& c, Handler& a, Handler& b, Handler&) {
             c.appendHandler(&a);
             c.appendHandler(&b);
         },
         {"a", "b", "h"}, {"a.pushed", "b.pushed"}, ReadChannel::Pushed},
        {"provisional head", [](ReadChannel& c, Handler&, Handler&, Handler& m) { c.prepareForReuse(pv::TransactionAttributes(), &m); },
         {"h"}, {}, ReadChannel::Pushed},
        {"append on provisional", [](ReadChannel& c, Handler& a, Handler&, Handler& m) {
             c.prepareForReuse(pv::TransactionAttributes(), &m);
             c.appendHandler(&a);
         },
         {"a", "h"}, {"a.pushed"}, ReadChannel::Pushed},
    };
    for (const Case& c : cases) {
        Log log;
        Handler a("a", log), b("b", log), m("m", log), h("h", log);
        Owned<pv::AccessRead> channel;
        c.setUp(*channel.channel, a, b, m);
        channel->pushHandler(&h);
        EXPECT_EQ(stackNames(*channel.channel, {{&a, "a"}, {&b, "b"}, {&m, "m"}, {&h, "h"}}), c.stack) << c.name;
        EXPECT_EQ(log.lines, c.told) << c.name;
        EXPECT_EQ(channel->handlerState(), c.state) << c.name;
    }
}

TEST(Channel, PrepareForReuseInstallsAProvisionalHead)
{
    Log log;
    Handler m("m", log);
    Observer o("o", log);
    Owned<pv::AccessRead> channel;
    channel->addObserver(&o);
    channel->setTypeTranslation(pv::typeTableReadOnce);
    pv::TransactionAttributes attributes;
    attributes.identifier = 4;
    EXPECT_FALSE(channel->prepareForReuse(attributes, &m));
    EXPECT_EQ(log.lines, std::vector<std::string>{"o"});
    EXPECT_EQ(channel->handlerState(), ReadChannel::Provisional);
    EXPECT_TRUE(channel->hasHandler());
    EXPECT_EQ(channel->handlerAt(0), &m);
    EXPECT_EQ(channel->attributes().identifier, 4);
    EXPECT_TRUE(channel->upstreamRange().isWhole());
    EXPECT_TRUE(channel->downstreamRange().isWhole());
    EXPECT_EQ(channel->typeTranslation(), nullptr);
    EXPECT_FALSE(channel->prepareForReuse(attributes, nullptr));
    EXPECT_FALSE(channel->hasHandler());
}

TEST(Channel, InvalidationOrderAndExemptObserver)
{
    for (bool exempt : {false, true}) {
        Log log;
        Observer o1("o1", log), o2("o2", log), o3("o3", log);
        Handler h("h", log);
        bustest::RecordingRevokeObserver revoke;
        Owned<pv::AccessRead> channel;
        channel->pushHandler(&h);
        channel->addRevokeObserver(&revoke);
        channel->advanceSlaveReset();
        channel->addObserver(&o1);
        channel->addObserver(&o2);
        channel->addObserver(&o3);
        channel->addObserver(&o2);
        if (exempt)
            channel->invalidateExcept(&o2);
        else
            channel->invalidateAll();
        const std::vector<std::string> expected =
            exempt ? std::vector<std::string>{"o3", "o1"} : std::vector<std::string>{"o2", "o3", "o2", "o1"};
        EXPECT_EQ(log.lines, expected);
        EXPECT_EQ(channel->observerCount(), 0u);
        // Emptied ranges; the stack, revoke observers and generations stay.
        EXPECT_TRUE(channel->upstreamRange().isEmpty());
        EXPECT_TRUE(channel->downstreamRange().isEmpty());
        EXPECT_EQ(channel->handlerCount(), 1u);
        EXPECT_TRUE(channel->hasHandler());
        EXPECT_EQ(channel->revokeObserverCount(), 1u);
        EXPECT_EQ(channel->resetGenerations().slave, 1u);
    }
}

TEST(Channel, AnObserverAddedDuringInvalidationIsToldToo)
{
    Log log;
    Observer late("late", log), first("first", log);
    Owned<pv::AccessRead> channel;
    first.onInvalidated = [&](ReadChannel* c) { c->addObserver(&late); };
    channel->addObserver(&first);
    channel->invalidateAll();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first", "late"}));
}

TEST(Channel, DestroyedAndEmptyObserversWaitForTheRequestToEnd)
{
    Log log;
    Observer o("o", log);
    EmptyObserver e("e", log);
    Handler h("h", log);
    Owned<pv::AccessRead> channel;
    channel->pushHandler(&h);
    channel->addObserver(&o);
    channel->addDestroyedAndEmptyObserver(&e);
    h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) {
        EXPECT_EQ(request.channel->useCount(), 1u);
        request.channel->invalidateAll();
    };
    pv::AccessBuffer buffer;
    {
        pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
        channel->handleRequest(request, false);
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{"o"});
    EXPECT_EQ(channel->destroyedAndEmptyObserverCount(), 1u);
    channel->invalidateAll();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"o", "e"}));
    EXPECT_EQ(channel->destroyedAndEmptyObserverCount(), 0u);
}

TEST(Channel, LastReferenceDroppedInsideChannelInvalidated)
{
    Log log;
    Observer o0("o0", log), o1("o1", log);
    EmptyObserver e("e", log);
    ReadChannel* channel = new ReadChannel();
    channel->addObserver(&o0);
    channel->addObserver(&o1);
    channel->addDestroyedAndEmptyObserver(&e);
    uint32_t referencesSeenByO0 = 0;
    o1.onInvalidated = [](ReadChannel* c) { EXPECT_FALSE(c->release()); };
    o0.onInvalidated = [&](ReadChannel* c) { referencesSeenByO0 = c->referenceCount(); };
    channel->invalidateAll(); // destroys the channel when it returns
    EXPECT_EQ(log.lines, (std::vector<std::string>{"o1", "o0", "e"}));
    EXPECT_EQ(referencesSeenByO0, 1u); // the invalidation's own reference
}

// Sets the direct-access mark through a granted request.
void grant(ReadChannel& channel)
{
    uint8_t host[0x1000];
    pv::AccessBuffer record;
    record.hostRangeFlag = 1;
    record.hostRead = host;
    record.setHostRange(channel.downstreamRange());
    channel.applyDirectAccessResult(record);
    ASSERT_TRUE(channel.directAccessGranted());
}

TEST(Channel, RevokeRangeTable)
{
    struct Case {
        bool granted;
        Range revoked;
        std::vector<Range> told;
        bool grantedAfter;
    } const cases[] = {
        {false, Range(0x4800, 0x5FFF), {}, false},
        {true, Range(0x4800, 0x5FFF), {Range(0x10800, 0x10FFF)}, true},
        {true, Range(0x0, 0xFFFFF), {Range(0x10000, 0x10FFF)}, false},
        {true, Range(0x6000, 0x7000), {}, true},
        {true, Range(), {}, true},
    };
    for (const Case& c : cases) {
        Log log;
        Handler h("h", log);
        bustest::RecordingRevokeObserver first, second;
        Owned<pv::AccessRead> channel;
        channel->pushHandler(&h);
        channel->addRevokeObserver(&first);
        channel->addRevokeObserver(&second);
        if (c.granted)
            grant(*channel.channel);
        channel->revokeRange(c.revoked);
        EXPECT_EQ(first.revoked, c.told) << std::hex << c.revoked.first;
        EXPECT_EQ(second.revoked, c.told) << std::hex << c.revoked.first;
        EXPECT_EQ(channel->directAccessGranted(), c.grantedAfter) << std::hex << c.revoked.first;
        EXPECT_FALSE(channel->upstreamRange().isEmpty()); // never invalidates
    }
}

TEST(Channel, RevokeOfTheWholeSpaceClearsTheMark)
{
    Log log;
    Handler h("h", log);
    bustest::RecordingRevokeObserver revoke;
    Owned<pv::AccessRead> channel;
    channel->setRanges(Range::whole(), Range::whole());
    channel->pushHandler(&h);
    channel->addRevokeObserver(&revoke);
    grant(*channel.channel);
    channel->revokeRange(Range(0, 0xFFF));
    EXPECT_TRUE(channel->directAccessGranted()); // a page of the whole space
    channel->revokeRange(Range::whole());
    EXPECT_FALSE(channel->directAccessGranted());
    EXPECT_EQ(revoke.revoked.size(), 2u);
}

TEST(Channel, ResetLanesDuringARequest)
{
    struct Case {
        const char* lanes; // which generations the handler advances
        uint32_t status;
        std::vector<std::string> told;
    } const cases[] = {
        {"", 1, {}},
        {"S", 10, {"--S"}},
        {"C", 10, {"-C-"}},
        {"U", 10, {"U--"}},
        {"US", 10, {}},
        {"CS", 10, {"-CS"}},
        {"UC", 10, {"UC-"}},
        {"UCS", 10, {}},
    };
    for (const Case& c : cases) {
        Log log;
        Handler h("h", log);
        bustest::RecordingRevokeObserver revoke;
        Owned<pv::AccessRead> channel;
        channel->pushHandler(&h);
        channel->addRevokeObserver(&revoke);
        const std::string lanes = c.lanes;
        h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) {
            if (lanes.find('U') != std::string::npos)
                request.channel->advanceUpstreamReset();
            if (lanes.find('C') != std::string::npos)
                request.channel->advanceInterconnectReset();
            if (lanes.find('S') != std::string::npos)
                request.channel->advanceSlaveReset();
        };
        pv::AccessBuffer buffer;
        pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
        EXPECT_EQ(channel->handleRequest(request, false).status, c.status) << c.lanes;
        EXPECT_EQ(revoke.resets, c.told) << c.lanes;
    }
}

TEST(Channel, GenerationsWrapAt65536)
{
    Owned<pv::AccessRead> channel;
    channel->resetGenerations().slave = 0xFFFF;
    channel->advanceSlaveReset();
    EXPECT_EQ(channel->resetGenerations().slave, 0u);
    EXPECT_EQ(channel->resetGenerations().interconnect, 0u);
}

// A handler that answers with a grant of both directions over its window.
template <class A>
void grantBoth(pv::DownstreamRequest<A>& request, uint8_t* host)
{
    pv::AccessBuffer& record = *request.record;
    record.hostRangeFlag = 1;
    record.hostRead = host;
    record.hostWrite = host;
    record.readResponse = 1;
    record.writeResponse = 1;
    record.hostRangeFirst = 0x4000;
    record.hostRangeLast = 0x4FFF;
}

TEST(Channel, GrantOnAnOpenChannelIsDropped)
{
    Log log;
    Handler h("h", log);
    uint8_t host[0x1000];
    h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) { grantBoth(request, host); };
    Owned<pv::AccessRead> channel;
    channel->appendHandler(&h); // Open: appended only
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
    EXPECT_EQ(channel->handleRequest(request, false).status, 1u);
    EXPECT_EQ(buffer.hostRead, nullptr);
    EXPECT_EQ(buffer.hostWrite, nullptr);
    EXPECT_EQ(buffer.readResponse, 0);
    EXPECT_EQ(buffer.writeResponse, 0);
    EXPECT_TRUE(buffer.hostRange().isEmpty());
    EXPECT_EQ(buffer.hostRegion.flags, 0u);
    EXPECT_FALSE(channel->directAccessGranted());
}

template <class A>
void checkCrossGrantRefused()
{
    Log log;
    bustest::RecordingHandler<A> h("h", log);
    uint8_t host[0x1000];
    h.onHandle = [&](pv::DownstreamRequest<A>& request) { grantBoth(request, host + 0); };
    Owned<A> channel;
    channel->pushHandler(&h);
    channel->disallowCrossGrant();
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<A> request(0x10000, &buffer, channel.channel);
    EXPECT_EQ(channel->handleRequest(request, false).status, 1u);
    if (A::isRead) {
        EXPECT_EQ(buffer.hostRead, host);
        EXPECT_EQ(buffer.hostWrite, nullptr);
        EXPECT_EQ(buffer.writeResponse, 0);
    } else {
        EXPECT_EQ(buffer.hostWrite, host);
        EXPECT_EQ(buffer.hostRead, nullptr);
        EXPECT_EQ(buffer.readResponse, 0);
    }
    EXPECT_EQ(buffer.hostRange(), Range(0x10000, 0x10FFF)); // upstream addresses
    EXPECT_TRUE(channel->directAccessGranted());
}

TEST(Channel, CrossGrantsDisallowedKeepTheChannelsDirection)
{
    checkCrossGrantRefused<pv::AccessRead>();
    checkCrossGrantRefused<pv::AccessWrite>();
}

TEST(Channel, GrantIsClippedToTheChannelAndMovedUpstream)
{
    Log log;
    Handler h("h", log);
    uint8_t host[0x2000];
    h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) {
        request.record->hostRangeFlag = 1;
        request.record->hostRead = host;
        request.record->setHostRange(Range(0x3000, 0x4FFF));
    };
    Owned<pv::AccessRead> channel;
    channel->pushHandler(&h);
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
    channel->handleRequest(request, false);
    EXPECT_EQ(buffer.hostRead, host + 0x1000);
    EXPECT_EQ(buffer.hostRange(), Range(0x10000, 0x10FFF));
}

TEST(Channel, ForwardingLeavesTheGrantAlone)
{
    Log log;
    Handler h("h", log);
    uint8_t host[0x1000];
    h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) { grantBoth(request, host); };
    Owned<pv::AccessRead> channel;
    channel->appendHandler(&h); // Open would drop every grant
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
    channel->handleRequest(request, true);
    EXPECT_EQ(buffer.hostRead, host);
    EXPECT_EQ(buffer.hostWrite, host);
    EXPECT_EQ(buffer.hostRange(), Range(0x4000, 0x4FFF));
    EXPECT_FALSE(channel->directAccessGranted());
}

TEST(Channel, NoGrantPassesAChannelInvalidatedDuringItsOwnRequest)
{
    Log log;
    Handler h("h", log);
    uint8_t host[0x1000];
    h.onHandle = [&](pv::DownstreamRequest<pv::AccessRead>& request) {
        grantBoth(request, host);
        request.channel->invalidateAll();
    };
    Owned<pv::AccessRead> channel;
    channel->pushHandler(&h);
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<pv::AccessRead> request(0x10000, &buffer, channel.channel);
    channel->handleRequest(request, false);
    EXPECT_EQ(buffer.hostRead, nullptr);
    EXPECT_EQ(buffer.hostWrite, nullptr);
    EXPECT_TRUE(buffer.hostRange().isEmpty());
    EXPECT_FALSE(channel->directAccessGranted());
}

TEST(Channel, RequestAddressIsTranslatedDownstream)
{
    Log log;
    Handler h("h", log);
    Owned<pv::AccessRead> channel;
    channel->pushHandler(&h);
    pv::AccessBuffer buffer;
    pv::DownstreamRequest<pv::AccessRead> request(0x10123, &buffer, channel.channel);
    EXPECT_EQ(channel->referenceCount(), 2u); // the request's own
    channel->handleRequest(request, false);
    EXPECT_EQ(h.lastAddress, 0x4123u);
    EXPECT_EQ(request.nextHandler, 1u);
    EXPECT_EQ(channel->toUpstream(0x4123), 0x10123u);
}

} // namespace
