// DVM routing through a mapper: rediscovery at reset, the handle-mode
// check, messages handed to the owner and the dump.

#include "bus/dvm/dvm_node.h"
#include "bus/dvm/dvm_node_arc.h"
#include "bus/mapper/pv_bus_mapper256_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

using mappertest::Mapper;
using mappertest::ScriptedOwner;

// A node that only has a name and records the messages sent to it.
class FakeNode : public DVMNode {
public:
    explicit FakeNode(std::string name) : name_(std::move(name)) {}
    DVMNodeArc* getArc(uint32_t id) override
    {
        // Each call makes a new arc, even for an id seen before. The node owns the arcs through
        // unique_ptr, so the raw pointers handed out stay valid when the vector grows and end with
        // the node.
        arcs_.emplace_back(new DVMNodeArc(this, id));
        return arcs_.back().get();
    }
    // Registration answers at once by visiting with the node itself and the same id, so a
    // discovery is complete when the call returns.
    void registerWithDownstreamVisitor(DVM::DownstreamVisitor* visitor, uint32_t id) override { visitor->visit(this, id); }
    void registerWithUpstreamVisitor(DVM::UpstreamVisitor* visitor, uint32_t id) override { visitor->visit(this, id); }
    const std::string& getName() const override { return name_; }
    void reset() override {}
    void print(std::ostream&, const std::string&) override {}
    DVM::error_response_t handleDVMMessageFromDownstream(DVMNode*, uint32_t, DVM::Message*) override
    {
        return DVM::error_response_ok;
    }
    DVM::error_response_t handleDVMMessageFromUpstream(DVMNode*, uint32_t, DVM::Message*) override
    {
        return DVM::error_response_ok;
    }

private:
    std::string name_;
    std::vector<std::unique_ptr<DVMNodeArc>> arcs_;
};

// A peer port of the mapper whose discovery behaviour registers nodes.
struct Registrar {
    // Only downstream discovery is bound here. A test that needs the upstream direction binds up()
    // on the port itself before it connects it.
    Registrar() { below.discoverDownstreamChildDVMNodes.bind<&Registrar::down>(this); }
    void down(DVM::DownstreamVisitor* visitor)
    {
        // Entries are passed on as they stand, duplicates included, so removing repeats is left to
        // the visitor.
        for (const auto& entry : entries)
            visitor->visit(entry.first, entry.second);
    }
    void up(DVM::UpstreamVisitor* visitor)
    {
        for (const auto& entry : entries)
            visitor->visit(entry.first, entry.second);
    }
    pv::Bus below;
    pv::Bus above;
    // Each pair holds a node and its id. The port isn't part of it, because the mapper adds that
    // from the master or slave port that the registrar is connected to.
    std::vector<std::pair<DVMNode*, uint32_t>> entries;
};

struct DVMOwner : ScriptedOwner {
    // Passing false leaves both message behaviours unbound, which is the condition that the reset
    // check looks for under the handle policies.
    DVMOwner(bool withHandlers)
    {
        if (withHandlers) {
            port.handleUpstreamDVMMessageFromDownstream.bind<&DVMOwner::fromDownstream>(this);
            port.handleDownstreamDVMMessageFromUpstream.bind<&DVMOwner::fromUpstream>(this);
        }
    }
    DVM::error_response_t fromDownstream(uint32_t port, void* sender, DVM::Message* message)
    {
        log.push_back({"down", port, sender, message});
        // The two handlers return different values, 5 here and 6 for the other direction, so a
        // test can tell from the result which one ran and that its answer came back unchanged.
        return DVM::error_response_t(5);
    }
    DVM::error_response_t fromUpstream(uint32_t port, void* sender, DVM::Message* message)
    {
        log.push_back({"up", port, sender, message});
        return DVM::error_response_t(6);
    }
    struct Entry {
        std::string from;
        uint32_t port;
        // The sender arrives as an untyped pointer to the DVMNode base. Compare it with a pointer
        // that was first cast to DVMNode*, since the base may lie at another address than the full
        // object.
        void* sender;
        DVM::Message* message;
    };
    std::vector<Entry> log;
};

ke::Params handleBoth()
{
    // The snoop and bus-map policies are left out, so they keep their defaults unless the caller
    // adds them.
    ke::Params params;
    params["handling_of_dvm_messages_from_upstream"] = "handle";
    params["handling_of_dvm_messages_from_downstream"] = "handle";
    return params;
}

TEST(PVBusMapperDVM, RediscoveryRecordsEachNodePortAndIdOnce)
{
    Mapper<1, 64> mapper(pv::PVBusMapperFactory::create(), ke::Params(), nullptr, "top:router");
    DVMOwner owner(false);
    owner.attach(mapper->control);
    FakeNode cache("top.cache"), ram("top.ram");
    Registrar port3, port9;
    // A record is identified by node, port and id together. Of the four downstream entries, the
    // repeated {ram, 7} on port 3 collapses into one, while the same node with id 8, or with id 7
    // on port 9, stays separate. That leaves three records.
    port3.entries = {{&ram, 7}, {&ram, 7}, {&ram, 8}};
    port9.entries = {{&ram, 7}};
    mapper.masterPort(3).connect(port3.below);
    mapper.masterPort(9).connect(port9.below);
    Registrar upstream;
    upstream.entries = {{&cache, 0}};
    upstream.above.discoverUpstreamParentDVMNodes.bind<&Registrar::up>(&upstream);
    upstream.above.connect(mapper.slavePort());

    // Both vectors start with one dummy element. The size check after the failed call shows that
    // they are left untouched, and the counts after success show that old contents are replaced,
    // not appended to.
    std::vector<pv::DVMNodeRecord> up(1), down(1);
    EXPECT_FALSE(owner.port.getDVMNodesCanSendTo(up, down)) << "before the first reset";
    EXPECT_EQ(up.size(), 1u);

    mappertest::MessageSink control(*mapper.component);
    control.port.reset(0); // the control protocol's reset rediscovers
    // Discovery has already run once through the control protocol. If the second run added to the
    // existing records, there would be two upstream and six downstream.
    mapper->reset();       // rebuilt from scratch
    ASSERT_TRUE(owner.port.getDVMNodesCanSendTo(up, down));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].node, &cache);
    EXPECT_EQ(up[0].port, 0u);
    EXPECT_TRUE(up[0].isUpstream);
    EXPECT_EQ(up[0].owner, static_cast<DVMNode*>(mapper.mapper));
    ASSERT_EQ(down.size(), 3u);
    // The records are expected in ascending port order, and within port 3 in the order in which
    // the ids were registered.
    const uint32_t expected[3][2] = {{3, 7}, {3, 8}, {9, 7}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(down[i].node, &ram);
        EXPECT_EQ(down[i].port, expected[i][0]);
        EXPECT_EQ(down[i].id, expected[i][1]);
        EXPECT_FALSE(down[i].isUpstream);
    }
    // The identifier is a void pointer to the mapper's DVMNode base, so the inner cast has to come
    // first to pick that address.
    EXPECT_EQ(owner.port.getMyArcIdentifier(), static_cast<void*>(static_cast<DVMNode*>(mapper.mapper)));
}

TEST(PVBusMapperDVM, ForwardedDiscoveryPassesTheMapper)
{
    // With default parameters both DVM directions are forwarded, so discovery goes across the
    // mapper and doesn't end at it.
    Mapper<1, 1> mapper(pv::PVBusModifierFactory::create());
    FakeNode ram("top.ram");
    Registrar below;
    below.entries = {{&ram, 4}};
    mapper.masterPort().connect(below.below);
    // The node of a master above sees the node below through the mapper.
    struct Collector : DVM::DownstreamVisitor {
        void visit(DVMNode* node, uint32_t id) override { seen.push_back({node, id}); }
        const std::string& getName() const override { return name; }
        std::string name = "top.cpu";
        std::vector<std::pair<DVMNode*, uint32_t>> seen;
    } collector;
    pv::Bus master;
    master.connect(mapper.slavePort());
    // The call below needs a bound behaviour, so the test stops here if connecting to the mapper
    // didn't provide one.
    ASSERT_FALSE(master.discoverDownstreamChildDVMNodes.isUnbound());
    master.discoverDownstreamChildDVMNodes(&collector);
    // The collector gets the far node with its own id 4. The mapper neither puts itself in between
    // nor replaces the id with a port number.
    EXPECT_EQ(collector.seen, (std::vector<std::pair<DVMNode*, uint32_t>>{{&ram, 4}}));
}

TEST(PVBusMapperDVM, HandledMessagesReachTheOwnerWithThePort)
{
    Mapper<1, 64> mapper(pv::PVBusMapperFactory::create(), handleBoth());
    DVMOwner owner(true);
    owner.attach(mapper->control);
    FakeNode cpu("top.cpu"), device("top.device");
    // A node below discovers upstream through master port 63: the mapper
    // registers under that port's id.
    struct Collector : DVM::UpstreamVisitor {
        void visit(DVMNode* node, uint32_t id) override { seen.push_back({node, id}); }
        const std::string& getName() const override { return name; }
        std::string name = "top.device";
        std::vector<std::pair<DVMNode*, uint32_t>> seen;
    } collector;
    pv::Bus slaveSide;
    // Port 63 is the highest of the 64 master ports, so an id cut short or off by one would show
    // up in the checks that follow.
    mapper.masterPort(63).connect(slaveSide);
    slaveSide.discoverUpstreamParentDVMNodes(&collector);
    ASSERT_EQ(collector.seen.size(), 1u);
    // Under the handle policy the mapper presents its own node to the visitor, so messages sent to
    // this pointer enter the mapper as they would from a real neighbour.
    DVMNode* mapperNode = collector.seen[0].first;
    EXPECT_EQ(collector.seen[0].second, 63u);
    // This is a made-up address, used purely as an identity: the owner logs the pointer and the
    // test compares it, but neither reads through it.
    DVM::Message* message = reinterpret_cast<DVM::Message*>(0x77);
    // The id given at registration comes back with the message, and the mapper hands it to the
    // owner as the port: 63 from below, 0 from above.
    EXPECT_EQ(mapperNode->handleDVMMessageFromDownstream(&device, 63, message), 5u);
    EXPECT_EQ(mapperNode->handleDVMMessageFromUpstream(&cpu, 0, message), 6u);
    ASSERT_EQ(owner.log.size(), 2u);
    EXPECT_EQ(owner.log[0].from, "down");
    EXPECT_EQ(owner.log[0].port, 63u);
    EXPECT_EQ(owner.log[0].sender, static_cast<void*>(static_cast<DVMNode*>(&device)));
    EXPECT_EQ(owner.log[0].message, message);
    EXPECT_EQ(owner.log[1].from, "up");
    EXPECT_EQ(owner.log[1].port, 0u);

    mapper->reset(); // both handlers bound: silent
    SUCCEED();
}

// The child's standard error goes to a file that the test reads back.
template <class Run>
std::string stderrOfExit(Run run)
{
    // mkstemp writes the unique name into this array, so it must be a modifiable buffer and not a
    // pointer to a literal. The descriptor is closed at once, because both processes open the file
    // by its path.
    char path[] = "/tmp/velmora_mapper_stderrXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    // The statement runs in a child process, so redirecting std::cerr there leaves the parent
    // alone, and the file is what carries the text across. If run() returns, the child leaves with
    // status 0 and the expectation of status 1 fails. The pattern is empty because the redirected
    // text never reaches the stream that googletest matches.
    EXPECT_EXIT(
        {
            std::ofstream out(path);
            std::cerr.rdbuf(out.rdbuf());
            run();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    // The child has ended by now, so the file is complete. It is read before it is removed.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

// googletest runs suites whose names end in DeathTest before the others, which is why this case
// has a suite of its own.
TEST(PVBusMapperDVMDeathTest, UnboundHandlersEndTheProcessAtReset)
{
    const std::string printed = stderrOfExit([] {
        Mapper<1, 1> mapper(pv::PVBusModifierFactory::create(), handleBoth(), nullptr, "top.board:gate");
        // The owner is attached but has neither handler bound. Attaching is accepted, and the
        // check comes only with the reset.
        DVMOwner owner(false);
        owner.attach(mapper->control);
        mapper->reset();
    });
    // Both missing handlers are reported before the process ends, the one for messages from
    // downstream first. The component name is printed with a dot although it was given as
    // "top:gate" style text with a colon.
    EXPECT_EQ(printed, "top.board.gate: *** ERROR detected on what is bound to the control port.\n"
                       "The parameter handling_of_dvm_messages_from_downstream is set to pass\n"
                       "DVM messages from downstream to the control port's method named:-\n"
                       "      handleUpstreamDVMMessageFromDownstream\n"
                       "however, the method is not bound!\n"
                       "The parameter handling_of_dvm_messages_from_upstream is set to pass\n"
                       "DVM messages from upstream to the control port's method named:-\n"
                       "      handleDownstreamDVMMessageFromUpstream\n"
                       "however, the method is not bound!\n"
                       "\n"
                       "Only option is to exit (ungracefully)!\n");
}

TEST(PVBusMapperDVM, WithoutHandlePoliciesUnboundHandlersAreNotChecked)
{
    // No owner is attached at all, so the handlers are certainly unbound, yet the reset must
    // return normally under the default policies.
    Mapper<1, 1> mapper(pv::PVBusModifierFactory::create());
    mapper->reset();
    SUCCEED();
}

std::string dump(pv::PVBusMapperControl& port, const std::string& indent)
{
    std::ostringstream out;
    port.printDVMNodes(out, indent);
    return out.str();
}

TEST(PVBusMapperDVM, DumpBeforeAnyReset)
{
    Mapper<1, 1> mapper(pv::PVBusModifierFactory::create(), ke::Params(), nullptr, "top:gate");
    ScriptedOwner owner;
    owner.attach(mapper->control);
    // "uninitialised" means that no discovery has run yet. After a reset, a side without nodes
    // prints just its heading, as the next test shows for the upstream side.
    EXPECT_EQ(dump(owner.port, "  "), "top.gate: dvm_from_upstream:forward dvm_from_downstream:forward "
                                      "upstream_snoop_handling:forward upstream_busmapchanged_handling:forward\n"
                                      "  Upstream nodes:-\n"
                                      "      uninitialised\n"
                                      "\n"
                                      "  Downstream nodes:-\n"
                                      "      uninitialised\n");
}

TEST(PVBusMapperDVM, DumpListsTheRecordsWithTheirWidths)
{
    ke::Params params = handleBoth();
    params["handling_of_upstream_snoop_requests"] = "terminate";
    params["handling_of_upstream_busmapchanged"] = "use_remapdecisiongroup";
    Mapper<1, 256> mapper(pv::PVBusMapper256Factory::create(), params, nullptr, "top:router");
    DVMOwner owner(true);
    owner.attach(mapper->control);
    FakeNode ram("top.ram"), rom("top.rom");
    // Ports 5 and 255 show the padding of the port column to three characters, and ids 12 and 3
    // show that ids aren't padded.
    Registrar port5, port255;
    port5.entries = {{&ram, 12}};
    port255.entries = {{&rom, 3}};
    mapper.masterPort(5).connect(port5.below);
    mapper.masterPort(255).connect(port255.below);
    mapper->reset();
    // Node addresses change from run to run and their text depends on the library, so the expected
    // text is built with the same width of 12 instead of being written out.
    std::ostringstream ramArc, romArc;
    ramArc << std::setw(12) << static_cast<const void*>(&ram);
    romArc << std::setw(12) << static_cast<const void*>(&rom);
    std::ostringstream probe;
    // The stream is switched to hex on purpose. If the dump used the caller's setting, port 255
    // would print as ff and id 12 as c. The decimal text below and the flag check at the end show
    // that the dump sets its own format and then puts the old one back.
    probe << std::hex;
    owner.port.printDVMNodes(probe, "  ");
    // Nothing is connected to the slave port, so the upstream list is empty. Because the policies
    // are "handle", the first line also states whether each handler is bound.
    EXPECT_EQ(probe.str(), "top.router: dvm_from_upstream:handle dvm_from_downstream:handle "
                           "upstream_snoop_handling:terminate upstream_busmapchanged_handling:use_remapdecisiongroup "
                           "handleUpstreamDVMMessage:implemented handleDownstreamDVMMessage:implemented\n"
                           "  Upstream nodes:-\n"
                           "\n"
                           "  Downstream nodes:-\n"
                           "      port:  5 id:12 arc:" +
                               ramArc.str() +
                               " name:top.ram\n"
                               "      port:255 id:3 arc:" +
                               romArc.str() + " name:top.rom\n");
    EXPECT_TRUE(probe.flags() & std::ios_base::hex) << "the caller's stream state is kept";
}

} // namespace
