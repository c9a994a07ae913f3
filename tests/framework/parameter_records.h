#pragma once
// Builders of parameter and target descriptions for the framework tests.

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/tuvo_types.h"

namespace testrecords {

inline void copyField(char (&field)[1024], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size() < sizeof field ? text.size() : sizeof field);
}

inline eslapi::TUVOParameterInfo_t param(uint32_t id, const std::string& name, uint32_t type,
                                         int64_t def = 0, int64_t min = 0, int64_t max = -1,
                                         const std::string& defText = "",
                                         const std::string& description = "") {
    eslapi::TUVOParameterInfo_t p;
    p.id = id;
    copyField(p.name, name);
    p.dataType = type;
    copyField(p.description, description);
    p.minValue = min;
    p.maxValue = max;
    p.defaultValue = def;
    copyField(p.defaultText, defText);
    return p;
}

inline eslapi::TUVOTargetInfo_t target(const std::string& name, int32_t parameterCount) {
    eslapi::TUVOTargetInfo_t t;
    copyField(t.name, name);
    t.parameterCount = parameterCount;
    return t;
}

} // namespace testrecords
