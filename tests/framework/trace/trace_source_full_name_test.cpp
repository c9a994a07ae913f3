#include "framework/debug/tuvo_all_unsupported.h"
#include "framework/debug/tuvo_base.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A component's debug object answering "eslapi.TUVO2" with its instance name.
class FakeDebug : public ke::TUVOBase {
public:
    explicit FakeDebug(const char* instanceName) : ke::TUVOBase(instanceName, nullptr) {}

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
    {
        return std::strcmp(ifName, IFNAME()) == 0 ? this : nullptr;
    }
    eslapi::TUVOReturn_t TUVOGetTargetInfo(eslapi::TUVOTargetInfo_t*) override { return eslapi::TUVO_STATUS_OK; }
};

// A debug interface that is no TUVOBase has no instance name to offer.
class OtherDebug : public TUVOAllUnsupported {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return this; }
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

    ke::ComponentTrace trace;
    tx.setOwner(&trace, false);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN COMPONENT>.tx");
    trace.setComponentName("uart");
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN uart>.tx");
    trace.setComponentName("");
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN >.tx");

    FakeDebug nameless("");
    trace.setParent(&nameless);
    trace.setComponentName("uart");
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN uart>.tx");
    OtherDebug other;
    trace.setParent(&other);
    EXPECT_EQ(tx.getFullName(), "<UNKNOWN uart>.tx");
    tx.clearOwner();
}

} // namespace
