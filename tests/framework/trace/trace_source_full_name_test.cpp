#include "framework/debug/tuvo_base.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A component's debug object answering "eslapi.TUVO2" with its instance name.
class FakeDebug : public ke::TUVOBase {
public:
    explicit FakeDebug(const char* instanceName) : ke::TUVOBase(instanceName) {}

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
    {
        return std::strcmp(ifName, IFNAME()) == 0 ? this : nullptr;
    }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*) override { return eslapi::TUVO_STATUS_OK; }
};

// A debug interface that is no TUVOBase has no instance name to offer.
class OtherDebug : public eslapi::TUVO {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return this; }
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t*) override { return 4; }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*) override { return eslapi::TUVO_STATUS_OK; }
};

TEST(TraceSourceFullNameTest, ComponentAndSourceName)
{
    FakeDebug debug("top.uart0");
    ke::ComponentTrace trace;
    trace.setParent(&debug);
    ke::EventSourceBase tx("tx", "");
    tx.setOwner(&trace, false);
    EXPECT_EQ(tx.getFullName(), "top.uart0.tx");
    ke::EventSourceBase unnamed("", "");
    unnamed.setOwner(&trace, false);
    EXPECT_EQ(unnamed.getFullName(), "top.uart0.<UNNAMED TRACE>");
}

TEST(TraceSourceFullNameTest, PlaceholdersForWhatIsUnknown)
{
    ke::EventSourceBase tx("tx", "");
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN COMPONENT>.tx");

    // Without a parent there is no type name either.
    ke::ComponentTrace trace;
    tx.setOwner(&trace, false);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN COMPONENT>.tx");

    // A debug object without an instance name: its features name the type.
    FakeDebug nameless("");
    trace.setParent(&nameless);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN TUVO>.tx");

    // A type name given to the component trace itself.
    ke::ComponentTrace named("uart", "1.0");
    tx.setOwner(&named, false);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN uart>.tx");
    OtherDebug other;
    named.setParent(&other);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN uart>.tx");
    tx.clearOwner();
}

} // namespace
