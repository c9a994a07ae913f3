#include "nerio/instance/nerio_instance_filter.h"

#include "nerio/support/nerio_string_utils.h"

namespace nerio {
namespace r0main {

std::vector<InstanceInfo> filterInstancesByPattern(const std::vector<InstanceInfo>& list, const std::string& patterns)
{
    std::vector<InstanceInfo> answer;
    std::vector<bool> taken(list.size(), false);
    // One "core" for the whole call, whichever piece names it.
    bool coreTaken = false;
    for (const std::string& piece : splitString(patterns, ',', 0, true)) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!taken[i] && list[i].matchesPattern(piece, coreTaken)) {
                taken[i] = true;
                answer.push_back(list[i]);
            }
        }
    }
    return answer;
}

} // namespace r0main
} // namespace nerio
