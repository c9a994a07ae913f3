#include "framework/described_parameter.h"

#include <cstring>

#include "framework/component_factory.h"
#include "framework/tuvo_types.h"

namespace ke {

std::string parameterName(const eslapi::TUVOParameterInfo_t& info) {
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}

std::vector<DescribedParameter> describeParameters(ComponentFactory& factory) {
    std::vector<DescribedParameter> result;
    const uint32_t count = factory.getInstanceInfoCount();
    for (uint32_t i = 0; i < count; ++i) {
        const InstanceInfo* entry = factory.getInstanceInfo(i);
        if (!entry || !entry->parameters) continue;
        for (uint32_t p = 0; p < entry->parameterCount; ++p) {
            const eslapi::TUVOParameterInfo_t& info = entry->parameters[p];
            std::string key = entry->instancePath.empty()
                                  ? parameterName(info)
                                  : entry->instancePath + "." + parameterName(info);
            result.push_back(DescribedParameter{std::move(key), entry, &info});
        }
    }
    return result;
}

} // namespace ke
