#pragma once
// The description of a hand-written bus component's factory, built from a
// table: its target information and one parameter record per row, ids in
// row order. Texts longer than a record's field are cut to 1023
// characters.

#include "framework/instance_info.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eslapi {
struct TUVOTargetInfo_t;
struct TUVOParameterInfo_t;
} // namespace eslapi

namespace pv {

struct FactoryParameterRow {
    const char* name;
    uint32_t dataType; // eslapi::TUVO_PARAM_BOOL or TUVO_PARAM_INT
    int64_t minimum;
    int64_t maximum;
    int64_t defaultValue;
    const char* description;
};

class FactoryDescription {
public:
    FactoryDescription(const char* name, const char* version, const char* description, const char* classification,
                       const FactoryParameterRow* rows, uint32_t count);
    ~FactoryDescription();
    FactoryDescription(const FactoryDescription&) = delete;
    FactoryDescription& operator=(const FactoryDescription&) = delete;

    // The entry with the empty instance path.
    const ke::InstanceInfo& instanceInfo() const { return info_; }

private:
    std::unique_ptr<eslapi::TUVOTargetInfo_t> target_;
    std::vector<eslapi::TUVOParameterInfo_t> parameters_;
    ke::InstanceInfo info_;
};

} // namespace pv
