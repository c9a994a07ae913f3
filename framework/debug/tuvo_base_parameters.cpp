// The parameter table of TUVOBase. The component registers it once; the
// queries hand their calls to the component when it implements them on its
// debug protocol, and answer from the table otherwise. Values are read and
// written through the hooks every time; nothing is cached here.
#include "framework/debug/tuvo_base.h"

#include "framework/tuvo_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
    if (parameterInfos.empty())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    const uint64_t end = std::min<uint64_t>(parameterInfos.size(), uint64_t(startIndex) + desiredCount);
    *actualCount = 0;
    for (uint64_t i = startIndex; i < end; ++i)
        params[(*actualCount)++] = parameterInfos[i];
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetParameterInfo(const char* name, eslapi::TUVOParameterInfo_t* param)
{
    if (name == nullptr || param == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    if (!tuvoProtocol.GetParameterInfo.isUnbound())
        return tuvoProtocol.GetParameterInfo(name, param);
    if (parameterInfos.empty())
        return eslapi::TUVO_STATUS_CMD_NOT_SUPPORTED;
    for (const eslapi::TUVOParameterInfo_t& info : parameterInfos)
        if (std::strcmp(info.name, name) == 0) {
            *param = info;
            return eslapi::TUVO_STATUS_OK;
        }
    return eslapi::TUVO_STATUS_GENERAL_ERROR;
}

eslapi::TUVOReturn_t TUVOBase::TUVOGetParameterValues(uint32_t count, uint32_t* actualCount,
                                                      eslapi::TUVOParameterValue_t* values)
{
    if (actualCount == nullptr || values == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    *actualCount = 0;
    if (!tuvoProtocol.GetParameterValues.isUnbound())
        return tuvoProtocol.GetParameterValues(count, actualCount, values);
    for (uint32_t i = 0; i < count; ++i) {
        eslapi::TUVOParameterValue_t& entry = values[i];
        const auto found = parameterIndex.find(entry.id);
        if (found == parameterIndex.end())
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        const TUVOParameterHooks& hooks = parameterHooks[found->second];
        int32_t result = 0;
        if (entry.dataType == eslapi::TUVO_PARAM_STRING) {
            // A hook the component left null is a parameter of the other kind.
            if (hooks.getString.function == nullptr)
                return eslapi::TUVO_STATUS_GENERAL_ERROR;
            std::string text;
            result = hooks.getString.function(hooks.getString.object, entry.id, &text, &hooks);
            if (result == 0) {
                copyTUVOText(entry.stringValue, sizeof entry.stringValue, text);
                entry.stringValue[sizeof entry.stringValue - 1] = '\0';
            }
        } else if (entry.dataType == eslapi::TUVO_PARAM_BOOL || entry.dataType == eslapi::TUVO_PARAM_INT) {
            if (hooks.getValue.function == nullptr)
                return eslapi::TUVO_STATUS_GENERAL_ERROR;
            int64_t value = 0;
            result = hooks.getValue.function(hooks.getValue.object, entry.id, &value, &hooks);
            if (result == 0)
                entry.integerValue = value;
        } else {
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
        if (result != 0)
            return AccessFuncResultToTuvoStatus(result);
        ++*actualCount;
    }
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBase::TUVOSetParameters(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                 eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (error == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    error->errorCode = 0;
    error->parameterId = 0xFFFFFFFF;
    std::memset(error->message, 0, sizeof error->message);
    error->reported = 0;
    if (count == 0)
        return eslapi::TUVO_STATUS_OK;
    if (values == nullptr) {
        error->errorCode = 11;
        copyTUVOText(error->message, sizeof error->message, "Argument 'params' must not be NULL");
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    }
    const eslapi::TUVOReturn_t result = ApplyParameterValues(count, values, error);
    if (result == eslapi::TUVO_STATUS_OK)
        callbackObj.refresh(8);
    return result;
}

namespace {

const char invalidParameterId[] =
    "Invalid parameter ID %d (note that the parameter IDs reported by TUVOFactory::GetParameters()"
    "                          can not be used for TUVO::TUVOSetParameters(), instead the ones reported by "
    "TUVO::TUVOGetparameters()                          of the same TUVO interface must be used)\n";

} // namespace

eslapi::TUVOReturn_t TUVOBase::ApplyParameterValues(uint32_t count, eslapi::TUVOParameterValue_t* values,
                                                    eslapi::TUVOFactoryErrorMessage_t* error)
{
    if (!tuvoProtocol.SetParameters.isUnbound())
        return tuvoProtocol.SetParameters(count, values, error);
    for (uint32_t i = 0; i < count; ++i) {
        const eslapi::TUVOParameterValue_t& entry = values[i];
        const auto found = parameterIndex.find(entry.id);
        // A hook the component left null counts as an unknown id.
        const TUVOParameterHooks* hooks = found == parameterIndex.end() ? nullptr : &parameterHooks[found->second];
        const bool isText = entry.dataType == eslapi::TUVO_PARAM_STRING;
        const bool isNumber = entry.dataType == eslapi::TUVO_PARAM_BOOL || entry.dataType == eslapi::TUVO_PARAM_INT;
        if (hooks != nullptr && !isText && !isNumber)
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        if (hooks == nullptr || (isText && hooks->setString.function == nullptr) ||
            (isNumber && hooks->setValue.function == nullptr)) {
            if (error != nullptr) {
                error->errorCode = 10;
                // At most 16382 characters, as the record has always held.
                char message[16383];
                std::snprintf(message, sizeof message, invalidParameterId, static_cast<int32_t>(entry.id));
                copyTUVOText(error->message, sizeof error->message, message);
            }
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        }
        int32_t result = 0;
        if (isText) {
            const std::string text(entry.stringValue, strnlen(entry.stringValue, sizeof entry.stringValue));
            result = hooks->setString.function(hooks->setString.object, entry.id, &text, hooks);
        } else {
            const int64_t value = entry.integerValue;
            result = hooks->setValue.function(hooks->setValue.object, entry.id, &value, hooks);
        }
        if (result != 0)
            return AccessFuncResultToTuvoStatus(result);
    }
    return eslapi::TUVO_STATUS_OK;
}

} // namespace ke
