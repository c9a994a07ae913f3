#pragma once
// The multi-threading wrapper of a generated component C: it creates C
// through MTDomainBase::instantiateDirect, forwards every component
// operation to it, and holds a mirror of each of C's ports, the external
// ones connected to C's published ports of the same names (arrays element
// by element). C states the set and the table once, for itself and for
// its wrapper:
//   struct Ports { ... };                        every port, in member order
//   static auto externalPorts(Ports&);           a PortEntry table (std::array)
// Destroying the wrapper destroys the mirrors, then the component.

#include "framework/component_base_forwarder.h"
#include "framework/kelvor/kelvor_component.h"

#include <cstdint>
#include <string>

namespace ke {

class ComponentFactory;
class Params;
class SimulationContext;
struct MTDomainConfig;

// Connects each port of `table` with the component's port of that name: the
// component's port to the mirror for a master port, the mirror to the
// component's port for a slave port.
void connectMirrorPorts(ComponentBase& component, const KelvorComponent::PortEntry* table);
// Throws std::runtime_error naming the instance: a wrapper with no component
// would forward every call to nothing.
[[noreturn]] void refuseWrapperWithoutComponent(const std::string& name);

template <class C>
class MTComponentWrapper : public ComponentBaseForwarder {
public:
    MTComponentWrapper(ComponentFactory* factory, const MTDomainConfig& config, const std::string& domains,
                       const std::string& name, SimulationContext* context, const Params& params)
    {
        const InstantiateResult created = instantiateDirect(factory, config, domains, name, context, params);
        if (created.component == nullptr)
            refuseWrapperWithoutComponent(name);
        domain_ = created.domain;
        setTarget(created.target);
        component_ = dynamic_cast<C*>(created.component);
        connectMirrorPorts(*created.component, C::externalPorts(mirrors_).data());
    }

    typename C::Ports& getMirrors() { return mirrors_; }
    // The wrapped component as its own class; null when the factory made
    // another class.
    C* getComponent() const { return component_; }
    // The multi-threading domain the component was placed in (0: none).
    uint8_t getDomain() const { return domain_; }

private:
    typename C::Ports mirrors_;
    C* component_ = nullptr;
    uint8_t domain_ = 0;
};

} // namespace ke
