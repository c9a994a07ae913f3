#include "framework/port_map.h"

#include <iostream>

#include "framework/component_base.h"
#include "framework/null_port.h"
#include "framework/port.h"

namespace ke {

bool PortMap::publish(ComponentBase& owner, const std::string& name, Port* port) {
    if (!port) return false;
    if (ports_.count(name)) {
        std::cout << "publishPeerPort(" << name << ", " << port->getHierarchicalName() << " @"
                  << static_cast<const void*>(port) << ") : a port with that name already exists!"
                  << std::endl;
    } else {
        ports_.emplace(name, port);
    }
    port->setName(name);
    port->setParent(&owner);
    return true;
}

Port* PortMap::lookup(const std::string& name) const {
    const auto it = ports_.find(name);
    return it == ports_.end() ? nullptr : it->second;
}

Port* PortMap::find(const ComponentBase& owner, const std::string& name) const {
    if (Port* port = lookup(name)) return port;
    std::cout << "findPort() failed for '" << name << "' in " << owner.getHierarchicalName()
              << " (" << owner.getTypeName() << ")" << std::endl;
    std::cout << "Published ports are:" << std::endl;
    for (const auto& kv : ports_)
        std::cout << "\t" << kv.first << "\t" << kv.second->getTypeName() << std::endl;
    return &NullPort::get();
}

Port* PortMap::unpublish(const std::string& name) {
    const auto it = ports_.find(name);
    if (it == ports_.end()) return nullptr;
    Port* port = it->second;
    ports_.erase(it);
    return port;
}

bool PortMap::unpublish(const Port* port) {
    for (auto it = ports_.begin(); it != ports_.end(); ++it) {
        if (it->second == port) {
            ports_.erase(it);
            return true;
        }
    }
    return false;
}

void PortMap::unpublishArray(const std::string& name, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) ports_.erase(ComponentBase::elementName(name, i));
}

} // namespace ke
