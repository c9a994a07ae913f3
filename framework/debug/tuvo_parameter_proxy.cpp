#include "framework/debug/tuvo_parameter_proxy.h"

#include "framework/parameter_filter.h"

#include <algorithm>
#include <vector>

TUVOParameterProxy::TUVOParameterProxy(eslapi::TUVO* target, const ParameterFilter* filter)
    : eslapi::TUVO2Proxy(target), filter(filter)
{
}

TUVOParameterProxy::~TUVOParameterProxy() = default;

eslapi::TUVOReturn_t TUVOParameterProxy::TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount,
                                                           uint32_t* actualCount,
                                                           eslapi::TUVOParameterInfo_t* params)
{
    const eslapi::TUVOReturn_t result = target->TUVOGetParameters(startIndex, desiredCount, actualCount, params);
    if (result != eslapi::TUVO_STATUS_OK)
        return result;
    if (filter == nullptr || filter->empty() || actualCount == nullptr || params == nullptr)
        return eslapi::TUVO_STATUS_OK;
    std::vector<eslapi::TUVOParameterInfo_t> shown;
    filter->filterParameterInfos(params, *actualCount, "", shown);
    // Filtering only leaves out or replaces: never more than the target gave.
    const std::size_t count = std::min<std::size_t>(shown.size(), *actualCount);
    std::copy(shown.begin(), shown.begin() + count, params);
    *actualCount = static_cast<uint32_t>(count);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOParameterProxy::TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                           eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (filter != nullptr && values != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            if (values[i].dataType == eslapi::TUVO_PARAM_INT)
                filter->clampParameterValue(values[i]);
    return target->TUVOSetParameters(count, values, error);
}
