// DVM routing nodes: discovery records, forwarding, selection, loop
// detection, printing and the trace texts.

#include "bus/dvm/dvm_node_simple_impl.h"
#include "bus/dvm/dvm_sync.h"
#include "bus/dvm/potential_infiniteness_exception.h"
#include "framework/trace/component_trace.h"
#include "tests/bus/dvm/dvm_trace_listener.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A node that records what reaches it and answers a set response.
class Recorder : public DVMNodeSimpleImpl {
public:
    explicit Recorder(const std::string& name, DVM::error_response_t answer = DVM::error_response_ok)
        : DVMNodeSimpleImpl(name), answer_(answer)
    {
    }
    DVM::error_response_t handleDVMMessageLocally(DVMNode* sender, uint32_t, DVM::Message*) override
    {
        // The sender is dereferenced, so a message handled by a Recorder must come with one.
        senders.push_back(sender->getName());
        return answer_;
    }
    std::vector<std::string> senders;

private:
    DVM::error_response_t answer_;
};

// `below` registers with `above`'s downstream discovery through `arc`.
void linkDown(DVMNodeSimpleImpl& above, DVMNode& below, uint32_t portSet, uint32_t portId, uint32_t arc = 0)
{
    // The visitor is the downstream side of above itself. The port set and id belong to the pushed
    // path, so the registration has to happen between push and pop to be recorded with them.
    DVM::DownstreamVisitor* visitor = above.pushDownstreamPath(portSet, portId);
    below.registerWithDownstreamVisitor(visitor, arc);
    above.popDownstreamPath();
}

void linkUp(DVMNodeSimpleImpl& below, DVMNode& above, uint32_t portSet, uint32_t portId, uint32_t arc = 0)
{
    // The mirror image of linkDown: here the lower node owns the visitor, and the record ends up
    // in below.upstream.
    DVM::UpstreamVisitor* visitor = below.pushUpstreamPath(portSet, portId);
    above.registerWithUpstreamVisitor(visitor, arc);
    below.popUpstreamPath();
}

typedef std::vector<std::string> Names;

// A middle node with two neighbours on each side.
struct Star {
    // The nodes are declared further down, but members are constructed before the constructor body
    // runs, so they can be linked here.
    Star()
    {
        linkUp(middle, up1, 1, 0);
        linkUp(middle, up2, 1, 0);
        linkDown(middle, down1, 1, 0);
        linkDown(middle, down2, 1, 0);
    }
    Recorder middle{"middle"};
    Recorder up1{"up1"};
    // The one neighbour that refuses, so the tests can see how differing answers are combined.
    Recorder up2{"up2", DVM::error_response_refused};
    Recorder down1{"down1"};
    Recorder down2{"down2"};
    DVM::Sync message;
};

TEST(DVMNode, FromUpstreamGoesEverywhereButBackToTheSender)
{
    Star star;
    // A single refusal outweighs the ok from the middle node and the two lower ones, and it does
    // not stop the message from reaching the rest.
    EXPECT_EQ(star.middle.handleDVMMessageFromUpstream(&star.up1, 0, &star.message), DVM::error_response_refused);
    EXPECT_EQ(star.middle.senders, Names{"up1"});
    EXPECT_TRUE(star.up1.senders.empty());
    EXPECT_EQ(star.up2.senders, Names{"middle"});
    EXPECT_EQ(star.down1.senders, Names{"middle"});
    EXPECT_EQ(star.down2.senders, Names{"middle"});
}

TEST(DVMNode, FromDownstreamGoesToEveryUpstreamNeighbourOnly)
{
    Star star;
    EXPECT_EQ(star.middle.handleDVMMessageFromDownstream(&star.down1, 0, &star.message), DVM::error_response_refused);
    EXPECT_EQ(star.up1.senders, Names{"middle"});
    EXPECT_EQ(star.up2.senders, Names{"middle"});
    EXPECT_TRUE(star.down1.senders.empty());
    EXPECT_TRUE(star.down2.senders.empty());
    // A sender that is also an upstream neighbour gets it back.
    linkUp(star.middle, star.down1, 1, 0);
    // Coming from downstream, the sender is not left out, in contrast to a message from upstream.
    // Now that down1 is also an upstream neighbour, it receives its own message.
    star.middle.handleDVMMessageFromDownstream(&star.down1, 0, &star.message);
    EXPECT_EQ(star.down1.senders, Names{"middle"});
}

TEST(DVMNode, NodeWithoutNeighboursAnswersOk)
{
    DVMNodeSimpleImpl lonely("lonely");
    DVM::Sync message;
    // A null sender means that no neighbour is left out.
    EXPECT_EQ(lonely.sendDVMMessage(&message, nullptr), DVM::error_response_ok);
    EXPECT_EQ(lonely.handleDVMMessageFromUpstream(&lonely, 0, &message), DVM::error_response_ok);
    EXPECT_EQ(lonely.handleDVMMessageFromDownstream(&lonely, 0, &message), DVM::error_response_ok);
}

TEST(DVMNode, RecordsMergeByNodeAndArc)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl below("below");
    linkDown(top, below, 0x1, 0, 7);
    linkDown(top, below, 0x4, 2, 7); // same arc: one record, port sets ORed
    linkDown(top, below, 0x8, 3, 8); // another arc: a second record
    // Node and arc together identify a record. The first two links share both, so their port sets
    // combine to 0x1 | 0x4 = 0x5; the third differs in its arc.
    ASSERT_EQ(top.downstream.records.size(), 2u);
    EXPECT_EQ(top.downstream.records[0].portSet, 0x5u);
    EXPECT_EQ(top.downstream.records[0].portId, 0u); // kept from the first discovery
    EXPECT_EQ(top.downstream.records[0].arcId, 7u);
    EXPECT_EQ(top.downstream.records[1].portSet, 0x8u);
    EXPECT_EQ(top.downstream.records[1].arcId, 8u);
    EXPECT_TRUE(top.upstream.records.empty());
}

// A stand-in whose identity is another node's.
class Alias : public DVMNodeSimpleImpl {
public:
    explicit Alias(DVMNode* real) : DVMNodeSimpleImpl("alias"), real_(real) {}
    DVMNode* getNode() override { return real_; }

private:
    DVMNode* real_;
};

TEST(DVMNode, IdentityIsTheNodeGetNodeAnswers)
{
    Recorder top("top");
    Recorder real("real");
    Alias alias(&real);
    linkDown(top, real, 1, 0);
    // The alias registers under the identity of real and with the same arc 0, so no second record
    // appears and the port sets combine to 1 | 2 = 3.
    linkDown(top, alias, 2, 1);
    ASSERT_EQ(top.downstream.records.size(), 1u);
    EXPECT_EQ(top.downstream.records[0].portSet, 3u);
    DVM::Sync message;
    top.sendDVMMessage(&message, &alias); // leaving out the alias leaves out the node
    EXPECT_TRUE(real.senders.empty());
}

TEST(DVMNode, MaskSelectionAgainstPortIdentifierSelection)
{
    Recorder top("top");
    Recorder silent("silent"); // port set 0, port id 3
    Recorder second("second"); // port set 2, port id 1
    linkDown(top, silent, 0, 3);
    linkDown(top, second, 2, 1);
    DVM::Sync message;
    // Selection by mask needs a common bit between the record's port set and portSetMask. A port
    // set of 0 has none with any mask, so silent is passed over.
    top.sendDVMMessage(&message, nullptr);
    EXPECT_TRUE(silent.senders.empty());
    EXPECT_EQ(second.senders.size(), 1u);
    // 1 & 2 is 0, so second drops out as well and its count stays at 1.
    top.portSetMask = 1;
    top.sendDVMMessage(&message, nullptr);
    EXPECT_EQ(second.senders.size(), 1u);

    // Here the vector is indexed by port id and the port sets play no part: element 3 selects
    // silent, which no mask can reach.
    EXPECT_EQ(top.sendDVMMessageDownstream(&message, {false, false, false, true}, nullptr), DVM::error_response_ok);
    EXPECT_EQ(silent.senders, Names{"top"});
    EXPECT_EQ(second.senders.size(), 1u);
    top.sendDVMMessageDownstream(&message, {false, true}, nullptr); // id 3 lies beyond the vector
    EXPECT_EQ(silent.senders.size(), 1u);
    // second is reached by its id 1 although portSetMask is still 1 and would exclude it.
    EXPECT_EQ(second.senders.size(), 2u);
    top.sendDVMMessageUpstream(&message, {true, true, true, true}, nullptr); // nobody upstream
    EXPECT_EQ(second.senders.size(), 2u);
}

TEST(DVMNode, PortIdsOfASide)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl a("a"), b("b");
    EXPECT_TRUE(top.getPortIds(false).empty());
    linkDown(top, a, 1, 0);
    linkDown(top, b, 1, 3);
    // The argument chooses the side, false for downstream. The vector is just long enough for the
    // highest id, so ids 0 and 3 give four elements, and a side without records gives none.
    EXPECT_EQ(top.getPortIds(false), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(top.getPortIds(true).empty());
}

TEST(DVMNode, EleventhNestedPushThrowsAndStaysPushed)
{
    DVMNodeSimpleImpl node("n");
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(node.pushUpstreamPath(1, i), static_cast<DVM::UpstreamVisitor*>(&node.upstream));
    try {
        node.pushUpstreamPath(1, 10);
        FAIL() << "no exception";
    } catch (DVM::potential_infiniteness_exception loop) {
        EXPECT_TRUE(loop.nodes().empty());
    }
    // The entry is stored before the limit is checked, so the push that throws still counts and
    // needs its own pop.
    EXPECT_EQ(node.upstream.path.size(), 11u);
    EXPECT_TRUE(node.downstream.path.empty());
    EXPECT_EQ(node.pushDownstreamPath(4, 2), static_cast<DVM::DownstreamVisitor*>(&node.downstream));
    // The result tells whether entries remain: the only downstream entry is gone, while ten of the
    // eleven upstream ones are left.
    EXPECT_FALSE(node.popDownstreamPath());
    EXPECT_TRUE(node.popUpstreamPath());
}

TEST(DVMNode, ForwardingLoopIsCutAt128AndPrintedOnce)
{
    // a -> b -> c -> a downstream; b also feeds `refuser` first.
    Recorder a("a"), b("b"), c("c"), refuser("refuser", DVM::error_response_refused), outside("outside");
    // The order of these links matters. b passes the message to refuser before c, so the refusal
    // is already gathered when the loop is cut further down.
    linkDown(a, b, 1, 0);
    linkDown(b, refuser, 1, 0);
    linkDown(b, c, 1, 0);
    linkDown(c, a, 1, 0);
    DVM::Sync message;
    testing::internal::CaptureStderr();
    const DVM::error_response_t answer = a.handleDVMMessageFromUpstream(&outside, 0, &message);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, DVM::error_response_refused); // what was gathered before the cut
    const std::string head = "Potential infinite loop involving nodes:-\n";
    ASSERT_EQ(printed.compare(0, head.size(), head), 0) << printed;
    // Searching from position 1 skips the heading just checked and shows that no second one was
    // printed while the nested calls returned.
    EXPECT_EQ(printed.find(head, 1), std::string::npos);
    EXPECT_NE(printed.find(" : a\n"), std::string::npos);
    EXPECT_NE(printed.find(" : c\n"), std::string::npos);
    // The depth counters must be back at 0 on all three nodes; otherwise a later message would
    // start with part of its limit used up.
    EXPECT_EQ(a.downstream.depth, 0);
    EXPECT_EQ(b.downstream.depth, 0);
    EXPECT_EQ(c.downstream.depth, 0);
    // One local call for each time round the loop, up to the depth limit of 128.
    EXPECT_EQ(a.senders.size(), 128u);
    // The nodes work normally afterwards.
    EXPECT_EQ(refuser.handleDVMMessageFromUpstream(&b, 0, &message), DVM::error_response_refused);
}

TEST(DVMNode, PrintLoopListsTheNodesInOrder)
{
    DVMNodeSimpleImpl first("first"), second("second");
    std::ostringstream out;
    DVMNodeSimpleImpl::printLoop({&first, &second}, out);
    const std::string text = out.str();
    // The heading with its line break is 42 characters, and the four spaces of indentation make
    // 46. What stands between the indentation and the name is not checked.
    EXPECT_EQ(text.compare(0, 46, "Potential infinite loop involving nodes:-\n    "), 0);
    const size_t one = text.find(" : first\n    ");
    ASSERT_NE(one, std::string::npos);
    // The separator, the name and the line break are 10 characters, so the second node must end
    // the text.
    EXPECT_EQ(text.substr(text.size() - 10), " : second\n");
}

TEST(DVMNode, ResetKeepsListsAndArcsAndGetArcIsStable)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl below("below");
    // An arc is created on first request, and the same pointer comes back for the same id.
    DVMNodeArc* arc = top.getArc(5);
    EXPECT_EQ(top.getArc(5), arc);
    EXPECT_NE(top.getArc(6), arc);
    EXPECT_EQ(arc->getArcId(), 5u);
    EXPECT_EQ(arc->node, &top);
    linkDown(top, below, 1, 0);
    linkUp(top, below, 2, 0);
    top.reset();
    EXPECT_EQ(top.downstream.records.size(), 1u);
    EXPECT_EQ(top.upstream.records.size(), 1u);
    // The two arcs are those for 5 and 6. Linking with arc 0 adds none, since it passes the number
    // straight to the node.
    EXPECT_EQ(top.arcs.size(), 2u);
}

TEST(DVMNode, ArcRegistersItsNodeWithTheVisitor)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl below("below");
    DVM::DownstreamVisitor* visitor = top.pushDownstreamPath(0x10, 4);
    // The arc supplies its own id, here the largest 32-bit value, and registers the node behind
    // it, so the record points to below and not to the arc.
    below.getArc(0xFFFFFFFFu)->registerWithDownstreamVisitor(visitor);
    top.popDownstreamPath();
    ASSERT_EQ(top.downstream.records.size(), 1u);
    EXPECT_EQ(top.downstream.records[0].node, &below);
    EXPECT_EQ(top.downstream.records[0].arcId, 0xFFFFFFFFu);
    EXPECT_EQ(top.downstream.records[0].portId, 4u);
    EXPECT_EQ(top.downstream.getName(), "top");
    EXPECT_EQ(top.upstream.getName(), "top");
    const DVMNodeSimpleImpl::upstream_t orphan(&top); // a stream of its own names no node
    EXPECT_EQ(orphan.getName(), "<unknown-parent-node>");
    EXPECT_EQ(orphan.depthLimit, 128);
    EXPECT_EQ(orphan.pathLimit, 10u);
}

TEST(DVMNode, PrintListsBothSides)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl up("up"), down("down");
    linkUp(top, up, 0x3, 0, 9);
    linkDown(top, down, 0xAB, 1, 0xFFFFFFFFu);
    std::ostringstream out;
    // Print must neither use these settings nor lose them. Names come out right-aligned with
    // spaces, ending at column 40 (38 + 2 for up, 36 + 4 for down), and the final 10 is still
    // left-aligned and padded with stars. Port sets print in hex, arc ids in decimal.
    out << std::left << std::setfill('*');
    top.print(out, "  ");
    out << std::setw(4) << 10;
    EXPECT_EQ(out.str(), "  DVMNode : top\n"
                         "      Upstream-nodes:-\n" +
                             std::string(38, ' ') + "up : 0x3 : id:9\n"
                                                    "      Downstream-nodes:-\n" +
                             std::string(36, ' ') + "down : 0xab : id:4294967295\n"
                                                    "10**");
}

TEST(DVMNode, TraceTextsOnlyWithAConsumer)
{
    ke::ComponentTrace componentTrace;
    Recorder top("top");
    Recorder below("below");
    top.attachTrace(&componentTrace);
    // A null trace is accepted and leaves below without a trace of its own.
    below.attachTrace(nullptr);
    EXPECT_STREQ(top.traceSource.getName(), "DVM_Message");
    // The placeholder refers to the field by name, so it has to match the name of the single field
    // checked below.
    EXPECT_STREQ(top.traceSource.getDescription(), "DISPLAY DVM_msg (%{DVM_MESSAGE}).");
    ASSERT_EQ(top.traceSource.getFieldCount(), 1);
    EXPECT_STREQ(top.traceSource.getField(0)->getName(), "DVM_MESSAGE");
    EXPECT_STREQ(top.traceSource.getField(0)->getDescription(), "The DVM Message.");
    EXPECT_EQ(top.traceActive, 0);

    DVM::Sync message;
    linkDown(top, below, 2, 1, 3);
    top.sendDVMMessage(&message, nullptr); // nobody listens: nothing fired
    EXPECT_EQ(top.traceSource.getHitCount(), 0u);
    {
        // traceActive follows the listener: 1 while it exists and 0 again after the scope ends, so
        // events fire only in between.
        DVMTraceListener listener(top.traceSource);
        EXPECT_EQ(top.traceActive, 1);
        // Discovering a known node on the same arc adds no record, but it is still traced.
        linkDown(top, below, 2, 1, 3);
        // Yields two texts. The second names below as the handler yet arrives on top's source, so
        // the forwarding node reports on behalf of its neighbour.
        top.sendDVMMessage(&message, nullptr);
        top.handleDVMMessageFromDownstream(&below, 3, &message);
        // below is the only neighbour and also the sender, so nothing is forwarded and only top's
        // own handling text appears.
        top.handleDVMMessageFromUpstream(&below, 3, &message);
        below.registerWithUpstreamVisitor(top.pushUpstreamPath(1, 0), 2);
        top.popUpstreamPath();
        top.reset();
        EXPECT_EQ(listener.texts,
                  (Names{"top: discovered a downstream node below received via a DVM::DownstreamVisitor with id:3",
                         "top:  Sending a DVM message",
                         "below: Handling DVM message from upstream node top",
                         "top: Handling DVM message from downstream node below",
                         "top: Handling DVM message from upstream node below",
                         "top: discovered an upstream node below received via a DVM::UpstreamVisitor with id:2",
                         "top: DVM node reset triggered"}));
    }
    EXPECT_EQ(top.traceActive, 0);
}

TEST(DVMNode, RegisteringTracesOnTheRegisteringNode)
{
    Recorder top("top");
    Recorder below("below");
    ke::ComponentTrace componentTrace;
    // Only below gets a trace. The registration texts come from the node that registers and name
    // the owner of the visitor, whereas the discovery texts in the test above come from that
    // owner.
    below.attachTrace(&componentTrace);
    DVMTraceListener listener(below.traceSource);
    linkDown(top, below, 1, 0, 12);
    linkUp(top, below, 1, 0, 13);
    EXPECT_EQ(listener.texts, (Names{"below: Registering with DVM::DownstreamVisitor with id:12 from DVM node top",
                                     "below: Registering with DVM::UpstreamVisitor with id:13 from DVM node top"}));
}

} // namespace
