// An event source of an instance: its fields and the options its streams
// accept. isHidden and instanceInfo never travel in the object form.
#pragma once

#include "nerio/records/attribute_info.h"
#include "nerio/records/event_source_field_info.h"
#include "nerio/records/instance_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct EventSourceInfo {
    std::string name;
    std::string description;
    std::string format;
    std::vector<EventSourceFieldInfo> fields;
    bool counter = false;
    bool hasSideEffects = false;
    uint64_t evSrcId = 0xFFFFFFFFFFFFFFFFull;
    bool isHidden = false;
    std::map<std::string, AttributeInfo> options;
    InstanceInfo instanceInfo;

    // The first field of that exact name, or null.
    const EventSourceFieldInfo* findField(const std::string& fieldName) const;
    EventSourceFieldInfo* findField(const std::string& fieldName);
    // Appends a field without enumeration elements.
    EventSourceFieldInfo& addField(const std::string& fieldName, const std::string& fieldType, uint64_t fieldSize,
                                   const std::string& fieldDescription);
    // Enters (or replaces) a Boolean option.
    void addBooleanAttribute(const std::string& optionName, const std::string& optionType, bool defaultValue,
                             bool isOptional, const std::string& optionDescription);
};

} // namespace r0main
} // namespace nerio
