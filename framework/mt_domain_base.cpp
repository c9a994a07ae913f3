#include "framework/mt_domain_base.h"

#include <stdexcept>

#include "framework/component_factory.h"
#include "framework/mt_domain_config.h"

namespace ke {

MTDomainBase::InstantiateResult MTDomainBase::instantiateDirect(ComponentFactory* factory,
                                                                const MTDomainConfig& config,
                                                                const std::string& domains,
                                                                const std::string& name,
                                                                SimulationContext* context,
                                                                const Params& params) {
    bool direct = config.error || domains.empty();
    if (!direct) {
        for (const MTDomainConfig::Tool& tool : config.tools) {
            if (tool.name != "tool") continue;
            if (tool.arguments.empty()) throw std::out_of_range("invalid vector subscript");
            direct = tool.arguments[0].text == "no_wrap";
            break;
        }
    }
    if (!direct || !factory) return InstantiateResult{0, nullptr, nullptr};
    ComponentBase* component = factory->instantiate(name, context, params);
    return InstantiateResult{0, component, component};
}

} // namespace ke
