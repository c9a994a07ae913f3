/*
 * Answers questions about the instance tree by scanning the factory's flat list of instance
 * records, where a dotted path gives each one's place and an empty path means the top component.
 */
#include "vyt/vyt_instance_listing.h"

#include "framework/component_factory.h"
#include "framework/tuvo_types.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace vyt {

namespace {

std::string type_of(const ke::InstanceInfo& entry)
{
    if (entry.targetInfo == nullptr)
        return "?";
    // The name sits in a fixed-size array; the bound stops the read at its end should no
    // terminator be found.
    return std::string(entry.targetInfo->name, strnlen(entry.targetInfo->name, sizeof entry.targetInfo->name));
}

} // namespace

void vyt_list_instances(ke::ComponentFactory& factory, const std::string& top_name, std::ostream& out)
{
    const uint32_t count = factory.getInstanceInfoCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ke::InstanceInfo* entry = factory.getInstanceInfo(i);
        if (entry == nullptr)
            continue;
        const std::string& path = entry->instancePath;
        size_t depth = 0;
        std::string name = top_name;
        if (!path.empty()) {
            // The depth is one more than the number of dots: "a.b.c" has depth 3, so it is printed
            // as "c" after six blanks.
            depth = 1 + static_cast<size_t>(std::count(path.begin(), path.end(), '.'));
            const size_t dot = path.rfind('.');
            name = dot == std::string::npos ? path : path.substr(dot + 1);
        }
        out << std::string(2 * depth, ' ') << name << " (" << type_of(*entry) << ")\n";
    }
    out.flush();
}

bool vyt_has_instance(ke::ComponentFactory& factory, const std::string& path)
{
    return path.empty() || factory.getInstanceInfo(path) != nullptr;
}

bool vyt_takes_application(ke::ComponentFactory& factory, const std::string& path)
{
    // The dot keeps siblings apart: "cpu1." is a prefix of "cpu1.core" but not of "cpu10".
    const std::string below = path + ".";
    const uint32_t count = factory.getInstanceInfoCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ke::InstanceInfo* entry = factory.getInstanceInfo(i);
        if (entry == nullptr || entry->targetInfo == nullptr || entry->targetInfo->executesSoftware == 0)
            continue;
        const std::string& at = entry->instancePath;
        if (path.empty() || at == path || at.compare(0, below.size(), below) == 0)
            return true;
    }
    return false;
}

} // namespace vyt
