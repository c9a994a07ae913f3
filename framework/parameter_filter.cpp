#include "framework/parameter_filter.h"

#include <cstring>

namespace {

// A name field may fill all 1024 characters without a terminating NUL.
std::string fieldText(const char (&field)[1024]) {
    return std::string(field, strnlen(field, sizeof field));
}

bool hasRange(const eslapi::TUVOParameterInfo_t& info) { return info.maxValue >= info.minValue; }

int64_t clampInto(const eslapi::TUVOParameterInfo_t& info, int64_t value) {
    if (value > info.maxValue) return info.maxValue;
    if (value < info.minValue) return info.minValue;
    return value;
}

} // namespace

ParameterFilter::~ParameterFilter() = default;

void ParameterFilter::filterParameterInfos(const eslapi::TUVOParameterInfo_t* infos,
                                           uint32_t count, const std::string& prefix,
                                           std::vector<eslapi::TUVOParameterInfo_t>& out) const {
    if (!infos) return;
    const std::string keyPrefix = prefix.empty() ? std::string() : prefix + ".";
    for (uint32_t i = 0; i < count; ++i) {
        const eslapi::TUVOParameterInfo_t& info = infos[i];
        const auto it = table_.find(keyPrefix + fieldText(info.name));
        if (it == table_.end()) {
            out.push_back(info);
            continue;
        }
        if (it->second.id & kHiddenMask) continue;
        out.push_back(it->second);
        eslapi::TUVOParameterInfo_t& copy = out.back();
        copy.id = info.id;
        const size_t n = strnlen(info.name, sizeof info.name);
        std::memset(copy.name, 0, sizeof copy.name);
        std::memcpy(copy.name, info.name, n);
    }
}

void ParameterFilter::applyFixedValue(ke::Params::Entry entry, const std::string& key) const {
    const auto it = table_.find(key);
    if (it == table_.end()) return;
    if (it->second.dataType == eslapi::TUVO_PARAM_STRING)
        entry = fieldText(it->second.defaultText);
    else
        entry = static_cast<long long>(it->second.defaultValue);
}

void ParameterFilter::clampParameterValue(eslapi::TUVOParameterValue_t& value) const {
    if (value.dataType != eslapi::TUVO_PARAM_INT) return;
    for (const auto& kv : table_) {
        const eslapi::TUVOParameterInfo_t& info = kv.second;
        if ((info.id & kIdMask) != value.id || !hasRange(info)) continue;
        value.integerValue = clampInto(info, value.integerValue);
    }
}

void ParameterFilter::clampParameter(ke::Params::Entry entry, const std::string& key) const {
    const auto it = table_.find(key);
    if (it == table_.end() || it->second.dataType != eslapi::TUVO_PARAM_INT) return;
    int64_t value = static_cast<int64_t>(entry.asUInt64());
    if (hasRange(it->second)) value = clampInto(it->second, value);
    entry = static_cast<long long>(value);
}
