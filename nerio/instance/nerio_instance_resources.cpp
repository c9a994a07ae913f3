// Resources and memory spaces of other instances by name: the per-target
// cache, resolution of resource specs, and reads and writes as numbers or
// text.
#include "nerio/instance/nerio_instance.h"

#include "nerio/records/resource_full_names.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"
#include "nerio/support/nerio_string_utils.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <cstdlib>

namespace nerio {
namespace r0main {

namespace {

// Unsigned with C base prefixes; what does not parse reads as 0.
uint64_t parseNumber(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 0); }

[[noreturn]] void fail(NerioErrorCode code, const std::string& message)
{
    throw NerioErrorExceptionString(code, message);
}

} // namespace

CachedInstanceInfo& NerioInstance::getCachedInstanceInfo(uint64_t instId) { return instanceCache[instId]; }

CachedInstanceInfo& NerioInstance::getResourceCache(uint64_t instId)
{
    CachedInstanceInfo& cache = getCachedInstanceInfo(instId);
    if (!cache.resources.empty())
        return cache;
    std::vector<ResourceGroupInfo> groups;
    std::vector<ResourceInfo> resources;
    raisingAdapter.resource_getListOfResourceGroups(instId, groups);
    raisingAdapter.resource_getList(instId, resources, kNone, std::string());
    computeFullNames(resources);
    cache.groups = std::move(groups);
    cache.resources = std::move(resources);
    cache.resourceNameToId.clear();
    cache.resourceIdToIndex.clear();
    cache.resolvedSpecs.clear();
    for (size_t i = 0; i < cache.resources.size(); ++i) {
        const ResourceInfo& resource = cache.resources[i];
        cache.resourceIdToIndex[resource.rscId] = i;
        cache.resourceNameToId[resource.fullName] = resource.rscId;
        for (const auto& tag : resource.tags)
            cache.resourceNameToId["tag:" + tag.first] = resource.rscId;
        cache.resourceNameToId["crn:" + toDecimalString(resource.registerInfo.canonicalRn)] = resource.rscId;
    }
    for (const ResourceGroupInfo& group : cache.groups) {
        for (uint64_t rscId : group.resourceList) {
            auto found = cache.resourceIdToIndex.find(rscId);
            if (found == cache.resourceIdToIndex.end()) {
                log.error("resource_getListOfResourceGroups() returned resourceId %llu which was not returned by "
                          "resource_getList() (group %s) (reading this resource will fail with "
                          "E_unknown_resource_id)\n",
                          static_cast<unsigned long long>(rscId), group.name.c_str());
                continue;
            }
            if (found->second >= cache.resources.size()) {
                log.error("Internal error: resourceIdToIndex[] is inconsistent (it contains an entry for resourceId "
                          "%llu which points to out of range index %llu (group %s)\n",
                          static_cast<unsigned long long>(rscId), static_cast<unsigned long long>(found->second),
                          group.name.c_str());
                continue;
            }
            ResourceInfo& resource = cache.resources[static_cast<size_t>(found->second)];
            cache.resourceNameToId[group.name + "." + resource.fullName] = rscId;
            for (const auto& tag : resource.tags)
                cache.resourceNameToId[group.name + ".tag:" + tag.first] = rscId;
            if (resource.groupName.empty())
                resource.groupName = group.name;
        }
    }
    return cache;
}

const std::vector<ResourceGroupInfo>& NerioInstance::getResourceGroups(uint64_t instId)
{
    return getResourceCache(instId).groups;
}

const std::vector<ResourceInfo>& NerioInstance::getResources(uint64_t instId)
{
    return getResourceCache(instId).resources;
}

uint64_t NerioInstance::getResourceId(uint64_t instId, const std::string& spec)
{
    CachedInstanceInfo& cache = getResourceCache(instId);
    auto resolved = cache.resolvedSpecs.find(spec);
    if (resolved != cache.resolvedSpecs.end())
        return resolved->second;
    auto named = cache.resourceNameToId.find(spec);
    if (named != cache.resourceNameToId.end()) {
        cache.resolvedSpecs[spec] = named->second;
        return named->second;
    }
    if (startsWith(spec, "rscId:"))
        return parseNumber(spec.substr(6));

    // A pattern: every key it matches must name the same resource.
    uint64_t match = kNone;
    for (const auto& key : cache.resourceNameToId) {
        if (!wildcardMatch(spec, key.first))
            continue;
        if (match == kNone) {
            match = key.second;
        } else if (key.second != match) {
            fail(E_unknown_resource_name, "resourceSpec '" + spec + "' matches more than one resource (" +
                                              getResourceInfo(instId, match).getQualifiedName() + " and " +
                                              getResourceInfo(instId, key.second).getQualifiedName() + ")");
        }
    }
    if (match != kNone)
        return match;

    const std::vector<std::string> parts = splitString(spec, '.', 1);
    if (parts.size() == 2 && !parts[0].empty() && !parts[1].empty()) {
        ResourceInfo fetched;
        if (quietAdapter.resource_getResourceInfo(instId, fetched, parts[1], parts[0]) == E_ok) {
            fetched.groupName = parts[0];
            const uint64_t rscId = fetched.rscId;
            cache.resourceIdToIndex[rscId] = cache.resources.size();
            cache.resources.push_back(std::move(fetched));
            cache.resourceNameToId[spec] = rscId;
            cache.resolvedSpecs[spec] = rscId;
            return rscId;
        }
    }
    fail(E_unknown_resource_name, "resourceSpec '" + spec + "' does not match any resource");
}

const ResourceInfo& NerioInstance::getResourceInfo(uint64_t instId, uint64_t rscId)
{
    CachedInstanceInfo& cache = getResourceCache(instId);
    auto found = cache.resourceIdToIndex.find(rscId);
    const uint64_t index = found != cache.resourceIdToIndex.end() ? found->second : kNone;
    if (index < cache.resources.size())
        return cache.resources[static_cast<size_t>(index)];
    fail(E_unknown_resource_id, "unknown resource id " + toDecimalString(rscId));
}

const ResourceInfo& NerioInstance::getResourceInfo(uint64_t instId, const std::string& spec)
{
    return getResourceInfo(instId, getResourceId(instId, spec));
}

CachedInstanceInfo& NerioInstance::getMemorySpaceCache(uint64_t instId)
{
    CachedInstanceInfo& cache = getCachedInstanceInfo(instId);
    if (cache.memorySpaces.empty())
        raisingAdapter.memory_getMemorySpaces(instId, cache.memorySpaces);
    return cache;
}

const std::vector<MemorySpaceInfo>& NerioInstance::getMemorySpaces(uint64_t instId)
{
    return getMemorySpaceCache(instId).memorySpaces;
}

const MemorySpaceInfo& NerioInstance::getMemorySpaceInfo(uint64_t instId, const std::string& name)
{
    const bool byCmn = startsWith(name, "cmn:");
    const bool byId = startsWith(name, "id:");
    const uint64_t cmn = byCmn ? parseNumber(name.substr(4)) : 0;
    const uint64_t id = byId ? parseNumber(name.substr(3)) : 0;
    for (const MemorySpaceInfo& space : getMemorySpaceCache(instId).memorySpaces) {
        if (space.name == name || (byCmn && space.canonicalMsn == cmn) || (byId && space.spaceId == id))
            return space;
    }
    fail(E_unknown_memory_space_id, "unknown memory space '" + name + "'");
}

uint64_t NerioInstance::getMemorySpaceId(uint64_t instId, const std::string& name)
{
    return getMemorySpaceInfo(instId, name).spaceId;
}

const MemorySpaceInfo& NerioInstance::getMemorySpaceInfo(uint64_t instId, uint64_t canonicalMsn)
{
    for (const MemorySpaceInfo& space : getMemorySpaceCache(instId).memorySpaces) {
        if (space.canonicalMsn == canonicalMsn)
            return space;
    }
    fail(E_unknown_memory_space_id,
         "unknown memory space with canonicalMsn 0x" + toHexString(canonicalMsn, 0, false, true));
}

uint64_t NerioInstance::getMemorySpaceId(uint64_t instId, uint64_t canonicalMsn)
{
    return getMemorySpaceInfo(instId, canonicalMsn).spaceId;
}

uint64_t NerioInstance::readResource(uint64_t instId, const std::string& spec)
{
    const uint64_t rscId = getResourceId(instId, spec);
    ResourceReadResult result;
    raisingAdapter.resource_read(instId, result, rscId);
    if (!result.error.empty())
        fail(E_error_reading_resource,
             "resource_read(" + spec + ") succeeded but returned an error result for the read resource");
    if (result.data.empty())
        fail(E_type_mismatch, "not a numeric resource");
    return result.data.front();
}

std::string NerioInstance::readResourceAsString(uint64_t instId, const std::string& spec)
{
    const uint64_t rscId = getResourceId(instId, spec);
    ResourceReadResult result;
    raisingAdapter.resource_read(instId, result, rscId);
    // The error list holds pairs of rscId and code.
    if (result.error.size() >= 2 && result.error[1] != static_cast<uint64_t>(E_approximation))
        return "(error:" + nerioErrorCodeToString(static_cast<NerioErrorCode>(result.error[1])) + ")";
    if (!result.strings.empty())
        return result.strings.front();
    if (result.data.empty()) {
        if (getResourceInfo(instId, rscId).type == "noValue")
            return std::string();
        fail(E_error_reading_resource, "resource_read() did not return any data or error");
    }
    return getResourceInfo(instId, rscId).valueToText(result.data);
}

void NerioInstance::writeResource(uint64_t instId, const std::string& spec, uint64_t value)
{
    const uint64_t rscId = getResourceId(instId, spec);
    std::vector<uint64_t> errors;
    raisingAdapter.resource_write(instId, errors, rscId, value);
    if (!errors.empty())
        fail(E_error_writing_resource,
             "resource_write() succeeded but returned an error result for the written resource");
}

void NerioInstance::writeResourceFromString(uint64_t instId, const std::string& spec, const std::string& text)
{
    const uint64_t rscId = getResourceId(instId, spec);
    const ResourceInfo& resource = getResourceInfo(instId, rscId);
    std::vector<uint64_t> errors;
    if (!resource.isStringResource()) {
        std::vector<uint64_t> data;
        resource.strToNumeric(text, data);
        raisingAdapter.resource_write(instId, errors, rscId, data);
    } else {
        raisingAdapter.resource_write(instId, errors, rscId, text);
    }
    if (!errors.empty())
        fail(E_error_writing_resource,
             "resource_write() succeeded but returned an error result for the written resource");
}

} // namespace r0main
} // namespace nerio
