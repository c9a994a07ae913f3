#pragma once
// Every generated component as test data: accessor, the class's own port
// table, its MT wrapper, and the external ports as the netlists name them.

#include "framework/component_base.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/mt_domain_config.h"
#include "framework/port.h"

#include <memory>
#include <string>
#include <vector>

namespace ke {
class ComponentFactory;
}

struct ExpectedPort {
    const char* name;
    bool master;
    uint32_t count; // 0: a single port
    const char* protocol;
    bool (*hasClass)(ke::Port*);
};

// A wrapper built around a new component, with its mirror table.
struct WrapperProbe {
    std::unique_ptr<ke::ComponentBase> wrapper;
    ke::ComponentBase* component = nullptr; // as the wrapper's typed view
    uint8_t domain = 0xff;
    std::vector<KelvorComponent::PortEntry> mirrors;
};

struct ComponentCase {
    const char* typeName;
    ke::ComponentFactory* (*getFactory)();
    // The component's external port table (without its end entry).
    std::vector<KelvorComponent::PortEntry> (*portTable)(ke::ComponentBase*);
    WrapperProbe (*makeWrapper)(ke::ComponentFactory*, const ke::MTDomainConfig&, const std::string& domains,
                                const std::string& name);
    std::vector<ExpectedPort> ports;
};

const std::vector<ComponentCase>& componentCases();
// Throws std::out_of_range for an unknown type.
const ComponentCase& componentCase(const std::string& typeName);
