#pragma once
// Cases that run on both registry paths: through the singleton library
// (parameter true) or through the shared table alone (false).

#include "tests/host/unique_table_user.h"
#include "tests/platform/probe_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velmora_test {

// Each test process, and the probe module loaded for its case, uses a table
// of its own, so parallel runs never meet.
class RegistryPathTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!probe.unavailable().empty())
            GTEST_SKIP() << probe.unavailable();
        useUniqueGlobalPointerTable();
        probe.setTableUser(uniqueTableUser());
        unsetenv("ZOLVAR_SINGLETON_REGISTRY");
        if (GetParam())
            unsetenv("ZOLVAR_USE_SINGLETON_REGISTRY");
        else
            setenv("ZOLVAR_USE_SINGLETON_REGISTRY", "0", 1);
    }
    void TearDown() override { unsetenv("ZOLVAR_USE_SINGLETON_REGISTRY"); }

    ProbeModule probe;
};

// Names a case after its path.
struct RegistryPathName {
    std::string operator()(const testing::TestParamInfo<bool>& info) const
    {
        return info.param ? "ThroughTheLibrary" : "ThroughTheSharedTable";
    }
};

} // namespace velmora_test
