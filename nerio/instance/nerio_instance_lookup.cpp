// The instance's cache of the registry's list and the look-ups on it.
#include "nerio/instance/nerio_instance.h"

#include "nerio/instance/nerio_instance_filter.h"
#include "nerio/support/nerio_error_exception_string.h"
#include "nerio/support/nerio_number_utils.h"

namespace nerio {
namespace r0main {

const InstanceInfo& NerioInstance::getInstanceInfo(uint64_t instId)
{
    if (knownInstances.empty()) {
        std::vector<InstanceInfo> list;
        raisingAdapter.instanceRegistry_getList(list, std::string(), true);
        std::vector<uint64_t> positions;
        for (size_t i = 0; i < list.size(); ++i) {
            const uint64_t id = list[i].instId;
            // Ids come from the registry; a table indexed by an absurd id
            // would exhaust memory.
            if (id >= (uint64_t(1) << 24))
                continue;
            if (id >= positions.size())
                positions.resize(static_cast<size_t>(id) + 1, kNone);
            positions[static_cast<size_t>(id)] = i;
        }
        knownInstances.swap(list);
        positionById.swap(positions);
    }
    if (instId < positionById.size() && positionById[static_cast<size_t>(instId)] != kNone)
        return knownInstances[static_cast<size_t>(positionById[static_cast<size_t>(instId)])];
    throw NerioErrorExceptionString(E_unknown_instance_id, "Unknown instance id");
}

const std::vector<InstanceInfo>& NerioInstance::getInstanceList()
{
    getInstanceInfo(0);
    return knownInstances;
}

std::vector<InstanceInfo> NerioInstance::findInstances(const std::string& pattern)
{
    getInstanceInfo(0);
    return filterInstancesByPattern(knownInstances, pattern);
}

InstanceInfo NerioInstance::findInstanceInfo(const std::string& pattern)
{
    getInstanceInfo(0);
    std::vector<InstanceInfo> matches = filterInstancesByPattern(knownInstances, pattern);
    if (matches.empty())
        throw NerioErrorExceptionString(E_unknown_instance_name, "No instance matched the pattern '" + pattern + "'");
    if (matches.size() > 1)
        throw NerioErrorExceptionString(E_unknown_instance_name,
                                        "More than one instance matched the pattern '" + pattern + "'");
    return matches.front();
}

uint64_t NerioInstance::findInstanceId(const std::string& pattern) { return findInstanceInfo(pattern).instId; }

std::string NerioInstance::getInstanceName(uint64_t instId)
{
    try {
        return getInstanceInfo(instId).instName;
    } catch (const NerioErrorException&) {
        return instId == 0 ? std::string("framework.GlobalInstance") : "instance." + toDecimalString(instId);
    }
}

void NerioInstance::clearInstanceCache()
{
    knownInstances.clear();
    positionById.clear();
    instanceCache.clear();
}

std::string NerioInstance::cachedInstanceName(uint64_t instId) const
{
    if (instId < positionById.size() && positionById[static_cast<size_t>(instId)] != kNone)
        return knownInstances[static_cast<size_t>(positionById[static_cast<size_t>(instId)])].instName;
    return std::string();
}

} // namespace r0main
} // namespace nerio
