#include "nerio/instance/nerio_total_instruction_count.h"

#include "nerio/instance/nerio_instance.h"
#include "nerio/records/instance_info.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"

#include <vector>

namespace nerio {
namespace r0main {

uint64_t getTotalInstructionCount(NerioInstance& caller, uint32_t* counterCount)
{
    NerioCallAdapter& adapter = caller.quietCallAdapter();
    std::vector<InstanceInfo> instances;
    if (adapter.instanceRegistry_getList(instances, std::string(), false) != E_ok)
        return 0;
    uint64_t sum = 0;
    uint32_t count = 0;
    for (const InstanceInfo& instance : instances) {
        std::vector<ResourceInfo> resources;
        if (adapter.resource_getList(instance.instId, resources, NerioCallAdapter::kNone, "Simulation") != E_ok)
            continue;
        for (const ResourceInfo& resource : resources) {
            if (!resource.isTagTrue("isInstructionCounter"))
                continue;
            ResourceReadResult result;
            if (adapter.resource_read(instance.instId, result, resource.rscId) == E_ok && !result.data.empty()) {
                sum += result.data.front();
                ++count;
            }
            break; // only the first counter of an instance
        }
    }
    if (counterCount != nullptr)
        *counterCount = count;
    return sum;
}

} // namespace r0main
} // namespace nerio
