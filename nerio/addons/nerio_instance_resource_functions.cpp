// The Nerio functions of the resource add-on.
#include "nerio/addons/nerio_instance_resource.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/resource_write_result.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kRscIdKey = makeEncodedKey("rscId");
const NerioU64JsonEncodedKey kRscIdsKey = makeEncodedKey("rscIds");
const NerioU64JsonEncodedKey kGroupKey = makeEncodedKey("group");
const NerioU64JsonEncodedKey kNameKey = makeEncodedKey("name");
const NerioU64JsonEncodedKey kDataKey = makeEncodedKey("data");
const NerioU64JsonEncodedKey kStringsKey = makeEncodedKey("strings");

[[noreturn]] void unknownGroup() { throw NerioErrorExceptionString(E_unknown_resource_group, "Unknown resource group."); }

} // namespace

ResourceEntry& NerioInstanceResource::entryOf(uint64_t rscId)
{
    ResourceEntry* entry = getResourceInfo(rscId);
    if (entry == nullptr)
        throw NerioErrorExceptionString(E_unknown_resource_id, "Unknown resource id.");
    return *entry;
}

const ResourceGroupInfo* NerioInstanceResource::findGroup(const std::string& name) const
{
    auto found = groupIndexByName.find(name);
    return found == groupIndexByName.end() ? nullptr : &groups[found->second];
}

void NerioInstanceResource::resource_getList(NerioReceivedRequest& request)
{
    uint64_t rscId = kNone;
    std::string groupName;
    const bool byId = request.getOptionalArg(kRscIdKey, rscId);
    const bool byGroup = request.getOptionalArg(kGroupKey, groupName);
    if (byId)
        entryOf(rscId);
    const ResourceGroupInfo* group = nullptr;
    if (byGroup && (group = findGroup(groupName)) == nullptr)
        unknownGroup();
    std::vector<ResourceInfo> list;
    auto consider = [&](const ResourceEntry& entry) {
        if (!entry.info.isHidden && (!byId || entry.info.rscId == rscId))
            list.push_back(entry.info);
    };
    if (group != nullptr) {
        for (uint64_t id : group->resourceList)
            consider(resources[static_cast<size_t>(id)]);
    } else {
        for (const ResourceEntry& entry : resources)
            consider(entry);
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeResourceInfoArray(list);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceResource::resource_getListOfResourceGroups(NerioReceivedRequest& request)
{
    std::vector<ResourceGroupInfo> list = groups;
    for (ResourceGroupInfo& group : list) {
        std::vector<uint64_t> shown;
        for (uint64_t id : group.resourceList) {
            if (!resources[static_cast<size_t>(id)].info.isHidden)
                shown.push_back(id);
        }
        group.resourceList.swap(shown);
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeResourceGroupInfoArray(list);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceResource::resource_getResourceInfo(NerioReceivedRequest& request)
{
    const std::string name = request.getStringArg(kNameKey);
    const ResourceGroupInfo* group = findGroup(request.getStringArg(kGroupKey));
    if (group == nullptr)
        unknownGroup();
    const ResourceInfo* match = nullptr;
    for (uint64_t id : group->resourceList) {
        const ResourceInfo& info = resources[static_cast<size_t>(id)].info;
        if (info.name == name)
            match = &info;
    }
    if (match == nullptr)
        throw NerioErrorExceptionString(E_unknown_resource_name, "Unknown resource name.");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeResourceInfo(*match);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceResource::readInto(const ResourceEntry& entry, ResourceReadResult& result)
{
    const size_t dataBefore = result.data.size();
    const size_t stringsBefore = result.strings.size();
    const size_t undefinedBefore = result.undefinedBits.size();
    const bool isString = entry.info.isStringResource();
    const NerioErrorCode code = entry.readDelegate(entry.info, result);
    if (code != E_ok) {
        result.error.push_back(entry.info.rscId);
        result.error.push_back(static_cast<uint32_t>(code));
        if (isString)
            result.strings.resize(stringsBefore);
        else
            result.data.resize(dataBefore);
        result.undefinedBits.resize(undefinedBefore);
    }
    if (isString) {
        result.strings.resize(stringsBefore + 1);
        return;
    }
    const size_t end = dataBefore + static_cast<size_t>(entry.info.wordCount());
    result.data.resize(end, 0);
    std::vector<uint64_t>& undefined = result.undefinedBits;
    if (!undefined.empty() && undefined.size() != end) {
        if (undefinedBefore == 0)
            undefined.insert(undefined.begin(), dataBefore, 0);
        undefined.resize(end, 0);
    }
}

void NerioInstanceResource::resource_read(NerioReceivedRequest& request)
{
    std::vector<uint64_t> rscIds;
    request.getArg(kRscIdsKey, rscIds);
    ResourceReadResult result;
    for (uint64_t rscId : rscIds)
        readInto(entryOf(rscId), result);
    NerioU64JsonWriter& out = request.beginResult();
    out.writeResourceReadResult(result);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceResource::resource_write(NerioReceivedRequest& request)
{
    std::vector<uint64_t> rscIds;
    std::vector<uint64_t> data;
    std::vector<std::string> strings;
    request.getArg(kRscIdsKey, rscIds);
    request.getArg(kDataKey, data);
    request.getOptionalArg(kStringsKey, strings);
    size_t dataPosition = 0;
    size_t stringPosition = 0;
    ResourceWriteResult result;
    for (uint64_t rscId : rscIds) {
        const ResourceEntry& entry = entryOf(rscId);
        const uint64_t words = entry.info.wordCount();
        ResourceWriteValue value;
        if (entry.info.isStringResource()) {
            if (stringPosition >= strings.size())
                throw NerioErrorExceptionString(E_data_size_error, "Not enough strings for specified resources.");
            value.str = strings[stringPosition].c_str();
        } else if (entry.info.type != "noValue") {
            if (dataPosition > data.size() || words > data.size() - dataPosition)
                throw NerioErrorExceptionString(E_data_size_error, "Not enough data for specified resources.");
            value.data = data.data() + dataPosition;
        }
        const NerioErrorCode code = entry.writeDelegate(entry.info, value);
        if (code != E_ok) {
            result.error.push_back(rscId);
            result.error.push_back(static_cast<uint32_t>(code));
        }
        if (entry.info.isStringResource())
            ++stringPosition;
        else
            dataPosition = words > SIZE_MAX - dataPosition ? SIZE_MAX : dataPosition + static_cast<size_t>(words);
    }
    NerioU64JsonWriter& out = request.beginResult();
    out.writeResourceWriteResult(result);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
