// The debug stub of trace-only components.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/component.h"
#include "framework/debug/product_version.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "tests/framework/fake_environment.h"

namespace {

std::string targetName(zv::TUVOTraceStub& stub)
{
    eslapi::TUVOTargetFeatures_t features;
    EXPECT_EQ(0u, stub.TUVOXfaceGetFeatures(&features));
    return std::string(features.targetName, strnlen(features.targetName, sizeof features.targetName));
}

TEST(TUVOTraceStub, TypeNamesAreCutTo1023Bytes)
{
    fakeenv::Environment env;
    ke::Component owner("top:owner", &env.context);
    for (size_t length : {size_t(1023), size_t(1024), size_t(3000)}) {
        const std::string name(length, 't');
        zv::TUVOTraceStub stub(&env.context, name.c_str(), "owner", &owner);
        EXPECT_EQ(std::string(length < 1023 ? length : 1023, 't'), targetName(stub)) << length;
    }
}

TEST(TUVOTraceStub, RegisteredUnderTheOwnersInstanceNameUntilDeleted)
{
    fakeenv::Environment env;
    ke::Component owner("top:owner", &env.context);
    std::unique_ptr<zv::TUVOTraceStub> stub(new zv::TUVOTraceStub(&env.context, "PVBusMapper", "owner", &owner));
    ke::Component::TUVOMap map;
    owner.getControlPort().populateTUVOMap(map, "");
    ASSERT_EQ(1u, map.count("owner"));
    EXPECT_EQ(stub->ObtainInterface("eslapi.TUVO2", 0, nullptr), map["owner"]);
    EXPECT_EQ("PVBusMapper", targetName(*stub));

    eslapi::TUVOTargetFeatures_t features;
    stub->TUVOXfaceGetFeatures(&features);
    EXPECT_STREQ(ke::productVersionText(), features.targetVersion);

    stub.reset();
    ke::Component::TUVOMap after;
    owner.getControlPort().populateTUVOMap(after, "");
    EXPECT_EQ(0u, after.count("owner"));
}

} // namespace
