// A generated component's parameters by id: its four accessors, the id of a
// name and the constructor's last step, all over its debug table's rows.
#include "framework/kelvor/kelvor_component.h"

#include "framework/debug_table.h"
#include "host/bool_text.h"

#include <algorithm>
#include <cstdio>

namespace {

// The row of `id` whose kind the accessor serves; id 0 closes the hook
// table and is never a parameter.
const ke::DebugParameterRow* findRow(const ke::DebugTable* table, uint32_t id, bool text)
{
    if (id == 0 || table == nullptr)
        return nullptr;
    for (const ke::DebugParameterRow* row = table->parameters; row != nullptr && row->name != nullptr; ++row)
        if (row->id == id)
            return (row->member.kind == ke::ParameterKind::String) == text ? row : nullptr;
    return nullptr;
}

int32_t undefinedParameter(const ke::DebugTable* table, const char* accessor, uint32_t id)
{
    std::printf("error: Component__%s::%s: undefined parameter id '0x%08x'\n",
                table != nullptr && table->typeName != nullptr ? table->typeName : "", accessor, id);
    return 1;
}

} // namespace

int32_t KelvorComponent::parameter_read_func(uint32_t id, int64_t* value)
{
    if (value == nullptr)
        return 3;
    const ke::DebugParameterRow* row = findRow(debugTable_, id, false);
    if (row == nullptr)
        return undefinedParameter(debugTable_, "parameter_read_func", id);
    void* field = row->member.address(*this);
    switch (row->member.kind) {
    case ke::ParameterKind::Bool:
        *value = *static_cast<bool*>(field) ? 1 : 0;
        break;
    case ke::ParameterKind::U8:
        *value = *static_cast<uint8_t*>(field);
        break;
    case ke::ParameterKind::U16:
        *value = *static_cast<uint16_t*>(field);
        break;
    case ke::ParameterKind::U32:
        *value = *static_cast<uint32_t*>(field);
        break;
    case ke::ParameterKind::S32:
        *value = *static_cast<int32_t*>(field);
        break;
    case ke::ParameterKind::U64:
        *value = static_cast<int64_t>(*static_cast<uint64_t*>(field));
        break;
    case ke::ParameterKind::String:
        break;
    }
    return 0;
}

int32_t KelvorComponent::parameter_write_func(uint32_t id, const int64_t* value)
{
    if (value == nullptr)
        return 3;
    const ke::DebugParameterRow* row = findRow(debugTable_, id, false);
    if (row == nullptr)
        return undefinedParameter(debugTable_, "parameter_write_func", id);
    int64_t v = *value;
    if (row->clampWrites)
        v = std::min(std::max(v, row->minValue), row->maxValue);
    void* field = row->member.address(*this);
    switch (row->member.kind) {
    case ke::ParameterKind::Bool:
        *static_cast<bool*>(field) = v != 0;
        break;
    case ke::ParameterKind::U8:
        *static_cast<uint8_t*>(field) = static_cast<uint8_t>(v);
        break;
    case ke::ParameterKind::U16:
        *static_cast<uint16_t*>(field) = static_cast<uint16_t>(v);
        break;
    case ke::ParameterKind::U32:
        *static_cast<uint32_t*>(field) = static_cast<uint32_t>(v);
        break;
    case ke::ParameterKind::S32:
        *static_cast<int32_t*>(field) = static_cast<int32_t>(v);
        break;
    case ke::ParameterKind::U64:
        *static_cast<uint64_t*>(field) = static_cast<uint64_t>(v);
        break;
    case ke::ParameterKind::String:
        break;
    }
    return 0;
}

int32_t KelvorComponent::parameter_read_string_func(uint32_t id, std::string* value)
{
    if (value == nullptr)
        return 3;
    const ke::DebugParameterRow* row = findRow(debugTable_, id, true);
    if (row == nullptr)
        return undefinedParameter(debugTable_, "parameter_read_string_func", id);
    std::string* field = static_cast<std::string*>(row->member.address(*this));
    if (value != field)
        *value = *field;
    return 0;
}

int32_t KelvorComponent::parameter_write_string_func(uint32_t id, const std::string* value)
{
    if (value == nullptr)
        return 3;
    const ke::DebugParameterRow* row = findRow(debugTable_, id, true);
    if (row == nullptr)
        return undefinedParameter(debugTable_, "parameter_write_string_func", id);
    std::string* field = static_cast<std::string*>(row->member.address(*this));
    if (value != field)
        *field = *value;
    return 0;
}

uint32_t KelvorComponent::parameterIdFromName(const std::string& name) const
{
    if (name.empty())
        return 0xFFFFFFFF;
    for (const ke::DebugParameterRow* row = debugTable_ != nullptr ? debugTable_->parameters : nullptr;
         row != nullptr && row->name != nullptr; ++row)
        if (name == row->name)
            return row->id;
    return 0;
}

void KelvorComponent::applyParameterValues()
{
    for (const eslapi::TUVOParameterInfo_t& d : parameterDescriptions_) {
        const uint32_t id = parameterIdFromName(d.name);
        if (d.dataType == eslapi::TUVO_PARAM_STRING) {
            const std::string text = parameters_.getString(d.name, d.defaultText);
            parameter_write_string_func(id, &text);
        } else if (d.dataType == eslapi::TUVO_PARAM_BOOL) {
            const int64_t value = parameters_.getBoolDefault(d.name, ke::stringToBool(d.defaultText)) ? 1 : 0;
            parameter_write_func(id, &value);
        } else {
            const int64_t value = parameters_.getIntInRange(d.name, d.defaultValue, d.minValue, d.maxValue);
            parameter_write_func(id, &value);
        }
    }
}
