#include "framework/debug/tuvo_auxiliary_parameter_table.h"

#include "framework/debug/tuvo_base.h"
#include "framework/params.h"

namespace ke {

TUVOAuxiliaryParameterTable::TUVOAuxiliaryParameterTable(TUVOBase& debug, const Params& construction,
                                                         const eslapi::TUVOParameterInfo_t* descriptions,
                                                         uint32_t descriptionCount)
{
    for (uint32_t i = 0; descriptions != nullptr && i < descriptionCount; ++i) {
        const eslapi::TUVOParameterInfo_t& d = descriptions[i];
        TUVOParameterHooks record;
        record.id = d.id;
        record.getValue = {this, &TUVOAuxiliaryParameterTable::getValue};
        record.getString = {this, &TUVOAuxiliaryParameterTable::getString};
        record.setValue = {this, &TUVOAuxiliaryParameterTable::setValue};
        record.setString = {this, &TUVOAuxiliaryParameterTable::setString};
        hooks.push_back(record);
        if (d.dataType == eslapi::TUVO_PARAM_STRING) {
            textValues.emplace(d.id, construction.getString(d.name, d.defaultText));
        } else if (d.dataType == eslapi::TUVO_PARAM_BOOL || d.dataType == eslapi::TUVO_PARAM_INT) {
            int64_t value = d.defaultValue;
            construction[d.name].getInt64(value);
            integerValues.emplace(d.id, value);
        }
    }
    debug.registerParameters(hooks.data(), static_cast<uint32_t>(hooks.size()), descriptions, descriptionCount);
}

int32_t TUVOAuxiliaryParameterTable::getValue(void* object, uint32_t id, int64_t* value, const TUVOParameterHooks*)
{
    const auto& values = static_cast<TUVOAuxiliaryParameterTable*>(object)->integerValues;
    const auto found = values.find(id);
    if (found == values.end())
        return 1;
    *value = found->second;
    return 0;
}

int32_t TUVOAuxiliaryParameterTable::getString(void* object, uint32_t id, std::string* value,
                                               const TUVOParameterHooks*)
{
    const auto& values = static_cast<TUVOAuxiliaryParameterTable*>(object)->textValues;
    const auto found = values.find(id);
    if (found == values.end())
        return 1;
    *value = found->second;
    return 0;
}

int32_t TUVOAuxiliaryParameterTable::setValue(void*, uint32_t, const int64_t*, const TUVOParameterHooks*)
{
    return 3;
}

int32_t TUVOAuxiliaryParameterTable::setString(void*, uint32_t, const std::string*, const TUVOParameterHooks*)
{
    return 3;
}

} // namespace ke
