#include "nerio/instance/nerio_instance_filter.h"

#include "nerio/support/nerio_string_utils.h"
#include "nerio/support/nerio_wildcard_match.h"

#include <cerrno>
#include <cstdlib>

namespace nerio {
namespace r0main {

namespace {

// The whole pattern part as an unsigned number with C base prefixes.
bool readNumber(const std::string& part, uint64_t& value)
{
    if (part.empty() || part[0] == '-' || part[0] == '+' || part[0] == ' ')
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoull(part.c_str(), &end, 0);
    return errno == 0 && end == part.c_str() + part.size();
}

bool isComponent(const InstanceInfo& info) { return startsWith(info.instName, "component."); }

bool isCore(const InstanceInfo& info)
{
    if (!isComponent(info))
        return false;
    auto it = info.properties.find("executesSoftware");
    return it != info.properties.end() && it->second.toBool(false);
}

} // namespace

std::vector<InstanceInfo> filterInstances(const std::vector<InstanceInfo>& list, const std::string& patterns)
{
    std::vector<InstanceInfo> answer;
    std::vector<bool> taken(list.size(), false);
    bool coreSelected = false;
    for (const std::string& raw : splitString(patterns, ',')) {
        const std::string part = trimString(raw);
        uint64_t number = 0;
        const bool isNumber = readNumber(part, number);
        for (size_t i = 0; i < list.size(); ++i) {
            if (taken[i])
                continue;
            const InstanceInfo& info = list[i];
            bool selected = false;
            if (isNumber)
                selected = info.instId == number;
            else if (part == "all")
                selected = true;
            else if (part == "components")
                selected = isComponent(info);
            else if (part == "cores")
                selected = isCore(info);
            else if (part == "core")
                selected = !coreSelected && isCore(info);
            else
                selected = wildcardMatch(part, info.instName);
            if (selected) {
                if (part == "core")
                    coreSelected = true;
                taken[i] = true;
                answer.push_back(info);
            }
        }
    }
    return answer;
}

} // namespace r0main
} // namespace nerio
