#pragma once
// The description a hand-written component type keeps in static storage of
// its own source unit: its target information, its parameter table and the
// instance-information entry referring to both. Built before sc_main,
// read-only afterwards, never freed; factories append the entry by
// reference, so the description must outlive every factory (static storage
// does).
//
// A unit defines its table and its description together, table first, so
// that nothing depends on another unit's statics:
//
//     const eslapi::TUVOParameterInfo_t parameters[] = {
//         {0, "NUM_CH", eslapi::TUVO_PARAM_INT, "Number of device channels", 0, 1, 124, 1, ""},
//     };
//     const ke::StaticDescription description({"MessageHandlingUnitV2", "unreleased", "...", "Peripheral"},
//                                             parameters);

#include <cstddef>
#include <cstdint>

#include "framework/instance_info.h"
#include "framework/tuvo_types.h"

namespace ke {

class BasicComponentFactory;

// Who a component type is; texts are copied into the record (at most 1023
// characters each, a null text stored empty).
struct TargetIdentity {
    const char* name;
    const char* version;
    const char* description;
    const char* classification;
};

class StaticDescription {
public:
    // A type without parameters: count 0 and a null table.
    explicit StaticDescription(const TargetIdentity& identity);
    // The count is the table's length.
    template <std::size_t N>
    StaticDescription(const TargetIdentity& identity, const eslapi::TUVOParameterInfo_t (&table)[N])
        : StaticDescription(identity, table, static_cast<uint32_t>(N))
    {
    }
    StaticDescription(const StaticDescription&) = delete;
    StaticDescription& operator=(const StaticDescription&) = delete;

    const eslapi::TUVOTargetInfo_t& targetInfo() const { return target_; }
    // Instance path empty, final word 0.
    const InstanceInfo& instanceInfo() const { return entry_; }
    // Appends the entry to the factory's list under the empty path; the
    // copy shares the record and the table.
    void publish(BasicComponentFactory& factory) const;

private:
    StaticDescription(const TargetIdentity& identity, const eslapi::TUVOParameterInfo_t* table, uint32_t count);

    eslapi::TUVOTargetInfo_t target_;
    InstanceInfo entry_;
};

} // namespace ke
