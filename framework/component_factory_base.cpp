#include "framework/component_factory_base.h"

#include <memory>
#include <vector>

#include "framework/tuvo_types.h"
#include "framework/parameter_filter.h"

namespace {

// Blocks made for filtered entries; freed at exit.
struct FilteredCopies {
    std::vector<std::unique_ptr<eslapi::TUVOTargetInfo_t>> targetInfos;
    std::vector<std::unique_ptr<eslapi::TUVOParameterInfo_t[]>> parameterArrays;
};

FilteredCopies& filteredCopies() {
    static FilteredCopies copies;
    return copies;
}

} // namespace

void ComponentFactoryBase::addFilteredChildInstanceInfos(ke::ComponentFactory* child,
                                                         const std::string& childName,
                                                         bool includeRoot,
                                                         const ParameterFilter* filter) {
    if (!child) return;
    if (!filter || filter->empty()) {
        addChildInstanceInfos(child, childName, includeRoot);
        return;
    }
    FilteredCopies& copies = filteredCopies();
    for (uint32_t i = 0; i < child->getInstanceInfoCount(); ++i) {
        const ke::InstanceInfo* entry = child->getInstanceInfo(i);
        if (!entry) continue;
        if (entry->instancePath.empty() && !includeRoot) continue;

        std::vector<eslapi::TUVOParameterInfo_t> filtered;
        filter->filterParameterInfos(entry->parameters, entry->parameterCount,
                                     entry->instancePath, filtered);

        ke::InstanceInfo copy;
        if (entry->targetInfo) {
            std::unique_ptr<eslapi::TUVOTargetInfo_t> info(
                new eslapi::TUVOTargetInfo_t(*entry->targetInfo));
            info->parameterCount = static_cast<int32_t>(filtered.size());
            copy.targetInfo = info.get();
            copies.targetInfos.push_back(std::move(info));
        }
        copy.parameterCount = static_cast<uint32_t>(filtered.size());
        if (!filtered.empty()) {
            std::unique_ptr<eslapi::TUVOParameterInfo_t[]> block(
                new eslapi::TUVOParameterInfo_t[filtered.size()]);
            for (size_t k = 0; k < filtered.size(); ++k) block[k] = filtered[k];
            copy.parameters = block.get();
            copies.parameterArrays.push_back(std::move(block));
        }
        copy.reserved = entry->reserved;
        addInstanceInfo(copy, entry->instancePath.empty()
                                  ? childName
                                  : childName + "." + entry->instancePath);
    }
}
