#include "framework/ca_interface_registry.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source_base.h"
#include "framework/tuvo_all_unsupported.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A component's debug object: it answers "eslapi.TUVO2" and its interface
// registry, which is named after the instance.
class FakeDebug : public TUVOAllUnsupported {
public:
    explicit FakeDebug(const char* instanceName) : registry_(instanceName, true) {}

    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t, uint32_t*) override
    {
        if (std::strcmp(ifName, IFNAME()) == 0)
            return this;
        return std::strcmp(ifName, "eslapi.CAInterfaceRegistry") == 0 ? &registry_ : nullptr;
    }
    // The features of a fresh debug object.
    eslapi::TUVOReturn_t TUVOXfaceGetFeatures(eslapi::TUVOTargetFeatures_t* features) override
    {
        *features = eslapi::TUVOTargetFeatures_t("TUVO", "1.0", 0, 0, 0, 1, 6, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0,
                                                 0xFFFFFFFF, nullptr, nullptr, 0);
        return eslapi::TUVO_STATUS_OK;
    }

private:
    eslapi::CAInterfaceRegistry registry_;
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
