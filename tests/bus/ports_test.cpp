// The ready-made master port, the transaction-style adapter and the DVM
// discovery of ports.

#include "bus/access_buffer.h"
#include "bus/bus_decoder.h"
#include "bus/dvm/dvm_sync.h"
#include "bus/dvm/potential_infiniteness_exception.h"
#include "framework/trace/component_trace.h"
#include "tests/bus/dvm/dvm_trace_listener.h"
#include "bus/dvm_port_discovery.h"
#include "bus/logger/pv_bus_logger.h"
#include "bus/master/bus_master_impl.h"
#include "bus/pvbusmaster_dvm_node.h"
#include "bus/pvbusmaster_t.h"
#include "bus/transaction_attributes.h"
#include "tests/bus/decoder_fakes.h"

#include <gtest/gtest.h>

#include <ostream>

using bustest::RecordingTarget;
using pv::TransactionAttributes;

namespace {

// Parent for the components under test. Its children's hierarchical names start at "sys", without
// the "top" before the colon.
struct Owner : ke::Component {
    Owner() : ke::Component("top:sys", nullptr) {}
};

// Mask of the three attribute bits that the adapter treats differently. The test sets all of them
// in the input and compares which ones arrive, ignoring the rest of the word.
constexpr uint32_t bits171819 = TransactionAttributes::bitExclusive | TransactionAttributes::bitPerAccess |
                                TransactionAttributes::bit19;

// A decoder with one window onto a recording target; accesses through its
// transaction-style behaviours.
struct AdapterFixture : testing::Test {
    Owner owner;
    // Built from owner, which must therefore be declared first. The constructor hands it over with
    // addOwnedObject, so the fixture has no delete for it.
    pv::BusDecoder* decoder = new pv::BusDecoder(owner.makeChildName("busdecoder"));
    RecordingTarget target;
    AdapterFixture()
    {
        owner.addOwnedObject(decoder);
        // The window moves addresses down by 0x1000: an access to 0x1010 reaches the target as
        // 0x10. An address outside it, such as 0x9000, finds no target.
        decoder->control.mapRange(0x1000, 0x1fff, 0, 0xfff)->connect(target.port);
    }
};

} // namespace

struct AdapterCase {
    const char* behaviour;
    bool withAttributes;
    uint32_t expectedBits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AdapterCase; otherwise failures show the parameter as raw bytes.
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.behaviour << (c.withAttributes ? " with attributes" : " without attributes"); }

// AdapterFixture derives from plain testing::Test, so the parameter support that TEST_P needs is
// mixed in here.
class AdapterBits : public AdapterFixture, public testing::WithParamInterface<AdapterCase> {};

TEST_P(AdapterBits, AccessArrivesAsRequestWithItsAttributeBits)
{
    const AdapterCase& c = GetParam();
    TransactionAttributes attributes;
    // Sets all three bits, also for the plain accesses, so the test sees bits being removed as
    // well as added.
    attributes.attributeWord |= bits171819;
    uint8_t data[8] = {};
    uint8_t statuses[2] = {7, 7};
    pv::AccessBuffer record;
    record.setBeatSize(4);
    record.beatCount = 2;
    record.data = data;
    record.beatStatus = statuses;
    // Null stands for a transaction without attributes; the adapter then has to supply its own.
    const TransactionAttributes* given = c.withAttributes ? &attributes : nullptr;
    const std::string behaviour = c.behaviour;
    pv::Tx_Result result;
    // Picks the behaviour by name. The last branch has no test of its own, so a misspelt name in
    // the table would run as debugWrite.
    if (behaviour == "read")
        result = decoder->bus.read(pv::ReadTransaction(0x1010, &record, given));
    else if (behaviour == "debugRead")
        result = decoder->bus.debugRead(pv::ReadTransaction(0x1010, &record, given));
    else if (behaviour == "write")
        result = decoder->bus.write(pv::WriteTransaction(0x1010, &record, given));
    else
        result = decoder->bus.debugWrite(pv::WriteTransaction(0x1010, &record, given));
    EXPECT_EQ(result.status, 1u);
    // One call for two beats: the record arrives as a single request. The assertion stops here on
    // failure because the recorded fields below mean nothing without a call.
    ASSERT_EQ(target.calls, 1);
    EXPECT_EQ(target.address, 0x10u);
    EXPECT_EQ(target.beats, 2u);
    // bitExclusive passes through, bit19 is dropped, and bitPerAccess follows the behaviour and
    // not the caller: a plain read loses it although it was given, and a debug read gains it even
    // without attributes.
    EXPECT_EQ(target.attributeWord & bits171819, c.expectedBits);
    EXPECT_EQ(record.completedBeats, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, AdapterBits,
    testing::Values(AdapterCase{"read", true, TransactionAttributes::bitExclusive},
                    AdapterCase{"debugRead", true, TransactionAttributes::bitExclusive | TransactionAttributes::bitPerAccess},
                    AdapterCase{"write", true, TransactionAttributes::bitExclusive},
                    AdapterCase{"debugWrite", true, TransactionAttributes::bitExclusive | TransactionAttributes::bitPerAccess},
                    AdapterCase{"read", false, 0},
                    AdapterCase{"debugRead", false, TransactionAttributes::bitPerAccess}));

// The caller must see the record as finished even when the access aborts: the status is 2, yet
// completedBeats reaches the full 3 and the first status entry is changed from its preset 7 to 2.
TEST_F(AdapterFixture, FailedAccessStillCompletesEveryBeat)
{
    uint8_t data[12] = {};
    uint8_t statuses[3] = {7, 7, 7};
    pv::AccessBuffer record;
    record.setBeatSize(4);
    record.beatCount = 3;
    record.data = data;
    record.beatStatus = statuses;
    // Nothing is mapped at 0x9000.
    EXPECT_EQ(decoder->bus.read(pv::ReadTransaction(0x9000, &record, nullptr)).status, 2u);
    EXPECT_EQ(record.completedBeats, 3u);
    EXPECT_EQ(statuses[0], 2);
}

TEST_F(AdapterFixture, InternalMasterIsMadeOnceUnderTheOwner)
{
    pv::AccessBuffer record;
    uint8_t data[4] = {};
    record.setBeatSize(4);
    record.data = data;
    decoder->bus.read(pv::ReadTransaction(0x1000, &record, nullptr));
    // Address 0x1004 lies in the same 4 KiB page as the first read, which is what lets this read
    // reuse the channel.
    decoder->bus.read(pv::ReadTransaction(0x1004, &record, nullptr));
    pv::pvbusmaster_t* master = decoder->legacy.master();
    ASSERT_NE(master->busMasterComponent(), nullptr);
    // The decoder's own name comes first, then the master's instance name, built from the text
    // "busdecoder" and id 0 in the same form as "X[3].pvbusmaster".
    EXPECT_EQ(master->busMasterComponent()->getHierarchicalName(), "busdecoder.busdecoder[0].pvbusmaster");
    // The page's channel is kept: the second read did not pass the decoder again.
    EXPECT_EQ(target.calls, 1);
}

// The instance name is the text, the id in brackets and a fixed suffix. Without an owner it stands
// alone; with one, the owner's name goes in front of it.
TEST(PvBusMaster, InstanceNameAndItsChildNameForm)
{
    pv::pvbusmaster_t alone;
    alone.init(3, "X", nullptr, nullptr);
    EXPECT_EQ(alone.busMasterComponent()->getName(), "X[3].pvbusmaster");
    Owner owner;
    pv::pvbusmaster_t owned;
    owned.init(3, "X", &owner, nullptr);
    // The owner's child name of the text.
    EXPECT_EQ(owned.busMasterComponent()->getHierarchicalName(), "sys.X[3].pvbusmaster");
    EXPECT_NE(owned.generator(), nullptr);
}

TEST(PvBusMaster, LoggerSitsBetweenTheBusMasterAndThePort)
{
    Owner owner;
    pv::pvbusmaster_t port;
    // The true is what sets this port apart from the others in these tests, which leave that
    // argument at its default.
    port.init(0, "cpu", &owner, nullptr, nullptr, nullptr, true, nullptr);
    // The cast gives null both when there is no logger and when the component has another type, so
    // the assertion covers either case.
    auto* logger = dynamic_cast<pv::PVBusLogger*>(port.loggerComponent());
    ASSERT_NE(logger, nullptr);
    ASSERT_NE(port.loggerFeed(), nullptr);
    RecordingTarget target;
    port.connect(target.port);
    TransactionAttributes attributes;
    pv::RequestHead head;
    uint32_t value = 0;
    pv::AccessDescriptor descriptor;
    descriptor.accessSize = 2;
    descriptor.data = &value;
    // The read has to pass through the logger to the target and bring its status back. The target
    // sees the same 0x2004 because nothing on this path remaps addresses.
    EXPECT_EQ(port.read(attributes, head, 0x2004, descriptor).status, 1u);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.address, 0x2004u);
}

// A port on which init was not called answers reads and writes with abort (2), so an access made
// too early gets a status back.
TEST(PvBusMaster, WithoutGeneratorAccessesAbort)
{
    pv::pvbusmaster_t port; // never set up: no generator
    TransactionAttributes attributes;
    pv::RequestHead head;
    pv::AccessDescriptor descriptor;
    EXPECT_EQ(port.read(attributes, head, 0, descriptor).status, 2u);
    EXPECT_EQ(port.write(attributes, head, 0, descriptor).status, 2u);
}

namespace {

// Logs which of the two entry points was used: the plain one stores the id, the debug one 100 plus
// the id, so port 4 gives 4 and 104. The request is not looked at, which lets the test pass null.
struct RecordingSnoop : pv::pvbusmaster_t::snoop_handler_t {
    void cohSnoopRequest(int id, COH::SnoopRequest*) override { ids.push_back(id); }
    void debugCOHSnoopRequest(int id, COH::SnoopRequest*) override { ids.push_back(100 + id); }
    std::vector<int> ids;
};

// Answers each message with a fixed verdict and logs the id of the port that delivered it.
struct Acceptor : pv::pvbusmaster_t::dvm_handler_t {
    explicit Acceptor(bool answer) : accepts(answer) {}
    bool handleDVMMessage(int id, DVM::Message*) override
    {
        ids.push_back(id);
        return accepts;
    }
    bool accepts;
    std::vector<int> ids;
};

} // namespace

TEST(PvBusMaster, SnoopsReachTheHandlerWithThePortId)
{
    // Declared outside the inner scope so that the handler outlives the port that points to it.
    RecordingSnoop snoop;
    {
        pv::pvbusmaster_t port;
        port.init(4, "cpu", nullptr, &snoop);
        port.cohSnoopRequest(nullptr);
        port.debugCOHSnoopRequest(nullptr);
    }
    EXPECT_EQ(snoop.ids, (std::vector<int>{4, 104}));
}

TEST(PvBusMaster, SendDVMMessageNeedsANodeAndSendsOnlyToArcs)
{
    DVM::Sync message;
    pv::pvbusmaster_t plain;
    plain.init(0, "cpu", nullptr, nullptr);
    // The port was set up without a DVM handler and so has no node to send from; the result is
    // false.
    EXPECT_FALSE(plain.sendDVMMessage(&message));
    Acceptor handler(true);
    pv::pvbusmaster_t port;
    port.init(5, "cpu", nullptr, nullptr, &handler);
    port.discoverDVMNodes(); // nothing below: the arc set stays empty
    // True here says that the port has a node, not that somebody received the message: with no
    // arcs there is no receiver.
    EXPECT_TRUE(port.sendDVMMessage(&message));
}

// Sends a message up from a node below the port and expects the handler's verdict back as the
// error response. The port has to be connected before the discovery, which is what fills the arcs
// used for sending.
TEST(PvBusMaster, DVMNodeAnswersItsHandlersVerdict)
{
    DVM::Sync message;
    for (bool accepts : {true, false}) {
        Acceptor handler(accepts);
        pv::pvbusmaster_t port;
        port.init(7, "cpu", nullptr, nullptr, &handler);
        // A node below discovers this port through its arc -1.
        DVMNodeSimpleImpl below("below");
        pv::Bus downstreamSide;
        port.connect(downstreamSide);
        std::vector<bool> arcs;
        pv::discoverUpstreamPorts(below, downstreamSide, 0, arcs);
        // Entry i of arcs stands for port i, so discovery on port 0 gives one true entry. Sending
        // without it would prove nothing, hence the assertion.
        ASSERT_EQ(arcs, std::vector<bool>{true});
        EXPECT_EQ(below.sendDVMMessageUpstream(&message, arcs, nullptr),
                  accepts ? DVM::error_response_ok : DVM::error_response_refused);
        // The handler gets the id given to init, 7, and not the port number 0 used in the
        // discovery. The single entry also shows that the message arrived once.
        EXPECT_EQ(handler.ids, std::vector<int>{7});
    }
}

TEST(DvmPortDiscovery, PortSetAndTraceTextOfAnId)
{
    // The set has one bit per port id: 1 shifted left by 5 is 0x20.
    EXPECT_EQ(pv::dvmPortSet(5), 0x20u);
    EXPECT_EQ(pv::dvmDiscoveryTraceText("Unknown", false, 5, pv::dvmPortSet(5)),
              "Unknown: discovering down-stream ports for port_id '5' and port_set '0x20");
    // The upstream text carries neither the id nor the set, although both are passed.
    EXPECT_EQ(pv::dvmDiscoveryTraceText("Unknown", true, 5, pv::dvmPortSet(5)), "Unknown: discovering up-stream ports");
}

TEST(DvmPortDiscovery, DiscoveryFindsTheNodeBelowWithThePortSet)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl below("below");
    pv::Bus upper, lower;
    // Puts below behind the lower bus under arc id 0xFFFFFFFF; the discovery must report this same
    // id in its record.
    pv::bindDownstreamChildDiscovery(below, lower, 0xFFFFFFFFu);
    upper.connect(lower);
    std::vector<bool> arcs;
    pv::discoverDownstreamPorts(top, upper, 5, arcs);
    // Discovering port 5 grows the vector to six entries and sets the last.
    EXPECT_EQ(arcs, (std::vector<bool>{false, false, false, false, false, true}));
    ASSERT_EQ(top.downstream.records.size(), 1u);
    EXPECT_EQ(top.downstream.records[0].portSet, 0x20u);
    EXPECT_EQ(top.downstream.records[0].arcId, 0xFFFFFFFFu);
    // The path holds the nodes of a discovery in progress, so it has to be empty again once the
    // call returns.
    EXPECT_TRUE(top.downstream.path.empty());
}

TEST(DvmPortDiscovery, DiscoveryTracesOnlyWhileTheNodeIsTraced)
{
    DVMNodeSimpleImpl top("top");
    DVMNodeSimpleImpl below("below");
    pv::Bus upper, lower;
    pv::bindDownstreamChildDiscovery(below, lower, 0xFFFFFFFFu);
    upper.connect(lower);
    std::vector<bool> arcs;
    ke::ComponentTrace trace;
    top.attachTrace(&trace);
    // Attaching a trace is not enough: without a listener the source must record no hit.
    pv::discoverDownstreamPorts(top, upper, 5, arcs); // nobody listens
    EXPECT_EQ(top.traceSource.getHitCount(), 0u);
    // From here on the source has a listener, so the next downstream discovery yields two texts:
    // one at its start and one for the node found. The id 4294967295 is 0xFFFFFFFF in decimal.
    DVMTraceListener listener(top.traceSource);
    pv::discoverDownstreamPorts(top, upper, 5, arcs);
    pv::discoverUpstreamPorts(top, upper, 2, arcs); // unbound: no text
    EXPECT_EQ(listener.texts,
              (std::vector<std::string>{
                  "top: discovering down-stream ports for port_id '5' and port_set '0x20",
                  "top: discovered a downstream node below received via a DVM::DownstreamVisitor with id:4294967295"}));
}

namespace {

// A port whose downstream discovery leads back into the same discovery.
struct Circle {
    Circle() { port.discoverDownstreamChildDVMNodes.bind<&Circle::visit>(this); }
    // Starts the same discovery again with the same node, port and arcs. Nothing here stops the
    // recursion; its end rests on discoverDownstreamPorts noticing the loop.
    void visit(DVM::DownstreamVisitor*) { pv::discoverDownstreamPorts(node, port, 1, arcs); }
    DVMNodeSimpleImpl node{"circle"};
    pv::Bus port;
    std::vector<bool> arcs;
};

} // namespace

TEST(DvmPortDiscovery, LoopIsPrintedOnceAtTheOutermostLevel)
{
    Circle circle;
    testing::internal::CaptureStderr();
    pv::discoverDownstreamPorts(circle.node, circle.port, 1, circle.arcs);
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string head = "Potential infinite loop involving nodes:-\n";
    ASSERT_EQ(printed.compare(0, head.size(), head), 0);
    // Searching from position 1 skips the heading just matched at 0, so a second report printed by
    // an inner level would be found.
    EXPECT_EQ(printed.find(head, 1), std::string::npos);
    // Leaving the loop must unwind each level opened on the way; a node left on the path would
    // make a later discovery look like a loop.
    EXPECT_TRUE(circle.node.downstream.path.empty());
    EXPECT_TRUE(circle.arcs.empty());
}

TEST(DvmPortDiscovery, UnboundBehaviourOpensNoLevel)
{
    DVMNodeSimpleImpl node("n");
    pv::Bus port;
    // Starts with an entry so the test can tell that the discovery clears the vector even when the
    // port has no behaviour bound.
    std::vector<bool> arcs{true};
    pv::discoverUpstreamPorts(node, port, 0, arcs);
    EXPECT_TRUE(arcs.empty());
    EXPECT_TRUE(node.upstream.path.empty());
}
