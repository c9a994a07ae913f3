#pragma once
// The four traffic policies of a bus mapper, read from its parameters, the
// report of values it does not accept, and the texts of its DVM dump.

#include "bus/mapper/dvm_node_record.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ke {
class Params;
}

namespace pv {

// handling_t: DVM messages and snoop requests.
enum MapperHandling : uint32_t { handlingError = 0, handlingForward = 1, handlingTerminate = 2, handlingHandle = 3 };
// busmapchanged_handling_t.
enum MapperBusMapChangedHandling : uint32_t {
    busMapChangedError = 0,
    busMapChangedForward = 1,
    busMapChangedUseRemapDecisionGroup = 2,
};

struct MapperPolicies {
    uint32_t dvmFromUpstream = handlingForward;
    uint32_t dvmFromDownstream = handlingForward;
    uint32_t upstreamSnoop = handlingForward;
    uint32_t upstreamBusMapChanged = busMapChangedForward;

    // Reads "handling_of_dvm_messages_from_upstream",
    // "handling_of_dvm_messages_from_downstream",
    // "handling_of_upstream_snoop_requests" and
    // "handling_of_upstream_busmapchanged" (texts compared exactly). A mapper
    // with several slave ports does not accept "forward" for the first
    // three. Answers the report of every value not accepted, empty when
    // all are.
    std::string read(const ke::Params& params, bool severalSlavePorts);
};

// "error", "forward", "terminate", "handle"; "ERROR" out of range.
const char* handlingName(uint32_t handling);
// "error", "forward", "use_remapdecisiongroup"; "ERROR" out of range.
const char* busMapChangedHandlingName(uint32_t handling);

// The text of a handle policy whose control-port handler is unbound
// (empty when nothing is missing): the downstream block, then the upstream.
std::string missingDVMHandlerText(bool downstreamMissing, bool upstreamMissing);

// One collection of the dump: "uninitialised", or a line per record.
void printDVMNodeCollection(std::ostream& out, const std::string& indent, bool initialised,
                            const std::vector<DVMNodeRecord>& records);

} // namespace pv
