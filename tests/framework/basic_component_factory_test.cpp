#include "framework/basic_component_factory.h"
#include "framework/zv_component_factory.h"

#include <gtest/gtest.h>

#include "tests/framework/parameter_records.h"

namespace {

using ke::BasicComponentFactory;
using ke::InstanceInfo;

// A description-only factory: entries are added by the test.
class ListFactory : public BasicComponentFactory {
public:
    void release() override { delete this; }
    ke::ComponentBase* instantiate(const std::string&, ke::SimulationContext*,
                                   const ke::Params&) override {
        return nullptr;
    }
    void add(const std::string& path, const eslapi::TUVOTargetInfo_t* t = nullptr) {
        InstanceInfo e;
        e.targetInfo = t;
        addInstanceInfo(e, path);
    }
};

// Builds its list on the first count query, as the generated factories do.
class LazyFactory : public ListFactory {
public:
    uint32_t getInstanceInfoCount() override {
        if (!built) {
            built = true;
            add("");
            add("a");
        }
        return ListFactory::getInstanceInfoCount();
    }
    bool built = false;
};

TEST(BasicComponentFactory, LookupByPathAndIndex) {
    const auto t = testrecords::target("RAM", 0);
    ListFactory f;
    f.add("", &t);
    f.add("mem");
    f.add("mem.bank");
    EXPECT_EQ(f.getInstanceInfoCount(), 3u);
    EXPECT_EQ(f.getInstanceInfo("mem"), f.getInstanceInfo(1u));
    EXPECT_EQ(f.getInstanceInfo("mem.bank"), f.getInstanceInfo(2u));
    EXPECT_EQ(f.getInstanceInfo(""), f.getInstanceInfo(0u));
    EXPECT_EQ(f.getInstanceInfo(0u)->targetInfo, &t);
    EXPECT_EQ(f.getInstanceInfo("bank"), nullptr);
    EXPECT_EQ(f.getInstanceInfo("mem."), nullptr);
    EXPECT_EQ(f.getInstanceInfo("MEM"), nullptr);
    EXPECT_EQ(f.getInstanceInfo(3u), nullptr);
}

TEST(BasicComponentFactory, ChildEntriesArePrefixedAndShareTheirRecords) {
    const auto t = testrecords::target("RAM", 1);
    const auto p = testrecords::param(0, "size", eslapi::TUVO_PARAM_INT, 4096);
    ListFactory child;
    InstanceInfo own;
    own.targetInfo = &t;
    own.parameterCount = 1;
    own.parameters = &p;
    child.addInstanceInfo(own, "");
    child.add("mem");
    child.add("mem.bank");

    ListFactory withRoot;
    withRoot.add("");
    withRoot.addChildInstanceInfos(&child, "ram", true);
    ASSERT_EQ(withRoot.getInstanceInfoCount(), 4u);
    EXPECT_EQ(withRoot.getInstanceInfo(1u)->instancePath, "ram");
    EXPECT_EQ(withRoot.getInstanceInfo(2u)->instancePath, "ram.mem");
    EXPECT_EQ(withRoot.getInstanceInfo(3u)->instancePath, "ram.mem.bank");
    EXPECT_EQ(withRoot.getInstanceInfo("ram")->parameters, &p);
    EXPECT_EQ(withRoot.getInstanceInfo("ram")->targetInfo, &t);

    ListFactory withoutRoot;
    withoutRoot.addChildInstanceInfos(&child, "ram", false);
    ASSERT_EQ(withoutRoot.getInstanceInfoCount(), 2u);
    EXPECT_EQ(withoutRoot.getInstanceInfo(0u)->instancePath, "ram.mem");
    EXPECT_EQ(withoutRoot.getInstanceInfo(1u)->instancePath, "ram.mem.bank");
    EXPECT_EQ(child.getInstanceInfoCount(), 3u);  // the child is unchanged
}

TEST(BasicComponentFactory, IndexLookupHonoursALazyCount) {
    LazyFactory lazy;
    ASSERT_NE(lazy.getInstanceInfo(1u), nullptr);
    EXPECT_EQ(lazy.getInstanceInfo(1u)->instancePath, "a");

    LazyFactory child;
    ListFactory parent;
    parent.addChildInstanceInfos(&child, "c", true);
    ASSERT_EQ(parent.getInstanceInfoCount(), 2u);
    EXPECT_EQ(parent.getInstanceInfo(1u)->instancePath, "c.a");
}

class CountedFactory : public ke::ZVComponentFactory {
public:
    explicit CountedFactory(bool& destroyed) : destroyed_(destroyed) {}
    ~CountedFactory() override { destroyed_ = true; }
    ke::ComponentBase* instantiate(const std::string&, ke::SimulationContext*,
                                   const ke::Params&) override {
        return nullptr;
    }

private:
    bool& destroyed_;
};

TEST(ZVComponentFactory, FirstReleaseDestroysANewFactory) {
    bool destroyed = false;
    ke::ComponentFactory* f = new CountedFactory(destroyed);
    f->release();
    EXPECT_TRUE(destroyed);
}

} // namespace
