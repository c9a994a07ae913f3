/*
 * Checks how a parent factory lists the components of a child factory under a path prefix,
 * optionally passing their parameters through a filter. A child with a root entry and a descendant
 * supplies the records, a filter table says which parameters change or vanish, and the tests read
 * the parent's list back. The main distinction is sharing against copying: with an empty filter
 * the parent points at the child's own records, while filtered entries get copies, so the child's
 * description stays as it was.
 */
#include "framework/component_factory_base.h"

#include <gtest/gtest.h>

#include <cstring>

#include "framework/parameter_filter.h"
#include "tests/framework/parameter_records.h"

namespace {

using testrecords::param;

class DescribedFactory : public ComponentFactoryBase {
public:
    // Frees the object itself, so only a heap-allocated factory may be released; the ones on the
    // stack are left to their scope.
    void release() override { delete this; }
    ke::ComponentBase* instantiate(const std::string&, ke::SimulationContext*,
                                   const ke::Params&) override {
        return nullptr;
    }
    // Stores the pointers as given, so the records must live as long as an unfiltered listing
    // refers to them.
    void add(const std::string& path, const eslapi::TUVOTargetInfo_t* t,
             const eslapi::TUVOParameterInfo_t* p, uint32_t n) {
        ke::InstanceInfo e;
        e.targetInfo = t;
        e.parameters = p;
        e.parameterCount = n;
        addInstanceInfo(e, path);
    }
};

class TableFilter : public ParameterFilter {
public:
    ~TableFilter() override = default;
    void set(const std::string& key, const eslapi::TUVOParameterInfo_t& info) { table_[key] = info; }
};

// The empty path marks the root, "mem" a descendant. The records are members beside the factory
// because its entries point into them.
struct Child {
    eslapi::TUVOTargetInfo_t ownTarget = testrecords::target("Ctrl", 2);
    eslapi::TUVOTargetInfo_t memTarget = testrecords::target("Mem", 1);
    eslapi::TUVOParameterInfo_t own[2] = {param(0, "NUM_CPUS", eslapi::TUVO_PARAM_INT, 4, 1, 4),
                                          param(1, "trace", eslapi::TUVO_PARAM_BOOL)};
    eslapi::TUVOParameterInfo_t mem[1] = {param(0, "size", eslapi::TUVO_PARAM_INT, 4096)};
    DescribedFactory factory;
    Child() {
        factory.add("", &ownTarget, own, 2);
        factory.add("mem", &memTarget, mem, 1);
    }
};

TEST(ComponentFactoryBase, EmptyFilterSharesTheChildsRecords) {
    Child child;
    TableFilter none;
    DescribedFactory parent;
    // Prefix "ctrl" turns the paths "" and "mem" into "ctrl" and "ctrl.mem".
    parent.addFilteredChildInstanceInfos(&child.factory, "ctrl", true, &none);
    ASSERT_EQ(parent.getInstanceInfoCount(), 2u);
    EXPECT_EQ(parent.getInstanceInfo("ctrl")->parameters, child.own);
    EXPECT_EQ(parent.getInstanceInfo("ctrl")->targetInfo, &child.ownTarget);
    EXPECT_EQ(parent.getInstanceInfo("ctrl.mem")->parameters, child.mem);
}

TEST(ComponentFactoryBase, FilteredEntriesCarryTheirOwnCopies) {
    Child child;
    TableFilter f;
    // Keeps the parameter but lowers its maximum from 4 to 2 and adds a description; the name "x"
    // and this id must not reach the result. The next two entries make their parameters disappear
    // from the listing.
    f.set("NUM_CPUS", param(0x1000000e, "x", eslapi::TUVO_PARAM_INT, 2, 1, 2, "", "cores"));
    f.set("trace", param(0x40000000, "x", eslapi::TUVO_PARAM_BOOL));
    f.set("mem.size", param(0x80000000, "x", eslapi::TUVO_PARAM_INT));
    DescribedFactory parent;
    parent.addFilteredChildInstanceInfos(&child.factory, "ctrl", true, &f);
    ASSERT_EQ(parent.getInstanceInfoCount(), 2u);

    const ke::InstanceInfo* ctrl = parent.getInstanceInfo("ctrl");
    ASSERT_EQ(ctrl->parameterCount, 1u);
    EXPECT_NE(ctrl->parameters, child.own);
    EXPECT_STREQ(ctrl->parameters[0].name, "NUM_CPUS");
    EXPECT_EQ(ctrl->parameters[0].id, 0u);
    EXPECT_EQ(ctrl->parameters[0].maxValue, 2);
    EXPECT_STREQ(ctrl->parameters[0].description, "cores");
    // The target info repeats the parameter count, so dropping trace calls for a copy that says 1
    // while the child's still says 2.
    EXPECT_NE(ctrl->targetInfo, &child.ownTarget);
    EXPECT_STREQ(ctrl->targetInfo->name, "Ctrl");
    EXPECT_EQ(ctrl->targetInfo->parameterCount, 1);

    // every parameter of the entry fixed: still listed, with nothing to show
    const ke::InstanceInfo* mem = parent.getInstanceInfo("ctrl.mem");
    EXPECT_EQ(mem->parameterCount, 0u);
    EXPECT_EQ(mem->parameters, nullptr);
    EXPECT_EQ(mem->targetInfo->parameterCount, 0);

    // the child's own description is untouched
    EXPECT_EQ(child.factory.getInstanceInfo(0u)->parameterCount, 2u);
    EXPECT_EQ(child.own[0].maxValue, 4);
    EXPECT_EQ(child.ownTarget.parameterCount, 2);
}

TEST(ComponentFactoryBase, WithoutRootOnlyTheDescendantsAreAdded) {
    Child child;
    TableFilter f;
    f.set("trace", param(0x40000000, "x", eslapi::TUVO_PARAM_BOOL));
    DescribedFactory parent;
    // false leaves out the child's root entry, and trace belongs to that root, so "ctrl.mem" is
    // the sole result.
    parent.addFilteredChildInstanceInfos(&child.factory, "ctrl", false, &f);
    ASSERT_EQ(parent.getInstanceInfoCount(), 1u);
    EXPECT_EQ(parent.getInstanceInfo(0u)->instancePath, "ctrl.mem");
}

TEST(ComponentFactoryBase, DottedKeyAppliesOnlyAtItsPath) {
    eslapi::TUVOTargetInfo_t top = testrecords::target("Cluster", 1);
    eslapi::TUVOTargetInfo_t core = testrecords::target("Core", 1);
    const eslapi::TUVOParameterInfo_t own[1] = {param(0, "core_id", eslapi::TUVO_PARAM_INT, 0)};
    const eslapi::TUVOParameterInfo_t first[1] = {param(0, "core_id", eslapi::TUVO_PARAM_INT, 0)};
    const eslapi::TUVOParameterInfo_t second[1] = {param(0, "core_id", eslapi::TUVO_PARAM_INT, 0)};
    DescribedFactory child;
    child.add("", &top, own, 1);
    child.add("interface0", &core, first, 1);
    child.add("interface1", &core, second, 1);
    TableFilter f;
    // Keys are relative to the child, without the "cluster0" prefix. The parameter of the same
    // name at the root and in interface1 must survive.
    f.set("interface0.core_id", param(0x40000000, "x", eslapi::TUVO_PARAM_INT));
    DescribedFactory parent;
    parent.addFilteredChildInstanceInfos(&child, "cluster0", true, &f);
    ASSERT_EQ(parent.getInstanceInfoCount(), 3u);
    EXPECT_EQ(parent.getInstanceInfo("cluster0")->parameterCount, 1u);
    EXPECT_EQ(parent.getInstanceInfo("cluster0.interface0")->parameterCount, 0u);
    EXPECT_EQ(parent.getInstanceInfo("cluster0.interface1")->parameterCount, 1u);
    EXPECT_EQ(child.getInstanceInfo("interface0")->parameterCount, 1u);
}

TEST(ComponentFactoryBase, FilteredCopiesOutliveTheFactoriesThatListedThem) {
    const eslapi::TUVOParameterInfo_t* kept = nullptr;
    const eslapi::TUVOTargetInfo_t* keptTarget = nullptr;
    {
        Child child;
        TableFilter f;
        f.set("NUM_CPUS", param(0, "x", eslapi::TUVO_PARAM_INT, 2, 1, 2, "", "cores"));
        // On the heap so that release() can destroy it while grandparent still lists its entries.
        DescribedFactory* parent = new DescribedFactory();
        parent->addFilteredChildInstanceInfos(&child.factory, "ctrl", true, &f);
        DescribedFactory grandparent;
        grandparent.addChildInstanceInfos(parent, "sys", true);
        parent->release();
        kept = grandparent.getInstanceInfo("sys.ctrl")->parameters;
        keptTarget = grandparent.getInstanceInfo("sys.ctrl")->targetInfo;
    }
    // The child, its filter and both factories are gone; the copies stay.
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept[0].description, "cores");
    // trace has no filter entry, yet it sits in the copied array with its own id 1.
    EXPECT_EQ(kept[1].id, 1u);
    EXPECT_STREQ(keptTarget->name, "Ctrl");
}

} // namespace
