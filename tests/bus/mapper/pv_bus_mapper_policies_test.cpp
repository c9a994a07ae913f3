// The mapper's four traffic policies: the report of texts it does not
// accept, and what forwarding, terminating and handling snoop requests do.

#include "bus/mapper/pv_bus_mapper3to5_factory.h"
#include "bus/mapper/pv_bus_mapper_factory.h"
#include "bus/mapper/pv_bus_modifier_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

using mappertest::Mapper;
using mappertest::ScriptedOwner;

// A fatal message without a handler ends the process after printing it on
// standard output; the child sends that output to a file the test reads.
template <class Make>
std::string fatalReportOf(Make make)
{
    // mkstemp fills in the name in place, so this has to be a writable array. Only the name is
    // needed afterwards, hence the immediate close.
    char path[] = "/tmp/velmora_mapper_reportXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    // The child must end with a failure for this to pass. If make() returns because the mapper
    // accepted the texts, the child flushes and leaves with status 0, which fails the expectation.
    // The flush is needed on that path since _Exit doesn't write out stream buffers.
    EXPECT_DEATH(
        {
            std::ofstream out(path);
            std::cout.rdbuf(out.rdbuf());
            make();
            std::cout.flush();
            std::_Exit(0);
        },
        "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

// The line for 'forward' is kept apart from this block because a mapper with several slave ports
// doesn't offer it. Tests join the two parts only for mappers with one slave port.
const char* const dvmBlock = "Allowed values are:-\n"
                             "    'terminate' -- terminate all DVM messages in the specified direction\n"
                             "    'handle'    -- call the handleUpstreamDVMMessage/handleDownstreamDVMMessage "
                             "behaviours\n"
                             "                   on the PVBusMapper control port.\n";
const char* const dvmForwardLine =
    "    'forward'   -- forward all DVM messages in the specified direction across the PVBusMapper\n";
const char* const snoopBlock = "Allowed values are:-\n"
                               "    'terminate' -- terminate all snoop requests\n";
const char* const snoopForwardLine = "    'forward'   -- forward all snoop requests\n";
// Here 'forward' is part of the block itself, as the bus-map policy can be forwarded whatever the
// number of slave ports.
const char* const busMapChangedBlock =
    "Allowed values are:-\n"
    "    'forward'                  -- forward all busmapchanged events upstream\n"
    "    'use_remapdecisiongroup'   -- breaks the recursion in propagating busmapchanged events upstream in rare\n"
    "                                  topologies with loops and uses a remapdecisiongroup to safely propagate "
    "the\n"
    "                                  event upstream.\n";

TEST(PVBusMapperPoliciesDeathTest, OneRejectedValueIsReportedWithItsAllowedValues)
{
    const std::string printed = fatalReportOf([] {
        ke::Params params;
        // Policy texts are matched exactly, so a capital letter is enough to have a value
        // rejected. The three parameters left out fall back to their defaults and aren't mentioned
        // in the report.
        params["handling_of_upstream_snoop_requests"] = "Forward";
        Mapper<1, 1> mapper(pv::PVBusModifierFactory::create(), params);
    });
    EXPECT_EQ(printed, std::string("FATAL ERROR: Parameter 'handling_of_upstream_snoop_requests' is an unknown "
                                   "value 'Forward'\n") +
                           snoopBlock + snoopForwardLine + "\n");
}

TEST(PVBusMapperPoliciesDeathTest, AllFourRejectedGiveOneMessageInOrder)
{
    const std::string printed = fatalReportOf([] {
        ke::Params params;
        // Each of the four values is unacceptable in its own way, a leading space among them, and
        // no trimming or case folding rescues it. Checking has to go on after the first bad value,
        // or the later ones would be missing from the message.
        params["handling_of_dvm_messages_from_upstream"] = "error";
        params["handling_of_dvm_messages_from_downstream"] = " forward";
        params["handling_of_upstream_snoop_requests"] = "";
        params["handling_of_upstream_busmapchanged"] = "Forward";
        Mapper<1, 64> mapper(pv::PVBusMapperFactory::create(), params);
    });
    // The two DVM parameters are listed together and share one block of allowed values, while the
    // snoop and bus-map parameters are each followed by their own. "FATAL ERROR" appears once, and
    // an empty line closes the message.
    EXPECT_EQ(printed,
              std::string("FATAL ERROR: Parameter 'handling_of_dvm_messages_from_upstream' is an unknown value 'error'\n"
                          "Parameter 'handling_of_dvm_messages_from_downstream' is an unknown value ' forward'\n") +
                  dvmBlock + dvmForwardLine +
                  "Parameter 'handling_of_upstream_snoop_requests' is an unknown value ''\n" + snoopBlock +
                  snoopForwardLine + "Parameter 'handling_of_upstream_busmapchanged' is an unknown value 'Forward'\n" +
                  busMapChangedBlock + "\n");
}

TEST(PVBusMapperPoliciesDeathTest, SeveralSlavePortsTakeNoForwardNotEvenByDefault)
{
    // No parameters are given. The DVM and snoop policies have no usable default with three slave
    // ports, so all three are reported, and their blocks leave out the 'forward' line. The bus-map
    // policy isn't reported, because its default holds here too.
    const std::string printed = fatalReportOf([] { Mapper<3, 5> mapper(pv::PVBusMapper3to5Factory::create()); });
    EXPECT_EQ(printed,
              std::string("FATAL ERROR: Parameter 'handling_of_dvm_messages_from_upstream' is an unknown value ''\n"
                          "Parameter 'handling_of_dvm_messages_from_downstream' is an unknown value ''\n") +
                  dvmBlock + "Parameter 'handling_of_upstream_snoop_requests' is an unknown value ''\n" + snoopBlock +
                  "\n");
}

TEST(PVBusMapperPolicies, AcceptedTextsSendNoMessage)
{
    ke::Params params;
    params["handling_of_dvm_messages_from_upstream"] = "terminate";
    params["handling_of_dvm_messages_from_downstream"] = "handle";
    params["handling_of_upstream_snoop_requests"] = "handle";
    params["handling_of_upstream_busmapchanged"] = "use_remapdecisiongroup";
    // A rejected text would end the test process in this constructor, so reaching the checks
    // already shows that the four texts were accepted.
    Mapper<3, 5> mapper(pv::PVBusMapper3to5Factory::create(), params);
    EXPECT_EQ(mapper->dvm_from_upstream, pv::handlingTerminate);
    EXPECT_EQ(mapper->dvm_from_downstream, pv::handlingHandle);
    EXPECT_EQ(mapper->upstream_snoop_handling, pv::handlingHandle);
    EXPECT_EQ(mapper->upstream_busmapchanged_handling, pv::busMapChangedUseRemapDecisionGroup);
}

// The upstream side of a slave port and the downstream side of a master
// port, for snoop requests travelling up.
struct SnoopEnds {
    // The two ends are connected in opposite ways: above acts as the master of the slave port,
    // while the master port connects to below. Snoop requests are called on below and, if they
    // pass, are recorded at above.
    SnoopEnds(pv::Bus& slavePort, pv::Bus& masterPort)
    {
        above.cohSnoopRequest.bind<&SnoopEnds::snooped>(this);
        above.debugCOHSnoopRequest.bind<&SnoopEnds::debugSnooped>(this);
        above.connect(slavePort);
        masterPort.connect(below);
    }
    void snooped(COH::SnoopRequest* request) { seen.push_back({request, false}); }
    void debugSnooped(COH::SnoopRequest* request) { seen.push_back({request, true}); }
    pv::Bus above;
    pv::Bus below;
    // The flag tells which behaviour received the request: true for the debug form, false for the
    // normal one.
    std::vector<std::pair<COH::SnoopRequest*, bool>> seen;
};

struct SnoopOwner : ScriptedOwner {
    // The handler is bound under each policy that the test runs, so an empty list means that the
    // policy kept the request from the owner, not that nobody was listening.
    SnoopOwner() { port.handleSnoopRequest.bind<&SnoopOwner::handle>(this); }
    void handle(COH::SnoopRequest* request, bool debug) { handled.push_back({request, debug}); }
    std::vector<std::pair<COH::SnoopRequest*, bool>> handled;
};

// An invented address that serves as an identity. The recorders store and compare it but don't
// read a request through it.
COH::SnoopRequest* const snoop = reinterpret_cast<COH::SnoopRequest*>(0x5000);

TEST(PVBusMapperPolicies, SnoopRequestsForwardedStoppedOrHandled)
{
    struct Case {
        const char* text;
        size_t forwarded;
        size_t handled;
    };
    // Two requests are sent per case, one normal and one debug, so the counts are either 2 or 0.
    // At most one of the two columns is nonzero: a handled request isn't forwarded as well.
    const Case cases[] = {{"forward", 2, 0}, {"terminate", 0, 0}, {"handle", 0, 2}};
    for (const Case& c : cases) {
        ke::Params params;
        params["handling_of_upstream_snoop_requests"] = c.text;
        Mapper<1, 64> mapper(pv::PVBusMapperFactory::create(), params);
        SnoopOwner owner;
        owner.attach(mapper->control);
        SnoopEnds ends(mapper.slavePort(), mapper.masterPort(63));
        // The check allows for a policy that leaves the behaviour unbound, where calling it
        // wouldn't be valid. Skipping the call gives the same count of 0 as a request that is
        // dropped, but the nonzero cases still fail if a binding is missing.
        if (!ends.below.cohSnoopRequest.isUnbound())
            ends.below.cohSnoopRequest(snoop);
        if (!ends.below.debugCOHSnoopRequest.isUnbound())
            ends.below.debugCOHSnoopRequest(snoop);
        EXPECT_EQ(ends.seen.size(), c.forwarded) << c.text;
        ASSERT_EQ(owner.handled.size(), c.handled) << c.text;
        if (c.handled == 2) {
            // The order proves that the normal request came first, and the flag that the mapper
            // told the owner which kind it was.
            EXPECT_EQ(owner.handled[0], std::make_pair(snoop, false));
            EXPECT_EQ(owner.handled[1], std::make_pair(snoop, true));
        }

        // Injection goes up through slave port 0 whatever the policy.
        ends.seen.clear();
        // The form without a port uses slave port 0. The other form takes the port before the
        // request, and in both the last argument selects the debug behaviour.
        owner.port.injectSnoopRequest(snoop, true);
        owner.port.injectSnoopRequestOnUpstreamPort(0, snoop, false);
        ASSERT_EQ(ends.seen.size(), 2u) << c.text;
        EXPECT_EQ(ends.seen[0], std::make_pair(snoop, true));
        EXPECT_EQ(ends.seen[1], std::make_pair(snoop, false));
    }
}

TEST(PVBusMapperPolicies, InjectionOnAPortPastTheArrayIsIgnored)
{
    // Three slave ports rule out the default for these policies, so they are set only to get the
    // mapper constructed. They don't affect injection.
    ke::Params params;
    params["handling_of_dvm_messages_from_upstream"] = "terminate";
    params["handling_of_dvm_messages_from_downstream"] = "terminate";
    params["handling_of_upstream_snoop_requests"] = "terminate";
    Mapper<3, 5> mapper(pv::PVBusMapper3to5Factory::create(), params);
    ScriptedOwner owner;
    owner.attach(mapper->control);
    SnoopEnds ends(mapper.slavePort(2), mapper.masterPort(0));
    // Index 3 is the first one past the array. 0xFFFFFFFF is the largest index, which would slip
    // through a signed comparison or one that adds 1 before it compares.
    owner.port.injectSnoopRequestOnUpstreamPort(3, snoop, false);
    owner.port.injectSnoopRequestOnUpstreamPort(0xFFFFFFFF, snoop, false);
    EXPECT_TRUE(ends.seen.empty());
    // The last valid index does deliver, so the silence before it comes from the range check and
    // not from a bench that isn't connected.
    owner.port.injectSnoopRequestOnUpstreamPort(2, snoop, false);
    EXPECT_EQ(ends.seen.size(), 1u);
}

} // namespace
