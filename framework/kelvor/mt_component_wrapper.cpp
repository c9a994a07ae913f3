#include "framework/kelvor/mt_component_wrapper.h"

#include "framework/port.h"

#include <stdexcept>
#include <vector>

namespace ke {

void connectMirrorPorts(ComponentBase& component, const KelvorComponent::PortEntry* table)
{
    for (const KelvorComponent::PortEntry* entry = table; entry != nullptr && entry->name != nullptr; ++entry) {
        const int32_t direction = entry->direction == KelvorComponent::MasterPort ? 0 : 1;
        if (entry->count == 0) {
            component.connectNamedPort(direction, entry->name, entry->element(entry->ports, 0));
            continue;
        }
        std::vector<Port*> elements;
        for (uint32_t i = 0; i < entry->count; ++i)
            elements.push_back(entry->element(entry->ports, i));
        component.connectNamedPortArray(direction, entry->name, elements.data(),
                                        static_cast<int32_t>(elements.size()));
    }
}

void refuseWrapperWithoutComponent(const std::string& name)
{
    throw std::runtime_error("MT wrapper of '" + name +
                             "': no component was created for its multi-threading domain, so the wrapper has "
                             "nothing to forward to");
}

} // namespace ke
