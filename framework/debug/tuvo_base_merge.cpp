// Sub-interfaces merged into the debug object's own view: their groups,
// registers and memory spaces follow the object's own, and every query or
// access of a merged item goes to the sub-interface that owns it with the
// numbers translated. The merge runs once, at the first query after the
// register map was marked stale.
#include "framework/debug/tuvo_base.h"

#include "framework/tuvo_text.h"

#include <algorithm>
#include <cstring>

namespace ke {

void TUVOBase::addSubInterface(eslapi::TUVO* subInterface, const std::string& name)
{
    if (subInterface != nullptr)
        subInterfaces[instanceName + "." + name] = subInterface;
}

void TUVOBase::mergeSubInterfaces()
{
    if (!registerMapStale || registerMapBuilt)
        return;
    pcRegisterIndex = 0xFFFFFFFF;
    if (!memorySpaceCountSet) {
        memorySpaceCountSet = true;
        targetFeatures.memorySpaceCount = static_cast<uint32_t>(memorySpaces.size());
    }
    registerMapBuilt = true;

    uint32_t nextSpace = static_cast<uint32_t>(memorySpaces.size());
    uint32_t nextRegister = static_cast<uint32_t>(registerDescriptions.size());
    for (const auto& entry : subInterfaces) {
        if (entry.first == instanceName)
            continue;
        eslapi::TUVO* sub = entry.second;
        eslapi::TUVOTargetFeatures_t features;
        if (sub->TUVOXfaceGetFeatures(&features) != eslapi::TUVO_STATUS_OK)
            continue;
        const std::string dotted = entry.first + ".";
        const std::string prefix = dotted.substr(dotted.find('.') + 1);

        if (features.registerGroupCount != 0) {
            std::vector<eslapi::TUVORegisterGroup_t> groups(features.registerGroupCount);
            uint32_t groupCount = 0;
            if (sub->TUVORegGetGroups(0, features.registerGroupCount, &groupCount, groups.data()) ==
                eslapi::TUVO_STATUS_OK) {
                groupCount = std::min<uint32_t>(groupCount, features.registerGroupCount);
                for (uint32_t i = 0; i < groupCount; ++i) {
                    groupLinks.push_back(Link{prefix, sub, i, 0});
                    ++targetFeatures.registerGroupCount;
                    groupFirstRegister.push_back(nextRegister);
                    const uint32_t registerCount = groups[i].registerCount;
                    if (registerCount == 0)
                        continue;
                    std::vector<eslapi::TUVORegisterInfo_t> infos(registerCount);
                    uint32_t m = 0;
                    sub->TUVORegGetMap(i, 0, registerCount, &m, infos.data());
                    m = std::min(m, registerCount);
                    for (uint32_t j = 0; j < m; ++j)
                        registerLinks.push_back(Link{std::string(), sub, infos[j].regNumber, m - j});
                    nextRegister += m;
                }
            }
        }

        if (features.memorySpaceCount != 0) {
            std::vector<eslapi::TUVOMemorySpaceInfo_t> spaces(features.memorySpaceCount);
            uint32_t m = 0;
            if (sub->TUVOMemGetSpaces(0, features.memorySpaceCount, &m, spaces.data()) == eslapi::TUVO_STATUS_OK) {
                m = std::min(m, features.memorySpaceCount);
                for (uint32_t i = 0; i < m; ++i)
                    memorySpaceLinks.emplace(nextSpace++, Link{prefix, sub, i, m - i});
                targetFeatures.memorySpaceCount += m;
            }
        }
    }

    // The merged groups drop the leading part their prefixes share, up to
    // its last dot.
    std::vector<Link*> merged;
    for (Link& link : groupLinks)
        if (link.childInterface != nullptr)
            merged.push_back(&link);
    if (merged.empty())
        return;
    std::string common = merged.front()->prefix;
    for (const Link* link : merged) {
        std::size_t n = 0;
        while (n < common.size() && n < link->prefix.size() && common[n] == link->prefix[n])
            ++n;
        common.resize(n);
    }
    const std::size_t dot = common.rfind('.');
    const std::size_t cut = dot == std::string::npos ? 0 : dot + 1;
    for (Link* link : merged)
        link->prefix.erase(0, cut);
}

// ---- forwarding to the owning sub-interface ----

uint32_t TUVOBase::mergedGroups(uint32_t startIndex, uint32_t desiredCount, uint32_t copied,
                                eslapi::TUVORegisterGroup_t* groups)
{
    if (!registerMapBuilt)
        return copied;
    while (copied < desiredCount) {
        const uint64_t p = uint64_t(startIndex) + copied;
        if (p >= groupLinks.size() || groupLinks[p].childInterface == nullptr)
            break;
        const Link& link = groupLinks[p];
        uint32_t got = 0;
        link.childInterface->TUVORegGetGroups(link.childIndex, desiredCount - copied, &got, groups + copied);
        got = std::min(got, desiredCount - copied);
        if (got == 0)
            break;
        for (uint32_t k = 0; k < got; ++k) {
            eslapi::TUVORegisterGroup_t& record = groups[copied + k];
            record.groupId = static_cast<uint32_t>(p + k);
            const std::string& prefix = p + k < groupLinks.size() ? groupLinks[p + k].prefix : link.prefix;
            const std::string name = prefix + std::string(record.name, strnlen(record.name, sizeof record.name));
            copyTUVOText(record.name, sizeof record.name, name);
            copyTUVOText(record.description, sizeof record.description, name);
        }
        copied += got;
    }
    return copied;
}

bool TUVOBase::isMergedGroup(uint32_t groupId) const
{
    return registerMapBuilt && groupId < groupLinks.size() && groupLinks[groupId].childInterface != nullptr;
}

eslapi::TUVOReturn_t TUVOBase::mergedMap(uint32_t groupId, uint32_t startIndex, uint32_t desiredCount,
                                         uint32_t* actualCount, eslapi::TUVORegisterInfo_t* registers)
{
    const Link& link = groupLinks[groupId];
    const eslapi::TUVOReturn_t r =
        link.childInterface->TUVORegGetMap(link.childIndex, startIndex, desiredCount, actualCount, registers);
    if (r != eslapi::TUVO_STATUS_OK)
        return r;
    *actualCount = std::min(*actualCount, desiredCount);
    for (uint32_t k = 0; k < *actualCount; ++k)
        registers[k].regNumber = groupFirstRegister[groupId] + startIndex + k;
    return eslapi::TUVO_STATUS_OK;
}

bool TUVOBase::isMergedRegister(uint32_t regNumber) const
{
    return registerMapBuilt && regNumber >= registerDescriptions.size() && regNumber < registerLinks.size() &&
           registerLinks[regNumber].childInterface != nullptr;
}

eslapi::TUVOReturn_t TUVOBase::mergedCompound(uint32_t regNumber, uint32_t startIndex, uint32_t desiredCount,
                                              uint32_t* actualCount, uint32_t* regNumbers)
{
    const Link& link = registerLinks[regNumber];
    const eslapi::TUVOReturn_t r =
        link.childInterface->TUVORegGetCompound(link.childIndex, startIndex, desiredCount, actualCount, regNumbers);
    if (r != eslapi::TUVO_STATUS_OK)
        return r;
    *actualCount = std::min(*actualCount, desiredCount);
    for (uint32_t k = 0; k < *actualCount; ++k)
        regNumbers[k] = regNumbers[k] + regNumber - link.childIndex;
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::mergedRegisterRun(bool write, uint32_t left, eslapi::TUVORegisterValue_t* values,
                                                 uint32_t& done, uint8_t doSideEffects)
{
    const uint32_t first = values[0].regNumber;
    const Link& link = registerLinks[first];
    const uint32_t n = std::min(link.runLength, left);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t number = values[k].regNumber;
        values[k].regNumber = number < registerLinks.size() ? registerLinks[number].childIndex : number;
    }
    done = 0;
    const eslapi::TUVOReturn_t r = write ? link.childInterface->TUVORegWrite(n, values, &done, doSideEffects)
                                         : link.childInterface->TUVORegRead(n, values, &done, doSideEffects);
    for (uint32_t k = 0; k < n; ++k)
        values[k].regNumber = first + k;
    done = std::min(done, n);
    return r;
}

const TUVOBase::Link* TUVOBase::mergedSpace(uint32_t memorySpace) const
{
    if (!registerMapBuilt || memorySpace < memorySpaces.size())
        return nullptr;
    const auto found = memorySpaceLinks.find(memorySpace);
    return found == memorySpaceLinks.end() ? nullptr : &found->second;
}

uint32_t TUVOBase::mergedSpaces(uint32_t startIndex, uint32_t desiredCount, uint32_t copied,
                                eslapi::TUVOMemorySpaceInfo_t* spaces)
{
    while (copied < desiredCount) {
        const Link* link = mergedSpace(static_cast<uint32_t>(uint64_t(startIndex) + copied));
        if (link == nullptr)
            break;
        const uint32_t wanted = std::min(link->runLength, desiredCount - copied);
        uint32_t got = 0;
        if (link->childInterface->TUVOMemGetSpaces(link->childIndex, wanted, &got, spaces + copied) !=
            eslapi::TUVO_STATUS_OK)
            break;
        got = std::min(got, wanted);
        if (got == 0)
            break;
        for (uint32_t k = 0; k < got; ++k) {
            eslapi::TUVOMemorySpaceInfo_t& info = spaces[copied + k];
            info.memSpaceId = startIndex + copied + k;
            const std::string name = link->prefix + std::string(info.name, strnlen(info.name, sizeof info.name));
            copyTUVOText(info.name, sizeof info.name, name);
        }
        copied += got;
    }
    return copied;
}

} // namespace ke
