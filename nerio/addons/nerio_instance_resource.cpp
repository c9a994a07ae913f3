#include "nerio/addons/nerio_instance_resource.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/support/nerio_internal_error.h"
#include "nerio/support/nerio_string_utils.h"

namespace nerio {
namespace r0main {

NerioInstanceResource::NerioInstanceResource(NerioInstance* instance) : log("unattached NerioInstanceResource")
{
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceResource::~NerioInstanceResource() = default;

void NerioInstanceResource::attachTo(NerioInstance* value)
{
    instance = value;
    log.setName(instance->instanceName());
    using Self = NerioInstanceResource;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"resource_getList", &Self::resource_getList},
        {"resource_getListOfResourceGroups", &Self::resource_getListOfResourceGroups},
        {"resource_getResourceInfo", &Self::resource_getResourceInfo},
        {"resource_read", &Self::resource_read},
        {"resource_write", &Self::resource_write},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name), "NerioInstanceResource");
}

uint64_t NerioInstanceResource::beginResourceGroup(const std::string& name, const std::string& description,
                                                   uint64_t firstSubRscId, const std::string& cname)
{
    auto found = groupIndexByName.find(name);
    if (found == groupIndexByName.end()) {
        ResourceGroupInfo group;
        group.name = name;
        group.cname = cname.empty() ? makeIdentifier(name) : cname;
        group.description = description;
        found = groupIndexByName.emplace(name, groups.size()).first;
        groups.push_back(group);
    }
    currentGroup = found->second;
    nextSubRscId = firstSubRscId;
    return firstSubRscId;
}

ResourceEntry& NerioInstanceResource::addResource(const std::string& type, const std::string& name,
                                                  const std::string& description)
{
    if (currentGroup >= groups.size())
        throw NerioInternalError("Please call NerioInstanceResource::beginResourceGroup() before calling addResource(). "
                                 "All resources must be in (at least one) resource group.");
    ResourceEntry entry;
    entry.info.rscId = resources.size();
    entry.info.name = name;
    entry.info.cname = makeIdentifier(name);
    entry.info.description = description;
    entry.info.type = type;
    entry.info.subRscId = nextSubRscId;
    if (nextSubRscId != kNone)
        ++nextSubRscId;
    resources.push_back(entry);
    groups[currentGroup].resourceList.push_back(resources.back().info.rscId);
    return resources.back();
}

ResourceEntry* NerioInstanceResource::getResourceInfo(uint64_t rscId)
{
    return rscId < resources.size() ? &resources[static_cast<size_t>(rscId)] : nullptr;
}

void NerioInstanceResource::setTag(uint64_t rscId, const std::string& tagName)
{
    ResourceEntry* entry = getResourceInfo(rscId);
    if (entry != nullptr)
        entry->info.tags[tagName].setBool(true);
}

} // namespace r0main
} // namespace nerio
