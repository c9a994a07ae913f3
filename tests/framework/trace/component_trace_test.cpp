/*
 * Drives event sources and the trace that lists them through their public calls. A source turns
 * active when a consumer such as a counter is attached, and a fire reaches its consumers and its
 * hit count while it is active. The trace keeps registered sources in name order, holds hidden
 * ones apart, and passes interface names it does not know to its parent. Sources are declared on
 * the stack except for the owned ones, which the trace itself deletes.
 */
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_field_type.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Records the activation hooks a source calls.
class WatchedSource : public ke::EventSource<uint32_t> {
public:
    using ke::EventSource<uint32_t>::EventSource;
    int changes = 0;
    bool last = false;
    int consumerUpdates = 0;

protected:
    void onActivationChanged(bool active) override
    {
        ++changes;
        last = active;
    }
    // Both flags are ignored: the tests compare the number of calls before and after a step.
    void onConsumersChanged(bool, bool) override { ++consumerUpdates; }
};

TEST(EventSourceBase, CountersDriveTheActivation)
{
    WatchedSource source("REG_WRITE", "Register written");
    EXPECT_FALSE(source.isActive());
    source.fire(1); // nobody listens: nothing counted
    EXPECT_EQ(0u, source.getHitCount());

    uint64_t wide = 0;
    uint32_t narrow = 0xFFFFFFFF;
    EXPECT_EQ(0u, source.attachCounter64(&wide));
    EXPECT_TRUE(source.isActive());
    EXPECT_EQ(1, source.changes);
    EXPECT_TRUE(source.last);
    // A second consumer leaves the activation as it is, so the hook count stays at 1.
    source.attachCounter32(&narrow);
    EXPECT_EQ(1, source.changes);
    source.fire(2);
    source.fire(3);
    source.fire(4);
    EXPECT_EQ(3u, wide);
    // Three fires take the counter from 0xFFFFFFFF to 0, 1 and 2.
    EXPECT_EQ(2u, narrow); // wraps
    EXPECT_EQ(3u, source.getHitCount());

    uint32_t never = 0;
    int updates = source.consumerUpdates;
    // This address was not attached: the answer is 3 instead of 0, and the consumer hook stays
    // silent.
    EXPECT_EQ(3u, source.detachCounter32(&never));
    EXPECT_EQ(updates, source.consumerUpdates);
    EXPECT_EQ(0u, source.detachCounter64(&wide));
    EXPECT_EQ(0u, source.detachCounter32(&narrow));
    EXPECT_FALSE(source.isActive());
    EXPECT_EQ(2, source.changes);
    EXPECT_FALSE(source.last);
}

TEST(EventSourceBase, DetachAllKeepsTheActivationUntilTheNextChange)
{
    WatchedSource source("S", "");
    uint64_t counter = 0;
    source.attachCounter64(&counter);
    // The counter is dropped at once, but the active flag is stale until updateActivation works it
    // out again from the consumers left.
    source.detachAll();
    EXPECT_TRUE(source.isActive());
    source.fire(1);
    EXPECT_EQ(0u, counter);
    source.updateActivation();
    EXPECT_FALSE(source.isActive());
}

TEST(EventSourceBase, FieldsKeepTheirIndex)
{
    ke::EventSourceBase source("S", "d");
    EXPECT_EQ(0u, source.addField("a", "first", ke::KEEventFieldType::TypeUInt, 8, 0));
    // A repeated name is accepted and gets the next index; the lookup by name below finds the
    // first of the two.
    EXPECT_EQ(1u, source.addField(std::string("a"), std::string("second"), ke::KEEventFieldType::TypeString, 0, 16));
    EXPECT_EQ(2, source.getFieldCount());
    EXPECT_STREQ("first", source.getFieldByName("a")->getDescription());
    EXPECT_EQ(8, source.getField(0)->getMaxSize()); // fixed size: maximum is the size
    EXPECT_EQ(16, source.getField(1)->getMaxSize());
    EXPECT_EQ(nullptr, source.getField(2));
    EXPECT_EQ(nullptr, source.getFieldByName("b"));
    source.setName("T");
    source.setDescription(std::string("e"));
    EXPECT_STREQ("T", source.getName());
    EXPECT_STREQ("e", source.getDescription());
}

TEST(ComponentTrace, SourcesAreListedInNameOrder)
{
    ke::ComponentTrace trace;
    ke::EventSourceBase b("b", ""), a("a", ""), c("c", ""), hidden("h", "");
    // Registered as b, a, c so that the order of the list cannot come from the order of the calls.
    trace.registerEventSource(&b);
    trace.registerEventSource(&a);
    trace.registerEventSource(&c);
    trace.registerHiddenEventSource(&hidden);
    ASSERT_EQ(3u, trace.getTraceSourceCount());
    EXPECT_EQ(&a, trace.getTraceSource(0));
    EXPECT_EQ(&b, trace.getTraceSource(1));
    EXPECT_EQ(&c, trace.getTraceSource(2));
    EXPECT_EQ(2u, c.getSourceIndex());
    // A hidden source has no place in the list, hence the all-ones index, yet the lookup by name
    // still finds it.
    EXPECT_EQ(0xFFFFFFFFu, hidden.getSourceIndex());
    EXPECT_EQ(&hidden, trace.getTraceSourceByName("h"));
    EXPECT_EQ(nullptr, trace.getTraceSourceByName("x"));
    EXPECT_EQ(1u, trace.getHiddenTraceSourceCount());

    ke::EventSourceBase loose("loose", "");
    EXPECT_EQ(0xFFFFFFFFu, loose.getSourceIndex());

    uint64_t counter = 0;
    b.attachCounter64(&counter);
    // The counter is still attached here. Since updateActivation finds b inactive afterwards,
    // unregistering has to drop the consumers as well as the owner.
    trace.unregisterEventSource(&b);
    EXPECT_EQ(2u, trace.getTraceSourceCount());
    EXPECT_EQ(nullptr, b.getOwner());
    b.updateActivation();
    EXPECT_FALSE(b.isActive());
}

TEST(ComponentTrace, InterfaceLookupGoesToTheParentForOtherNames)
{
    struct Parent : eslapi::CAInterface {
        eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
        {
            return std::strcmp(name, "eslapi.TUVO2") == 0 ? this : nullptr;
        }
    } parent;
    ke::ComponentTrace trace;
    uint32_t revision = 0;
    EXPECT_EQ(&trace, trace.ObtainInterface("ComponentTraceInterface1", 2, &revision));
    EXPECT_EQ(2u, revision);
    // Revision 2 is the highest one answered, so asking for 3 gives null; the revision pointer may
    // be null.
    EXPECT_EQ(nullptr, trace.ObtainInterface("ComponentTraceInterface1", 3, nullptr));
    EXPECT_EQ(nullptr, trace.ObtainInterface("eslapi.TUVO2", 0, nullptr));
    trace.setParent(&parent);
    EXPECT_EQ(&parent, trace.ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

TEST(ComponentTrace, OwnedSourcesGoWithTheTrace)
{
    struct Counted : ke::EventSourceBase {
        Counted(int& deaths) : ke::EventSourceBase("owned", ""), deaths_(deaths) {}
        ~Counted() override { ++deaths_; }
        int& deaths_;
    };
    // Declared outside the inner block because the destructors of both sources write to it when
    // the trace goes.
    int deaths = 0;
    {
        ke::ComponentTrace trace;
        trace.registerOwnedEventSource(new Counted(deaths));
        trace.registerOwnedHiddenEventSource(new Counted(deaths));
        EXPECT_EQ(1u, trace.getTraceSourceCount());
    }
    EXPECT_EQ(2, deaths);
}

} // namespace
