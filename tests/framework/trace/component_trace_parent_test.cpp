// What a component trace takes from its parent, the debug object, and
// from the environment.
#include "framework/trace/component_trace.h"
#include "framework/tuvo_all_unsupported.h"
#include "framework/tuvo_target_features.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A debug object that answers "eslapi.TUVO2" and its features, failing
// while `fail` is set; it counts the requests it gets.
class FakeDebugObject : public TUVOAllUnsupported {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t* actualRev) override
    {
        requests.push_back(std::string(name) + "/" + std::to_string(minRev));
        if (std::strcmp(name, "eslapi.TUVO2") == 0 ||
            (std::strcmp(name, "ComponentTraceInterface1") == 0 && minRev == 3)) {
            if (actualRev)
                *actualRev = 3;
            return this;
        }
        return nullptr;
    }
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override
    {
        ++featureQueries;
        if (fail)
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        *features = eslapi::TUVOTargetFeatures_t("UART_PL011", "2.1", 0, 0, 0, 1, 6, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0,
                                                 1, nullptr, nullptr, 0);
        return eslapi::TUVO_STATUS_OK;
    }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*) override { return 4; }

    bool fail = false;
    int featureQueries = 0;
    std::vector<std::string> requests;
};

TEST(ComponentTraceParent, Revision2IsAnsweredRevision3GoesToTheParent)
{
    FakeDebugObject parent;
    ke::ComponentTrace trace;
    trace.setParent(&parent);
    uint32_t revision = 0;
    EXPECT_EQ(&trace, trace.ObtainInterface("ComponentTraceInterface1", 2, &revision));
    EXPECT_EQ(2u, revision);
    EXPECT_TRUE(parent.requests.empty());
    EXPECT_EQ(&parent, trace.ObtainInterface("ComponentTraceInterface1", 3, &revision));
    EXPECT_EQ(3u, revision);
    EXPECT_EQ(std::vector<std::string>{"ComponentTraceInterface1/3"}, parent.requests);
}

TEST(ComponentTraceParent, TheTypeNameComesFromTheParentsFeatures)
{
    ke::ComponentTrace trace;
    EXPECT_STREQ("", trace.getComponentTypeName());
    FakeDebugObject parent;
    parent.fail = true;
    trace.setParent(&parent);
    EXPECT_STREQ("", trace.getComponentTypeName());
    EXPECT_STREQ("", trace.getComponentVersion());
    EXPECT_EQ(2, parent.featureQueries); // asked again after a failure
    parent.fail = false;
    EXPECT_STREQ("UART_PL011", trace.getComponentTypeName());
    EXPECT_STREQ("2.1", trace.getComponentVersion());
    EXPECT_EQ(3, parent.featureQueries); // kept once it succeeded
    EXPECT_EQ(nullptr, trace.reservedQuery());
}

TEST(ComponentTraceParent, TheTwoTextConstructorNeverAsks)
{
    FakeDebugObject parent;
    ke::ComponentTrace trace("Timer", "1.4");
    trace.setParent(&parent);
    EXPECT_STREQ("Timer", trace.getComponentTypeName());
    EXPECT_STREQ("1.4", trace.getComponentVersion());
    EXPECT_EQ(0, parent.featureQueries);
}

TEST(ComponentTraceParent, FeaturesRecordCutsLongTexts)
{
    std::string longName(1500, 'n');
    eslapi::TUVOTargetFeatures_t features(longName.c_str(), nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 1,
                                          "a", "b", 0);
    EXPECT_EQ(1023u, std::strlen(features.targetName));
    EXPECT_STREQ("", features.targetVersion);
    EXPECT_EQ(1, features.featureWordEPresent);
    eslapi::TUVOTargetFeatures_t empty;
    EXPECT_EQ(0, empty.featureWordEPresent);
    EXPECT_EQ(0xFFFFFFFFu, empty.pcRegisterNumber);
}

TEST(ComponentTraceParent, ShowHiddenSourcesFromTheEnvironment)
{
    struct Case {
        const char* value; // null: unset
        bool visible;
    };
    const Case cases[] = {{"1", true}, {"0x1", true}, {"010", true}, {"0", false}, {"yes", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES", c.value, 1);
        else
            unsetenv("ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES");
        ke::ComponentTrace trace; // reads the variable once, now
        ke::EventSourceBase hidden("h", "");
        trace.registerHiddenEventSource(&hidden);
        EXPECT_EQ(c.visible ? 1u : 0u, trace.getTraceSourceCount());
        EXPECT_EQ(c.visible ? 0u : 1u, trace.getHiddenTraceSourceCount());
        EXPECT_EQ(c.visible, !hidden.isHidden());
        EXPECT_EQ(&hidden, trace.getTraceSourceByName("h"));
    }
}

} // namespace
