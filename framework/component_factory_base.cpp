#include "framework/component_factory_base.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/tuvo_types.h"
#include "framework/parameter_filter.h"

namespace {

bool sameText(const char* a, const char* b, std::size_t size) { return std::strncmp(a, b, size) == 0; }

bool sameParameterInfo(const eslapi::TUVOParameterInfo_t& a, const eslapi::TUVOParameterInfo_t& b)
{
    return a.id == b.id && a.dataType == b.dataType && a.runTimeFlag == b.runTimeFlag && a.minValue == b.minValue &&
           a.maxValue == b.maxValue && a.defaultValue == b.defaultValue && sameText(a.name, b.name, sizeof a.name) &&
           sameText(a.description, b.description, sizeof a.description) &&
           sameText(a.defaultText, b.defaultText, sizeof a.defaultText);
}

bool sameTargetInfo(const eslapi::TUVOTargetInfo_t& a, const eslapi::TUVOTargetInfo_t& b)
{
    return a.id == b.id && a.parameterCount == b.parameterCount && a.executesSoftware == b.executesSoftware &&
           a.reservedCount1 == b.reservedCount1 && a.reservedCount2 == b.reservedCount2 &&
           a.reservedCount3 == b.reservedCount3 && sameText(a.name, b.name, sizeof a.name) &&
           sameText(a.instanceName, b.instanceName, sizeof a.instanceName) &&
           sameText(a.version, b.version, sizeof a.version) &&
           sameText(a.description, b.description, sizeof a.description) &&
           sameText(a.classification, b.classification, sizeof a.classification) &&
           sameText(a.reservedText1, b.reservedText1, sizeof a.reservedText1) &&
           sameText(a.reservedText2, b.reservedText2, sizeof a.reservedText2);
}

// Blocks made for filtered entries, shared by every factory that makes the
// same entry: parents copy the pointers and outlive the factories that made
// them, and building a tree again reuses the blocks instead of adding more.
// Freed at exit.
class FilteredCopies {
public:
    const eslapi::TUVOTargetInfo_t* targetInfo(const eslapi::TUVOTargetInfo_t& original, int32_t parameterCount)
    {
        eslapi::TUVOTargetInfo_t wanted(original);
        wanted.parameterCount = parameterCount;
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::unique_ptr<eslapi::TUVOTargetInfo_t>>& sameCount = targetInfos_[parameterCount];
        for (const auto& copy : sameCount)
            if (sameTargetInfo(*copy, wanted))
                return copy.get();
        sameCount.emplace_back(new eslapi::TUVOTargetInfo_t(wanted));
        return sameCount.back().get();
    }

    const eslapi::TUVOParameterInfo_t* parameters(const std::vector<eslapi::TUVOParameterInfo_t>& filtered)
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::unique_ptr<eslapi::TUVOParameterInfo_t[]>>& sameSize = parameterArrays_[filtered.size()];
        for (const auto& block : sameSize)
            if (std::equal(filtered.begin(), filtered.end(), block.get(), sameParameterInfo))
                return block.get();
        std::unique_ptr<eslapi::TUVOParameterInfo_t[]> block(new eslapi::TUVOParameterInfo_t[filtered.size()]);
        std::copy(filtered.begin(), filtered.end(), block.get());
        sameSize.push_back(std::move(block));
        return sameSize.back().get();
    }

private:
    std::mutex lock_;
    std::map<int32_t, std::vector<std::unique_ptr<eslapi::TUVOTargetInfo_t>>> targetInfos_;
    std::map<std::size_t, std::vector<std::unique_ptr<eslapi::TUVOParameterInfo_t[]>>> parameterArrays_;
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
        if (entry->targetInfo)
            copy.targetInfo = copies.targetInfo(*entry->targetInfo, static_cast<int32_t>(filtered.size()));
        copy.parameterCount = static_cast<uint32_t>(filtered.size());
        if (!filtered.empty())
            copy.parameters = copies.parameters(filtered);
        copy.reserved = entry->reserved;
        addInstanceInfo(copy, entry->instancePath.empty()
                                  ? childName
                                  : childName + "." + entry->instancePath);
    }
}
