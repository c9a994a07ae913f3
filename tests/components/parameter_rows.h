#pragma once
// One golden row of a parameter table and the check of a published entry
// against a table of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/instance_info.h"
#include "framework/tuvo_types.h"

// The type column's values, short so that a golden table reads as one.
constexpr uint32_t T = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t B = eslapi::TUVO_PARAM_BOOL;
constexpr uint32_t I = eslapi::TUVO_PARAM_INT;

struct GoldenRow {
    uint32_t id;
    const char* name;
    uint32_t type;
    int64_t minimum;
    int64_t maximum;
    int64_t defaultValue;
    const char* defaultText;
    // Null: the description is checked elsewhere.
    const char* description;
};

inline void expectRows(const ke::InstanceInfo& entry, const std::vector<GoldenRow>& golden)
{
    ASSERT_EQ(golden.size(), entry.parameterCount);
    ASSERT_EQ(static_cast<int32_t>(golden.size()), entry.targetInfo->parameterCount);
    for (size_t i = 0; i < golden.size(); ++i) {
        const eslapi::TUVOParameterInfo_t& row = entry.parameters[i];
        const GoldenRow& g = golden[i];
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.id, row.id);
        EXPECT_STREQ(g.name, row.name);
        EXPECT_EQ(g.type, row.dataType);
        EXPECT_EQ(g.minimum, row.minValue);
        EXPECT_EQ(g.maximum, row.maxValue);
        EXPECT_EQ(g.defaultValue, row.defaultValue);
        EXPECT_STREQ(g.defaultText, row.defaultText);
        EXPECT_EQ(0u, row.runTimeFlag);
        if (g.description != nullptr) {
            EXPECT_EQ(std::string(g.description), std::string(row.description));
        }
    }
}

// The row named `name` of the entry, or null.
inline const eslapi::TUVOParameterInfo_t* findRow(const ke::InstanceInfo& entry, const char* name)
{
    for (uint32_t i = 0; i < entry.parameterCount; ++i) {
        if (std::string(entry.parameters[i].name) == name)
            return &entry.parameters[i];
    }
    return nullptr;
}
