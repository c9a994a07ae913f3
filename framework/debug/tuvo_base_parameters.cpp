// The parameter table of TUVOBase. The component registers it once; the
// queries hand their calls to the component when it implements them on its
// debug protocol, and are not supported otherwise for now.
#include "framework/debug/tuvo_base.h"

namespace ke {

void TUVOBase::registerParameters(const TUVOParameterHooks* hooks, uint32_t hookCount,
                                  const eslapi::TUVOParameterInfo_t* descriptions, uint32_t descriptionCount)
{
    if (hooks != nullptr) {
        const std::size_t first = parameterHooks.size();
        parameterHooks.insert(parameterHooks.end(), hooks, hooks + hookCount);
        // A repeated id takes the later position.
        for (std::size_t i = first; i < parameterHooks.size(); ++i)
            parameterIndex[parameterHooks[i].id] = static_cast<uint32_t>(i);
    }
    if (descriptions != nullptr)
        parameterInfos.insert(parameterInfos.end(), descriptions, descriptions + descriptionCount);
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetParameters(uint32_t startIndex, uint32_t desiredCount, uint32_t* actualCount,
                                                 eslapi::TUVOParameterInfo_t* params)
{
    if (actualCount == nullptr || params == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!tuvoProtocol.GetParameters.isUnbound())
        return tuvoProtocol.GetParameters(startIndex, desiredCount, actualCount, params);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param)
{
    if (name == nullptr || param == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!tuvoProtocol.GetParameterInfo.isUnbound())
        return tuvoProtocol.GetParameterInfo(name, param);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                      eslapi::TUVOParameterValue_t* values)
{
    if (actualCount == nullptr || values == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!tuvoProtocol.GetParameterValues.isUnbound())
        return tuvoProtocol.GetParameterValues(count, actualCount, values);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

eslapi::TUVOReturn_t TUVOBase::TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                 eslapi::TUVOFactoryErrorMessage_t* error)
{
    return ApplyParameterValues(count, values, error);
}

eslapi::TUVOReturn_t TUVOBase::ApplyParameterValues(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                    eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (!tuvoProtocol.SetParameters.isUnbound())
        return tuvoProtocol.SetParameters(count, values, error);
    return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
}

} // namespace ke
