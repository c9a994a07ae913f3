#include "framework/basic_component_factory.h"

#include <utility>

namespace ke {

uint32_t BasicComponentFactory::getInstanceInfoCount() {
    return static_cast<uint32_t>(instanceInfos_.size());
}

const InstanceInfo* BasicComponentFactory::getInstanceInfo(const std::string& instancePath) {
    for (const InstanceInfo& info : instanceInfos_) {
        if (info.instancePath == instancePath) return &info;
    }
    return nullptr;
}

const InstanceInfo* BasicComponentFactory::getInstanceInfo(uint32_t index) {
    // The virtual count comes first so that a lazily built list exists; the
    // list bound is checked too, in case an override counts what it has
    // not built.
    if (index >= getInstanceInfoCount() || index >= instanceInfos_.size()) return nullptr;
    return &instanceInfos_[index];
}

void BasicComponentFactory::addInstanceInfo(const InstanceInfo& entry, std::string instancePath) {
    InstanceInfo copy;
    copy.targetInfo = entry.targetInfo;
    copy.parameterCount = entry.parameterCount;
    copy.parameters = entry.parameters;
    copy.instancePath = std::move(instancePath);
    copy.reserved = entry.reserved;
    instanceInfos_.push_back(std::move(copy));
}

void BasicComponentFactory::addChildInstanceInfos(ComponentFactory* child, std::string childName,
                                                  bool includeRoot) {
    if (!child) return;
    // The count is asked again after every entry, as a lazily described
    // child may only know it once asked.
    for (uint32_t i = 0; i < child->getInstanceInfoCount(); ++i) {
        const InstanceInfo* entry = child->getInstanceInfo(i);
        if (!entry) continue;
        if (!entry->instancePath.empty())
            addInstanceInfo(*entry, childName + "." + entry->instancePath);
        else if (includeRoot)
            addInstanceInfo(*entry, childName);
    }
}

} // namespace ke
