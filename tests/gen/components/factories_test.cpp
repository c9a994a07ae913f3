// The generated factories as their accessors hand them out: one new factory
// per call, described on the first query and never again, lookups by path
// and index, and instantiation that never describes and gives the storage
// back when the constructor throws.
#include "component_cases.h"

#include "framework/basic_component_factory.h"
#include "framework/component_allocation_observer.h"
#include "framework/component_factory.h"
#include "framework/generated_component_factory.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The factory's entry list, read without running the description.
struct ListPeek : ke::BasicComponentFactory {
    static std::size_t size(ke::ComponentFactory* factory)
    {
        constexpr auto list = &ListPeek::instanceInfos_;
        return (dynamic_cast<ke::BasicComponentFactory&>(*factory).*list).size();
    }
};

TEST(Factories, EveryAccessorGivesItsOwnFactoryDescribedOnce)
{
    for (const ComponentCase& c : componentCases()) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* first = c.getFactory();
        ke::ComponentFactory* second = c.getFactory();
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);

        EXPECT_EQ(0u, ListPeek::size(second));
        const uint32_t count = second->getInstanceInfoCount();
        ASSERT_GE(count, 1u);
        const ke::InstanceInfo* own = second->getInstanceInfo(std::string());
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(own, second->getInstanceInfo(0u));
        EXPECT_EQ("", own->instancePath);
        ASSERT_NE(nullptr, own->targetInfo);
        EXPECT_STREQ(c.typeName, own->targetInfo->name);
        EXPECT_EQ(nullptr, second->getInstanceInfo(count));
        EXPECT_EQ(nullptr, second->getInstanceInfo("x."));
        // Queried again: the same list, nothing added.
        EXPECT_EQ(count, second->getInstanceInfoCount());
        EXPECT_EQ(count, ListPeek::size(second));

        // Releasing one leaves the other usable.
        first->release();
        std::unique_ptr<ke::ComponentBase> component(
            second->instantiate(std::string("top:") + c.typeName, nullptr, ke::Params()));
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(c.typeName, component->getName());
        EXPECT_EQ(count, second->getInstanceInfoCount());
        second->release();
    }
}

TEST(Factories, InstantiatingNeverDescribes)
{
    for (const ComponentCase& c : componentCases()) {
        SCOPED_TRACE(c.typeName);
        ke::ComponentFactory* factory = c.getFactory();
        std::unique_ptr<ke::ComponentBase> one(factory->instantiate("top:one", nullptr, ke::Params()));
        std::unique_ptr<ke::ComponentBase> two(factory->instantiate("top:two", nullptr, ke::Params()));
        EXPECT_NE(one.get(), two.get());
        EXPECT_EQ(0u, ListPeek::size(factory));
        factory->release();
    }
}

class CountingObserver : public ke::ComponentAllocationObserver {
public:
    void componentAllocated() override { ++allocated; }
    void componentReleased() override { ++released; }
    int allocated = 0;
    int released = 0;
};

class Refusing : public KelvorComponent {
public:
    Refusing(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
        throw std::invalid_argument("refused");
    }
};

TEST(Factories, ThrowingConstructorGivesTheStorageBackAndTheFactoryStaysUsable)
{
    static const eslapi::TUVOTargetInfo_t info(0, "Refusing", "", "1.0", "", "", 0, false, 0, nullptr, 0, nullptr,
                                               false);
    ke::GeneratedComponentFactory<Refusing> factory(info, nullptr, 0);
    CountingObserver observer;
    ke::setComponentAllocationObserver(&observer);
    try {
        factory.instantiate("top:refusing", nullptr, ke::Params());
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("refused", error.what());
    }
    ke::setComponentAllocationObserver(nullptr);
    EXPECT_EQ(1, observer.allocated);
    EXPECT_EQ(1, observer.released);
    EXPECT_EQ(1u, factory.getInstanceInfoCount());
}

} // namespace
