#include "framework/component_base_forwarder.h"

namespace ke {

ComponentBaseForwarder::~ComponentBaseForwarder() { delete target_; }

std::string ComponentBaseForwarder::getName() const { return target_->getName(); }
std::string ComponentBaseForwarder::getTypeName() const { return target_->getTypeName(); }
Node* ComponentBaseForwarder::getParent() const { return target_->getParent(); }
void ComponentBaseForwarder::setParent(Node* parent) { target_->setParent(parent); }
std::string ComponentBaseForwarder::getHierarchicalName() const {
    return target_->getHierarchicalName();
}
Port* ComponentBaseForwarder::findPortArrayElement(const std::string& name, int32_t index) {
    return target_->findPortArrayElement(name, index);
}
Port* ComponentBaseForwarder::findPort(const std::string& name) { return target_->findPort(name); }
Port* ComponentBaseForwarder::lookupPortArrayElement(const std::string& name, int32_t index) {
    return target_->lookupPortArrayElement(name, index);
}
Port* ComponentBaseForwarder::lookupPort(const std::string& name) {
    return target_->lookupPort(name);
}

} // namespace ke
