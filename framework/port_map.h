#pragma once
// The published ports of one component, by name, with the publication and
// lookup rules (and messages) shared by both component bases. The map does
// not own the ports.

#include <cstdint>
#include <map>
#include <string>

namespace ke {

class ComponentBase;
class Port;

class PortMap {
public:
    typedef std::map<std::string, Port*> Map;

    // Enters `port` under `name` unless taken (then a message on standard
    // output and the first port stays); in both cases the port takes the
    // name and `owner` as parent. Answers true.
    bool publish(ComponentBase& owner, const std::string& name, Port* port);
    // The published port or null.
    Port* lookup(const std::string& name) const;
    // The published port, or a listing on standard output and the null port.
    Port* find(const ComponentBase& owner, const std::string& name) const;
    Port* unpublish(const std::string& name);
    bool unpublish(const Port* port);
    void unpublishArray(const std::string& name, uint32_t count);

    const Map& entries() const { return ports_; }

private:
    Map ports_;
};

} // namespace ke
