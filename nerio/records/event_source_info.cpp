#include "nerio/records/event_source_info.h"

#include "nerio/records/event_source_field_info.h"
#include "nerio/records/event_stream_info.h"

namespace nerio {
namespace r0main {

const EventSourceFieldInfo* EventSourceInfo::findField(const std::string& fieldName) const
{
    for (const EventSourceFieldInfo& field : fields) {
        if (field.name == fieldName)
            return &field;
    }
    return nullptr;
}

EventSourceFieldInfo* EventSourceInfo::findField(const std::string& fieldName)
{
    for (EventSourceFieldInfo& field : fields) {
        if (field.name == fieldName)
            return &field;
    }
    return nullptr;
}

EventSourceFieldInfo& EventSourceInfo::addField(const std::string& fieldName, const std::string& fieldType,
                                                uint64_t fieldSize, const std::string& fieldDescription)
{
    EventSourceFieldInfo field;
    field.name = fieldName;
    field.type = fieldType;
    field.size = fieldSize;
    field.description = fieldDescription;
    fields.push_back(std::move(field));
    return fields.back();
}

void EventSourceInfo::addBooleanAttribute(const std::string& optionName, const std::string& optionType,
                                          bool defaultValue, bool isOptional, const std::string& optionDescription)
{
    AttributeInfo option;
    option.type = optionType;
    option.description = optionDescription;
    option.optional = isOptional;
    option.defval.setBool(defaultValue);
    options[optionName] = std::move(option);
}

void EventSourceFieldInfo::addEnumElement(uint64_t value, const std::string& symbol, const std::string& description)
{
    EnumElementInfo element;
    element.value.setU64(value);
    element.symbol = symbol;
    element.description = description;
    enums.push_back(std::move(element));
}

EventStreamInfo::EventStreamInfo(uint64_t instId, const std::string& sourceName)
    : sInstId(instId), evSrcName(sourceName)
{
}

} // namespace r0main
} // namespace nerio
