// The address decoder: windows, aliasing, priorities, announcements upward,
// aborts and its part in discovery.

#include "bus/bus_decoder.h"
#include "bus/bus_decoder_factory.h"
#include "bus/bus_map_singleton.h"
#include "framework/behaviour_call.h"
#include "framework/ke_control_protocol.h"
#include "framework/message_handler.h"
#include "framework/params.h"
#include "tests/bus/decoder_fakes.h"
#include "tests/bus/topology_fakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include <csignal>
#include <unistd.h>

using bustest::Range;
using bustest::RecordingTarget;
using bustest::Upstream;
using Changes = std::vector<std::pair<uint64_t, uint64_t>>;

namespace {

struct DecoderFixture : testing::Test {
    pv::BusDecoder decoder{"top:busdecoder"};
    Upstream up{decoder};

    ke::Port* map(uint64_t base, uint64_t limit, uint64_t remapBase, uint64_t remapLimit, RecordingTarget& target)
    {
        ke::Port* port = decoder.control.mapRange(base, limit, remapBase, remapLimit);
        port->connect(target.port);
        return port;
    }
};

} // namespace

// A read through one window: (window, remap, address) -> target address and
// the channel's two ranges.
struct RouteCase {
    uint64_t base, limit, remapBase, remapLimit, address;
    uint64_t expected;
    Range upstream, downstream;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << "window " << std::hex << c.base << " address " << c.address; }

class DecoderRoute : public DecoderFixture, public testing::WithParamInterface<RouteCase> {};

TEST_P(DecoderRoute, ReadReachesTranslatedPage)
{
    const RouteCase& c = GetParam();
    RecordingTarget target;
    map(c.base, c.limit, c.remapBase, c.remapLimit, target);
    EXPECT_EQ(up.read(c.address).status, 1u);
    ASSERT_EQ(target.calls, 1);
    EXPECT_EQ(target.address, c.expected);
    EXPECT_EQ(up.last->upstream(), c.upstream);
    EXPECT_EQ(target.upstream, c.upstream);
    EXPECT_EQ(target.downstream, c.downstream);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DecoderRoute,
    testing::Values(RouteCase{0x40100000, 0x401fffff, 0, 0xfffff, 0x40100123, 0x123, Range(0x40100000, 0x40100fff),
                              Range(0x0, 0xfff)},
                    // Aliasing: a four-page window over a one-page target.
                    RouteCase{0x1000, 0x4fff, 0x100000, 0x100fff, 0x3004, 0x100004, Range(0x3000, 0x3fff),
                              Range(0x100000, 0x100fff)},
                    // No remap: the page keeps its address.
                    RouteCase{0x1c000000, 0x1cffffff, 0x1c000000, 0x1cffffff, 0x1c001008, 0x1c001008,
                              Range(0x1c001000, 0x1c001fff), Range(0x1c001000, 0x1c001fff)}));

TEST_F(DecoderFixture, AliasedChangeIsAnnouncedInEveryPeriodOnce)
{
    RecordingTarget target;
    ke::Port* port = map(0x1000, 0x4fff, 0x100000, 0x100fff, target);
    up.changes.clear();
    static_cast<pv::Bus*>(port)->busMapChanged(0x100200, 0x100);
    EXPECT_EQ(up.changes, (Changes{{0x1200, 0x100}, {0x2200, 0x100}, {0x3200, 0x100}, {0x4200, 0x100}}));
    // A later window on top hides one period.
    RecordingTarget other;
    map(0x2000, 0x2fff, 0, 0, other);
    up.changes.clear();
    static_cast<pv::Bus*>(port)->busMapChanged(0x100200, 0x100);
    EXPECT_EQ(up.changes, (Changes{{0x1200, 0x100}, {0x3200, 0x100}, {0x4200, 0x100}}));
}

TEST_F(DecoderFixture, WholeWindowChangeAndChangesOutsideTheWindow)
{
    RecordingTarget target;
    ke::Port* port = map(0x10000, 0x1ffff, 0, 0, target);
    up.changes.clear();
    static_cast<pv::Bus*>(port)->busMapChanged(0, 0x1000000);
    EXPECT_EQ(up.changes, (Changes{{0x10000, 0x10000}}));
    up.changes.clear();
    static_cast<pv::Bus*>(port)->busMapChanged(0x30000, 0x100);
    EXPECT_TRUE(up.changes.empty());
}

TEST_F(DecoderFixture, ChangesAreAnnouncedOnlyWhenBound)
{
    pv::BusDecoder quiet("top:quiet");
    Upstream deaf(quiet, false);
    RecordingTarget target;
    ke::Port* port = quiet.control.mapRange(0, 0xfff, 0, 0);
    port->connect(target.port);
    static_cast<pv::Bus*>(port)->busMapChanged(0, 0x10);
    EXPECT_TRUE(deaf.changes.empty());
}

TEST_F(DecoderFixture, MapCallsAnnounceTheirWindow)
{
    RecordingTarget a;
    ke::Port* port = map(0x1000, 0x1fff, 0, 0, a);
    ke::Port* fallback = decoder.control.mapDefault();
    decoder.control.unmapRange(port);
    decoder.control.unmapRange(fallback);
    EXPECT_EQ(up.changes, (Changes{{0x1000, 0x1000}, {0, ~0ull}, {0x1000, 0x1000}, {0, ~0ull}}));
}

TEST_F(DecoderFixture, NewestOverlappingWindowWinsUntilUnmapped)
{
    RecordingTarget a, b;
    map(0x0, 0xffff, 0, 0, a);
    ke::Port* pb = map(0x8000, 0x8fff, 0, 0, b);
    up.read(0x8010);
    EXPECT_EQ(b.calls, 1);
    decoder.control.unmapRange(pb);
    up.read(0x8010);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.address, 0x8010u);
}

TEST_F(DecoderFixture, UnmappingTheOldestMovesTheNewestIntoItsPlace)
{
    // A, B, C mapped in that order over one page; after A goes the order
    // is C, B, so B wins where both cover.
    RecordingTarget a, b, c;
    ke::Port* pa = map(0x0, 0xffff, 0, 0, a);
    map(0x0, 0xffff, 0, 0, b);
    map(0x0, 0xffff, 0, 0, c);
    up.read(0x10);
    EXPECT_EQ(c.calls, 1);
    decoder.control.unmapRange(pa);
    up.read(0x10);
    EXPECT_EQ(b.calls, 1);
}

struct NameCase {
    uint64_t base, limit, remapBase, remapLimit;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DecoderName : public DecoderFixture, public testing::WithParamInterface<NameCase> {};

TEST_P(DecoderName, PortNameShowsTheWindows)
{
    const NameCase& c = GetParam();
    ke::Port* port = decoder.control.mapRange(c.base, c.limit, c.remapBase, c.remapLimit);
    EXPECT_EQ(port->getName(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DecoderName,
    testing::Values(NameCase{0x40000000, 0x40000fff, 0, 0xfff, "pvbus_m_range[40000000..40000fff]=>[0..fff]"},
                    NameCase{0x1000, 0x1fff, 0, 0, "pvbus_m_range[1000..1fff]"},
                    NameCase{0x0, ~0ull, 0, 0, "pvbus_m_range[0..fffffffffffffffe]"}));

TEST_F(DecoderFixture, TopLimitNeverMatchesTheLastAddressAndLimitZeroNothing)
{
    RecordingTarget whole, none;
    map(0x0, ~0ull, 0, 0, whole);
    EXPECT_EQ(up.read(~0ull).status, 2u);
    EXPECT_EQ(up.read(0xFFFFFFFFFFFFFFFEull).status, 1u);
    EXPECT_EQ(whole.calls, 1);
    pv::BusDecoder second("top:second");
    Upstream up2(second);
    ke::Port* port = second.control.mapRange(0, 0, 0, 0);
    port->connect(none.port);
    EXPECT_EQ(up2.read(0).status, 2u);
    EXPECT_EQ(none.calls, 0);
}

TEST_F(DecoderFixture, SecondDefaultReplacesTheFirst)
{
    RecordingTarget first, second;
    decoder.control.mapDefault()->connect(first.port);
    ke::Port* latest = decoder.control.mapDefault();
    latest->connect(second.port);
    EXPECT_EQ(latest->getName(), "pvbus_m_range[default]");
    up.read(0x123456);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.address, 0x123456u);
    decoder.control.unmapRange(latest);
    EXPECT_EQ(up.read(0x123456).status, 2u);
}

TEST_F(DecoderFixture, UnmappedWriteAbortsEveryBeatAndKeepsTheAbortingHandler)
{
    uint8_t statuses[4] = {9, 9, 9, 9};
    uint8_t data[16] = {};
    pv::AccessBuffer record;
    record.setBeatSize(4);
    record.beatCount = 4;
    record.beatStatus = statuses;
    record.data = data;
    EXPECT_EQ(up.send<pv::AccessWrite>(0x5004, record).status, 2u);
    EXPECT_EQ(record.completedBeats, 4u);
    for (uint8_t s : statuses)
        EXPECT_EQ(s, 2);
    EXPECT_EQ(up.last->upstream(), Range(0x5000, 0x5fff));
    EXPECT_TRUE(up.last->abortingHead());
}

TEST_F(DecoderFixture, WritesNeverConsultDiscovery)
{
    RecordingTarget target;
    map(0x0, 0xffff, 0, 0, target);
    // A walk in progress that expects a hop: a write is still an access.
    pv::BusLink link;
    auto& registry = *pv::BusMapSingleton::instance();
    registry.walkStack.push_back(&link);
    registry.expectHop = 1;
    pv::AccessBuffer record;
    EXPECT_EQ(up.send<pv::AccessWrite>(0x10, record).status, 1u);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(registry.expectHop, 1);
    registry.walkStack.clear();
    registry.expectHop = 0;
}

TEST_F(DecoderFixture, ZeroLengthRemapWindowIsRefusedAndDoesNotAlias)
{
    RecordingTarget target;
    testing::internal::CaptureStdout();
    ke::Port* port = map(0x1000, 0x2fff, 0x5000, 0x4fff, target);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: top.busdecoder: zero-length remap window refused for "
              "pvbus_m_range[1000..2fff]=>[5000..4fff]\n\n");
    EXPECT_EQ(up.read(0x2010).status, 1u);
    EXPECT_EQ(target.address, 0x6010u);
    up.changes.clear();
    static_cast<pv::Bus*>(port)->busMapChanged(0x5000, 0x2000);
    EXPECT_EQ(up.changes, (Changes{{0x1000, 0x2000}}));
}

TEST_F(DecoderFixture, DiscoveryWalksEachWindowAndCopiesItIntoTheLink)
{
    bustest::FakeMaster master;
    bustest::FakeSlave slave("top.ram.pvbus_s");
    master.port.connect(decoder.bus);
    RecordingTarget nodeless; // a target without node
    map(0x1000, 0x1fff, 0x0, 0xfff, nodeless);
    decoder.control.mapRange(0x8000, 0x8fff, 0, 0)->connect(slave.port);
    decoder.control.mapDefault();
    master.discover();
    EXPECT_STREQ(decoder.node.name(), "top.busdecoder");
    EXPECT_EQ(decoder.node.outputs, 2);
    ASSERT_EQ(slave.node.linkCount(pv::BusNode::Upstream), 1u);
    const pv::BusLink& link = *slave.node.linkAt(pv::BusNode::Upstream, 0);
    EXPECT_EQ(link.master, &decoder.node);
    EXPECT_EQ(link.base, 0x8000u);
    EXPECT_EQ(link.end, 0x9000u);
    EXPECT_EQ(link.targetBase, 0x0u);
    EXPECT_EQ(slave.accesses, 0);
}

TEST(BusDecoderFactory, MakesNamedDecoders)
{
    ke::ComponentFactory* factory = pv::BusDecoderFactory::create();
    ke::Params params;
    ke::ComponentBase* made = factory->instantiate("board:busdecoder", nullptr, params);
    factory->release();
    auto* decoder = dynamic_cast<pv::BusDecoder*>(made);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->getHierarchicalName(), "board.busdecoder");
    EXPECT_EQ(decoder->node.kind(), 3u);
    delete made;
}

namespace {

const char* const notRoutedText =
    "FATAL ERROR: top.busdecoder: received a request that is marked as not being routed based on the address\n"
    "field of the transaction.  However, this component routes based on address.\n"
    "Typically this indicates a topological error where the bus has been connect to somewhere\n"
    "it shouldn't have.\n";

pv::TransactionAttributes notRouted(uint32_t kind)
{
    pv::TransactionAttributes attributes;
    attributes.setKindAndRouting(kind, false);
    return attributes;
}

} // namespace

TEST_F(DecoderFixture, NotRoutedRequestWithoutHandlerAbortsTheProgram)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pv::AccessBuffer record;
            up.send<pv::AccessRead>(0, record, notRouted(0));
        },
        testing::KilledBySignal(SIGABRT), notRoutedText);
}

TEST_F(DecoderFixture, NotRoutedRequestUnderGeneratedParentAbortsTheProgram)
{
    // A generated parent's own do-nothing binding is no message handler.
    ke::KEControlProtocol parent;
    parent.message.bindBehaviour(ke::BehaviourCall::make(ke::toDelegateObject(&parent), &ke::passMessageOn));
    parent.connect(decoder.getControlPort());
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pv::AccessBuffer record;
            up.send<pv::AccessWrite>(0, record, notRouted(0));
        },
        testing::KilledBySignal(SIGABRT), notRoutedText);
}

namespace {
struct MessageSink {
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }
    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
};
} // namespace

TEST_F(DecoderFixture, NotRoutedRequestIsAbortedWhenAHandlerReturns)
{
    MessageSink sink;
    sink.port.message.bind<&MessageSink::onMessage>(&sink);
    sink.port.connect(decoder.getControlPort());
    RecordingTarget target;
    map(0, 0xffff, 0, 0, target);
    pv::AccessBuffer record;
    EXPECT_EQ(up.send<pv::AccessRead>(0x10, record, notRouted(0)).status, 2u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, -2);
    EXPECT_EQ("FATAL ERROR: " + sink.messages[0].first, notRoutedText);
    // The channel was not narrowed; a non-zero kind aborts without a message.
    EXPECT_EQ(up.last->upstream(), Range(0, ~0ull));
    EXPECT_EQ(up.send<pv::AccessRead>(0x10, record, notRouted(3)).status, 2u);
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(target.calls, 0);
}

TEST_F(DecoderFixture, TwoWindowsOntoOneSlaveGiveTwoLinksAndOneChild)
{
    bustest::FakeMaster master;
    bustest::FakeSlave slave("top.ram.pvbus_s");
    master.port.connect(decoder.bus);
    decoder.control.mapRange(0x0, 0xfff, 0, 0)->connect(slave.port);
    decoder.control.mapRange(0x4000, 0x4fff, 0, 0xfff)->connect(slave.port);
    master.discover();
    int links = 0;
    for (pv::BusLink* link : pv::BusMapSingleton::instance()->links)
        links += link->master == &decoder.node && link->slave == &slave.node;
    EXPECT_EQ(links, 2);
    EXPECT_EQ(decoder.node.childCount(), 1u);
    EXPECT_EQ(slave.node.linkCount(pv::BusNode::Upstream), 1u);
    std::ostringstream details;
    decoder.node.printDetails(details);
    EXPECT_EQ(details.str(), "ports = 2");
}
