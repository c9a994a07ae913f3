#pragma once
// Mix-in of every component and forwarder, without data or virtual
// operations; it carries the decision whether a component in an MT domain
// is created directly.

#include <cstdint>
#include <string>

namespace ke {

class ComponentBase;
class ComponentFactory;
class Params;
class SimulationContext;
struct MTDomainConfig;

class MTDomainBase {
public:
    struct InstantiateResult {
        uint8_t domain;           // always 0 here
        ComponentBase* component; // created, or null
        ComponentBase* target;    // the forwarder's target (the same pointer)
    };

    // Creates the component through `factory` when the configuration could
    // not be read, when `domains` is empty, or when the first tool entry
    // named "tool" has "no_wrap" as its first argument; otherwise creates
    // nothing. A "tool" entry without arguments throws std::out_of_range.
    static InstantiateResult instantiateDirect(ComponentFactory* factory,
                                               const MTDomainConfig& config,
                                               const std::string& domains,
                                               const std::string& name,
                                               SimulationContext* context,
                                               const Params& params);
};

} // namespace ke
