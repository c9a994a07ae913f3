#include "framework/trace/ke_event_field_type.h"

#include "framework/trace/event_source_base.h"

#include <algorithm>

namespace ke {

namespace {

bool valueLess(const KEEventFieldType::EnumElement& element, uint32_t value)
{
    return element.first < value;
}

} // namespace

KEEventFieldType::KEEventFieldType(EventSourceBase* source, uint32_t index, const std::string& name,
                                   const std::string& description, int32_t type, uint16_t size, uint16_t maxSize)
    : source_(source), index_(index), name_(name), description_(description), type_(type), size_(size),
      maxSize_(size != 0 && maxSize == 0 ? size : maxSize)
{
}

KEEventFieldType::KEEventFieldType(EventSourceBase* source, uint32_t index, const std::string& name,
                                   const std::string& description, const KEEventFieldType& templateField)
    : source_(source), index_(index), name_(name), description_(description), type_(templateField.type_),
      size_(templateField.size_), maxSize_(templateField.maxSize_), enumElements_(templateField.enumElements_)
{
}

const char* KEEventFieldType::typeName(int32_t type)
{
    switch (type) {
    case TypeUInt:
    case TypeEnum:
        return "uint";
    case TypeInt:
        return "int";
    case TypeBool:
        return "bool";
    case TypeFloat:
        return "float";
    case TypeString:
        return "string";
    default:
        return "(invalid ZUL field type)";
    }
}

ZUL::v1::TraceSource* KEEventFieldType::getSource() const
{
    return source_;
}

KEEventFieldType::EnumElement KEEventFieldType::getEnumElement(uint32_t position) const
{
    if (position >= enumElements_.size())
        return EnumElement(0, nullptr);
    return enumElements_[position];
}

std::vector<KEEventFieldType::EnumElement>::iterator KEEventFieldType::findValue(uint32_t value)
{
    std::vector<EnumElement>::iterator it =
        std::lower_bound(enumElements_.begin(), enumElements_.end(), value, valueLess);
    return it != enumElements_.end() && it->first == value ? it : enumElements_.end();
}

std::vector<KEEventFieldType::EnumElement>::const_iterator KEEventFieldType::findValue(uint32_t value) const
{
    std::vector<EnumElement>::const_iterator it =
        std::lower_bound(enumElements_.begin(), enumElements_.end(), value, valueLess);
    return it != enumElements_.end() && it->first == value ? it : enumElements_.end();
}

const char* KEEventFieldType::getEnumName(uint32_t value) const
{
    std::vector<EnumElement>::const_iterator it = findValue(value);
    return it != enumElements_.end() ? it->second : nullptr;
}

bool KEEventFieldType::addEnumElement(uint32_t value, const char* name)
{
    std::vector<EnumElement>::iterator it =
        std::lower_bound(enumElements_.begin(), enumElements_.end(), value, valueLess);
    if (it != enumElements_.end() && it->first == value)
        return false;
    enumElements_.insert(it, EnumElement(value, name));
    return true;
}

bool KEEventFieldType::removeEnumElement(uint32_t value)
{
    std::vector<EnumElement>::iterator it = findValue(value);
    if (it == enumElements_.end())
        return false;
    enumElements_.erase(it);
    return true;
}

bool KEEventFieldType::renameEnumElement(uint32_t value, const char* name)
{
    std::vector<EnumElement>::iterator it = findValue(value);
    if (it == enumElements_.end())
        return false;
    it->second = name;
    return true;
}

} // namespace ke
