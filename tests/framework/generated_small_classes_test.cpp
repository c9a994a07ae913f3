// What the small classes of the generated units own: factories free their
// entries and never the records those point to; filters free their maps,
// deleted through the base; the MT-domain record starts empty.
#include "framework/component_with_ports.h"
#include "framework/generated_component_factory.h"
#include "framework/mt_domain_config.h"
#include "framework/parameter_filter.h"
#include "framework/tuvo_types.h"
#include "tests/framework/parameter_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testrecords::param;

class Listed : public ke::ComponentWithPorts {
public:
    Listed(const char* name, ke::SimulationContext*, const ke::Params&) : ke::ComponentWithPorts(name) {}
};

class OverridingFilter : public ParameterFilter {
public:
    OverridingFilter()
    {
        for (int i = 0; i < 20; ++i)
            table_["p" + std::to_string(i)] = param(i, std::string(200, 'k'), eslapi::TUVO_PARAM_INT);
    }
};

class EmptyFilter : public ParameterFilter {};

TEST(GeneratedSmallClasses, FactoryReleaseFreesEntriesNotRecords)
{
    static const eslapi::TUVOTargetInfo_t target = testrecords::target("Owner", 1);
    static const eslapi::TUVOParameterInfo_t parameters[1] = {param(0, "size", eslapi::TUVO_PARAM_INT, 4)};
    const ke::InstanceInfo* seen = nullptr;
    for (int round = 0; round < 2; ++round) {
        auto* factory = new ke::GeneratedComponentFactory<Listed>(target, parameters, 1);
        seen = factory->getInstanceInfo(0u);
        ASSERT_NE(nullptr, seen);
        EXPECT_EQ(&target, seen->targetInfo);
        EXPECT_EQ(parameters, seen->parameters);
        factory->release();
    }
    // The records the entries pointed to are untouched.
    EXPECT_STREQ("Owner", target.name);
    EXPECT_EQ(4, parameters[0].defaultValue);
}

TEST(GeneratedSmallClasses, FiltersFreeTheirMapsThroughTheBase)
{
    std::unique_ptr<ParameterFilter> full(new OverridingFilter());
    EXPECT_EQ(20u, full->table().size());
    full.reset();
    std::unique_ptr<ParameterFilter> empty(new EmptyFilter());
    EXPECT_TRUE(empty->empty());
}

TEST(GeneratedSmallClasses, MTDomainRecordStartsEmpty)
{
    const ke::MTDomainConfig config;
    EXPECT_TRUE(config.toolConfiguration.empty());
    EXPECT_TRUE(config.substitutedToolConfiguration.empty());
    EXPECT_TRUE(config.tools.empty());
    EXPECT_FALSE(config.error);
}

} // namespace
