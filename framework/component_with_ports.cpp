#include "framework/component_with_ports.h"

#include <algorithm>

#include "framework/runtime_type_name.h"

namespace ke {

ComponentWithPorts::ComponentWithPorts(const std::string& instanceName)
    : NodeImplWithBase<ComponentBase>(instanceName) {}

ComponentWithPorts::~ComponentWithPorts() {
    for (ComponentBase* child : children_) delete child;
}

std::string ComponentWithPorts::getTypeName() const { return runtimeTypeName(typeid(*this)); }

Port* ComponentWithPorts::findPortArrayElement(const std::string& name, int32_t index) {
    return findPort(elementName(name, index));
}

Port* ComponentWithPorts::findPort(const std::string& name) { return ports_.find(*this, name); }

Port* ComponentWithPorts::lookupPortArrayElement(const std::string& name, int32_t index) {
    return lookupPort(elementName(name, index));
}

Port* ComponentWithPorts::lookupPort(const std::string& name) { return ports_.lookup(name); }

void ComponentWithPorts::connectChildControl(ComponentBase*) {}
void ComponentWithPorts::disconnectChildControl(ComponentBase*) {}
void ComponentWithPorts::populateChildrenTUVOMap(TUVOMap&, const std::string&) {}

void ComponentWithPorts::populateTUVOMap(TUVOMap& map, const std::string& prefix) {
    for (const auto& kv : tuvoInterfaces_) map.emplace(prefix + kv.first, kv.second);
    populateChildrenTUVOMap(map, prefix);
}

bool ComponentWithPorts::publishPeerPort(const std::string& name, Port* port) {
    return ports_.publish(*this, name, port);
}
bool ComponentWithPorts::publishMasterPort(const std::string& name, Port* port) {
    return publishPeerPort(name, port);
}
bool ComponentWithPorts::publishSlavePort(const std::string& name, Port* port) {
    return publishPeerPort(name, port);
}
bool ComponentWithPorts::publishPeerPortArrayElement(const std::string& name, Port* port,
                                                     uint32_t index) {
    return publishPeerPort(elementName(name, index), port);
}
bool ComponentWithPorts::publishMasterPortArrayElement(const std::string& name, Port* port,
                                                       uint32_t index) {
    return publishPeerPortArrayElement(name, port, index);
}
bool ComponentWithPorts::publishSlavePortArrayElement(const std::string& name, Port* port,
                                                      uint32_t index) {
    return publishPeerPortArrayElement(name, port, index);
}

Port* ComponentWithPorts::unpublishPort(const std::string& name) { return ports_.unpublish(name); }
bool ComponentWithPorts::unpublishPort(Port* port) { return ports_.unpublish(port); }
void ComponentWithPorts::unpublishPortArray(const std::string& name, uint32_t count) {
    ports_.unpublishArray(name, count);
}

void ComponentWithPorts::addSubcomponent(ComponentBase* child) {
    if (!child) return;
    children_.push_back(child);
    child->setParent(this);
    connectChildControl(child);
}

void ComponentWithPorts::removeSubcomponent(ComponentBase* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    disconnectChildControl(child);
}

std::string ComponentWithPorts::tuvoKey(const std::string& suffix) const {
    return suffix.empty() ? getName() : getName() + "." + suffix;
}

void ComponentWithPorts::addTUVOInterface(const std::string& suffix, eslapi::CAInterface* object) {
    tuvoInterfaces_.emplace(tuvoKey(suffix), object);
}

eslapi::CAInterface* ComponentWithPorts::removeTUVOInterface(const std::string& suffix) {
    const auto it = tuvoInterfaces_.find(tuvoKey(suffix));
    if (it == tuvoInterfaces_.end()) return nullptr;
    eslapi::CAInterface* object = it->second;
    tuvoInterfaces_.erase(it);
    return object;
}

} // namespace ke
