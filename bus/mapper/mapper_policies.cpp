#include "bus/mapper/mapper_policies.h"

#include "bus/dvm/dvm_node.h"
#include "framework/params.h"
#include "framework/text/stream_format_guard.h"

#include <iomanip>

namespace pv {

namespace {

struct PolicyText {
    const char* text;
    uint32_t value;
};

const PolicyText handlingTexts[] = {
    {"forward", handlingForward},
    {"terminate", handlingTerminate},
    {"handle", handlingHandle},
};

const PolicyText busMapChangedTexts[] = {
    {"forward", busMapChangedForward},
    {"use_remapdecisiongroup", busMapChangedUseRemapDecisionGroup},
};

template <size_t K>
uint32_t parse(const std::string& text, const PolicyText (&table)[K])
{
    for (const PolicyText& row : table)
        if (text == row.text)
            return row.value;
    return 0;
}

std::string unknownLine(const char* parameter, const std::string& text)
{
    return std::string("Parameter '") + parameter + "' is an unknown value '" + text + "'\n";
}

} // namespace

std::string MapperPolicies::read(const ke::Params& params, bool severalSlavePorts)
{
    struct Row {
        const char* name;
        uint32_t* field;
        std::string text;
    };
    Row rows[] = {
        {"handling_of_dvm_messages_from_upstream", &dvmFromUpstream, std::string()},
        {"handling_of_dvm_messages_from_downstream", &dvmFromDownstream, std::string()},
        {"handling_of_upstream_snoop_requests", &upstreamSnoop, std::string()},
    };
    for (Row& row : rows) {
        *row.field = handlingForward;
        if (params[row.name].getString(row.text))
            *row.field = parse(row.text, handlingTexts);
    }
    std::string busMapChangedText = "forward";
    params["handling_of_upstream_busmapchanged"].getString(busMapChangedText);
    upstreamBusMapChanged = parse(busMapChangedText, busMapChangedTexts);

    auto rejected = [severalSlavePorts](uint32_t value) {
        return value == handlingError || (severalSlavePorts && value == handlingForward);
    };
    std::string report;
    bool dvmLine = false;
    for (int i = 0; i < 2; ++i)
        if (rejected(*rows[i].field)) {
            report += unknownLine(rows[i].name, rows[i].text);
            dvmLine = true;
        }
    if (dvmLine) {
        report += "Allowed values are:-\n"
                  "    'terminate' -- terminate all DVM messages in the specified direction\n"
                  "    'handle'    -- call the handleUpstreamDVMMessage/handleDownstreamDVMMessage behaviours\n"
                  "                   on the PVBusMapper control port.\n";
        if (!severalSlavePorts)
            report += "    'forward'   -- forward all DVM messages in the specified direction across the PVBusMapper\n";
    }
    if (rejected(upstreamSnoop)) {
        report += unknownLine(rows[2].name, rows[2].text);
        report += "Allowed values are:-\n"
                  "    'terminate' -- terminate all snoop requests\n";
        if (!severalSlavePorts)
            report += "    'forward'   -- forward all snoop requests\n";
    }
    if (upstreamBusMapChanged == busMapChangedError) {
        report += unknownLine("handling_of_upstream_busmapchanged", busMapChangedText);
        report += "Allowed values are:-\n"
                  "    'forward'                  -- forward all busmapchanged events upstream\n"
                  "    'use_remapdecisiongroup'   -- breaks the recursion in propagating busmapchanged events "
                  "upstream in rare\n"
                  "                                  topologies with loops and uses a remapdecisiongroup to safely "
                  "propagate the\n"
                  "                                  event upstream.\n";
    }
    return report;
}

const char* handlingName(uint32_t handling)
{
    static const char* const names[] = {"error", "forward", "terminate", "handle"};
    return handling < 4 ? names[handling] : "ERROR";
}

const char* busMapChangedHandlingName(uint32_t handling)
{
    static const char* const names[] = {"error", "forward", "use_remapdecisiongroup"};
    return handling < 3 ? names[handling] : "ERROR";
}

std::string missingDVMHandlerText(bool downstreamMissing, bool upstreamMissing)
{
    std::string text;
    if (downstreamMissing)
        text += "The parameter handling_of_dvm_messages_from_downstream is set to pass\n"
                "DVM messages from downstream to the control port's method named:-\n"
                "      handleUpstreamDVMMessageFromDownstream\n"
                "however, the method is not bound!\n";
    if (upstreamMissing)
        text += "The parameter handling_of_dvm_messages_from_upstream is set to pass\n"
                "DVM messages from upstream to the control port's method named:-\n"
                "      handleDownstreamDVMMessageFromUpstream\n"
                "however, the method is not bound!\n";
    return text;
}

void printDVMNodeCollection(std::ostream& out, const std::string& indent, bool initialised,
                            const std::vector<DVMNodeRecord>& records)
{
    if (!initialised) {
        out << indent << "uninitialised\n";
        return;
    }
    for (const DVMNodeRecord& record : records) {
        // Decimal numbers whatever the caller's stream state, which is kept.
        const ke::StreamFormatGuard keep(out);
        out.fill(' ');
        out << indent << "port:" << std::dec << std::right << std::setw(3) << record.port << ' ' << "id:"
            << record.id << " arc:" << std::setw(12) << static_cast<const void*>(record.node->getNode())
            << " name:" << record.node->getName() << '\n';
    }
}

} // namespace pv
