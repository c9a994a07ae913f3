#include "framework/port_listing.h"

#include <cerrno>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "framework/component.h"
#include "framework/component_base.h"
#include "framework/port.h"
#include "framework/text/range_printer.h"
#include "framework/text/string_functions.h"

namespace ke {

namespace {

const unsigned kMaxArrayIndex = 4096;

// The elements of one port array seen so far, all of one protocol.
struct PendingGroup {
    bool active = false;
    std::string base;  // the array name up to and including "["
    std::string protocol;
    std::vector<bool> indices;
};

void writeLine(std::ostream& out, const std::string& name, const std::string& protocol) {
    out << "    " << std::setw(40) << name << " : " << protocol << "\n";
}

void flushGroup(std::ostream& out, PendingGroup& group) {
    if (!group.active) return;
    std::ostringstream text;
    text << group.base;
    const size_t count = group.indices.size();
    RangePrinter printer(text, static_cast<int>(count));
    for (size_t i = count; i-- > 0;) printer.next(group.indices[i]);
    text << "]";
    writeLine(out, text.str(), group.protocol);
    group = PendingGroup();
}

// The index of name "base[N]" when it is an array element: decimal digits
// right after the "[", closed by "]", below the element limit.
bool arrayIndex(const std::string& name, size_t bracket, unsigned& index) {
    size_t i = bracket + 1;
    unsigned long value = 0;
    bool digits = false;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        value = value * 10 + static_cast<unsigned long>(name[i] - '0');
        if (value >= kMaxArrayIndex) return false;
        digits = true;
        ++i;
    }
    if (!digits || i >= name.size() || name[i] != ']') return false;
    index = static_cast<unsigned>(value);
    return true;
}

} // namespace

void dbgPrintPortsOn(ComponentBase& component, std::ostream& out) {
    class master_port_t : public Port {
    public:
        master_port_t() { addBehaviour(Component::internal_t::portMapBehaviourName(), portMap); }
        Component::internal_t::PortMapConnector portMap;
    };

    Port* extra = component.findPort("$extra_control_port");
    master_port_t local;
    local.connect(*extra);

    out << "Ports:-\n";
    if (local.portMap.isUnbound()) {
        out << "    <unable to fetch ports>\n";
        return;
    }
    const PortMap::Map* ports = local.portMap();
    if (!ports) {
        out << "    <no enumerable ports>\n";
        return;
    }

    PendingGroup group;
    for (const auto& kv : *ports) {
        const std::string& name = kv.first;
        const std::string& protocol = kv.second->getProtocolName();
        const size_t bracket = name.find('[');
        if (bracket != std::string::npos && bracket != 0 && bracket + 1 < name.size()) {
            if (group.active && !startsWith(name, group.base)) flushGroup(out, group);
            unsigned index = 0;
            if (arrayIndex(name, bracket, index)) {
                if (!group.active) {
                    group.active = true;
                    group.base = name.substr(0, bracket + 1);
                    group.protocol = protocol;
                }
                if (protocol == group.protocol) {
                    if (group.indices.size() <= index) group.indices.resize(index + 1, false);
                    group.indices[index] = true;
                    continue;
                }
            }
        }
        flushGroup(out, group);
        writeLine(out, name, protocol);
    }
    flushGroup(out, group);
}

} // namespace ke
