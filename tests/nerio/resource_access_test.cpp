// Resources and memory spaces of another instance by name, and the total
// instruction count of the system, against a target that answers the
// resource functions from tables.
#include "nerio_environment_test_support.h"

#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/instance/nerio_total_instruction_count.h"
#include "nerio/records/memory_space_info.h"
#include "nerio/records/resource_group_info.h"
#include "nerio/records/resource_full_names.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"
#include "nerio/support/nerio_error_exception_string.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using env_test::TestFunction;

constexpr uint32_t kRaise = NerioInstance::kRaiseErrors;
constexpr uint64_t kNone = NerioInstance::kNone;

const NerioU64JsonEncodedKey kGroupKey = makeEncodedKey("group");
const NerioU64JsonEncodedKey kNameKey = makeEncodedKey("name");
const NerioU64JsonEncodedKey kRscIdsKey = makeEncodedKey("rscIds");
const NerioU64JsonEncodedKey kDataKey = makeEncodedKey("data");

ResourceInfo resource(uint64_t rscId, const std::string& name, const std::string& type = "numericUnsigned")
{
    ResourceInfo info;
    info.rscId = rscId;
    info.name = name;
    info.cname = name + "_c";
    info.type = type;
    info.bitWidth = 32;
    return info;
}

// An instance whose resource functions answer from its tables.
class ResourceTarget {
public:
    ResourceTarget(NerioInProcessEnvironment& env, const std::string& name) : instance(&env, name, kRaise)
    {
        getList.body = [this](NerioReceivedRequest& request) {
            ++listCalls;
            std::string group;
            std::vector<ResourceInfo> answer;
            if (request.getOptionalArg(kGroupKey, group)) {
                for (const ResourceGroupInfo& g : groups) {
                    if (g.name != group)
                        continue;
                    for (uint64_t id : g.resourceList)
                        answer.push_back(find(id));
                }
            } else {
                answer = resources;
            }
            answerWith(request, [&](NerioU64JsonWriter& out) { out.writeResourceInfoArray(answer); });
        };
        getGroups.body = [this](NerioReceivedRequest& request) {
            answerWith(request, [&](NerioU64JsonWriter& out) { out.writeResourceGroupInfoArray(groups); });
        };
        getInfo.body = [this](NerioReceivedRequest& request) {
            fetched.push_back(request.getStringArg(kGroupKey) + "|" + request.getStringArg(kNameKey));
            ResourceInfo single = resource(99, request.getStringArg(kNameKey));
            answerWith(request, [&](NerioU64JsonWriter& out) { out.writeResourceInfo(single); });
        };
        read.body = [this](NerioReceivedRequest& request) {
            std::vector<uint64_t> ids;
            request.getArg(kRscIdsKey, ids);
            const ResourceReadResult result = reads[ids.at(0)];
            answerWith(request, [&](NerioU64JsonWriter& out) { out.writeResourceReadResult(result); });
        };
        write.body = [this](NerioReceivedRequest& request) {
            std::vector<uint64_t> ids, data;
            request.getArg(kRscIdsKey, ids);
            request.getArg(kDataKey, data);
            std::vector<std::string> strings;
            request.getOptionalArg(makeEncodedKey("strings"), strings);
            written.push_back({ids.at(0), data, strings});
            answerWith(request, [&](NerioU64JsonWriter& out) {
                NerioU64JsonWriter::Container object = out.beginContainer();
                if (writeFails)
                    object.addMember("error", std::vector<uint64_t>{ids.at(0), E_error_writing_resource});
                object.endObject();
            });
        };
        spaces.body = [this](NerioReceivedRequest& request) {
            ++spaceCalls;
            answerWith(request, [&](NerioU64JsonWriter& out) { out.writeMemorySpaceInfoArray(memorySpaces); });
        };
        getList.registerOn(instance, "resource_getList");
        getGroups.registerOn(instance, "resource_getListOfResourceGroups");
        getInfo.registerOn(instance, "resource_getResourceInfo");
        read.registerOn(instance, "resource_read");
        write.registerOn(instance, "resource_write");
        spaces.registerOn(instance, "memory_getMemorySpaces");
    }

    struct Write {
        uint64_t rscId;
        std::vector<uint64_t> data;
        std::vector<std::string> strings;
    };

    uint64_t id() const { return instance.instanceId(); }

    NerioInstance instance;
    std::vector<ResourceInfo> resources;
    std::vector<ResourceGroupInfo> groups;
    std::vector<MemorySpaceInfo> memorySpaces;
    std::map<uint64_t, ResourceReadResult> reads;
    std::vector<Write> written;
    std::vector<std::string> fetched;
    bool writeFails = false;
    int listCalls = 0;
    int spaceCalls = 0;

private:
    ResourceInfo find(uint64_t id) const
    {
        for (const ResourceInfo& r : resources) {
            if (r.rscId == id)
                return r;
        }
        return ResourceInfo();
    }
    template <class Write>
    void answerWith(NerioReceivedRequest& request, Write writeResult)
    {
        NerioU64JsonWriter& out = request.beginResult();
        writeResult(out);
        instance.sendResponse(request, request.endResponse());
    }

    TestFunction getList, getGroups, getInfo, read, write, spaces;
};

class ResourceAccessScenario : public ::testing::Test {
protected:
    ResourceAccessScenario()
    {
        core.resources = {resource(1, "PC"), resource(2, "R0"), resource(3, "FLAGS"), resource(4, "N", "string"),
                          resource(5, "NZCV")};
        core.resources[1].tags["isPc"] = NerioValue(true);
        core.resources[1].hasRegisterInfo = true;
        core.resources[1].registerInfo.canonicalRn = 7;
        core.resources[1].registerInfo.hasCanonicalRn = true;
        core.resources[4].parentRscId = 3; // FLAGS.NZCV
        ResourceGroupInfo coreGroup;
        coreGroup.name = "Core";
        coreGroup.resourceList = {1, 2, 42};
        ResourceGroupInfo other;
        other.name = "Other";
        other.resourceList = {2, 1};
        core.groups = {coreGroup, other};
    }

    std::pair<int32_t, std::string> failureOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const NerioErrorExceptionString& error) {
            return {error.getErrorCode(), error.getMessage()};
        }
        return {0, "(no error)"};
    }

    NerioInProcessEnvironment env;
    ResourceTarget core{env, "component.core"};
    NerioInstance tool{&env, "tool", kRaise};
};

TEST_F(ResourceAccessScenario, SpecsResolveByNameTagGroupNumberOrPattern)
{
    testing::internal::CaptureStdout();
    const uint64_t t = core.id();
    EXPECT_EQ(tool.getResourceId(t, "PC"), 1u);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("resource_getListOfResourceGroups() returned resourceId 42 which was not returned by "
                       "resource_getList() (group Core)"),
              std::string::npos)
        << log;
    const struct {
        const char* spec;
        uint64_t rscId;
    } cases[] = {
        {"tag:isPc", 2}, {"crn:7", 2},       {"Core.PC", 1}, {"Other.R0", 2},  {"Core.tag:isPc", 2},
        {"FLAGS.NZCV", 5}, {"rscId:0x10", 16}, {"FLA?S", 3}, {"*.NZCV", 5},    {"crn:0", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool.getResourceId(t, c.spec), c.rscId) << c.spec;
    EXPECT_EQ(tool.getResourceCache(t).resolvedSpecs.count("Core.PC"), 1u);
    EXPECT_EQ(tool.getResourceCache(t).resolvedSpecs.count("*.NZCV"), 0u);
    EXPECT_EQ(core.listCalls, 1);

    // The first group that lists a resource names it.
    EXPECT_EQ(tool.getResourceInfo(t, uint64_t(2)).getQualifiedName(), "Core.R0");
    EXPECT_EQ(tool.getResourceInfo(t, uint64_t(3)).getQualifiedName(), ".FLAGS");
    EXPECT_EQ(tool.getResourceInfo(t, "FLAGS.NZCV").fullCName, "FLAGS_c_NZCV_c");

    // Several resources for one pattern; a pattern matching several keys of
    // one resource is fine.
    EXPECT_EQ(failureOf([&] { tool.getResourceId(t, "*R0*"); }).first, 0);
    const std::pair<int32_t, std::string> ambiguous = failureOf([&] { tool.getResourceId(t, "Core.*"); });
    EXPECT_EQ(ambiguous.first, E_unknown_resource_name);
    EXPECT_EQ(ambiguous.second, "resourceSpec 'Core.*' matches more than one resource (Core.PC and Core.R0)");

    // Unknown to the cache: group.name is asked for directly, once.
    EXPECT_EQ(tool.getResourceId(t, "Core.X.Y"), 99u);
    EXPECT_EQ(core.fetched, std::vector<std::string>{"Core|X.Y"});
    EXPECT_EQ(tool.getResourceId(t, "Core.X.Y"), 99u);
    EXPECT_EQ(core.fetched.size(), 1u);
    EXPECT_EQ(tool.getResourceInfo(t, uint64_t(99)).groupName, "Core");

    // A cname is no key.
    EXPECT_EQ(failureOf([&] { tool.getResourceId(t, "PC_c"); }),
              std::make_pair(int32_t(E_unknown_resource_name),
                             std::string("resourceSpec 'PC_c' does not match any resource")));
    EXPECT_EQ(failureOf([&] { tool.getResourceInfo(t, uint64_t(77)); }),
              std::make_pair(int32_t(E_unknown_resource_id), std::string("unknown resource id 77")));

    // A reset forgets everything; the next use loads again.
    tool.clearInstanceCache();
    EXPECT_EQ(tool.getResourceId(t, "PC"), 1u);
    EXPECT_EQ(core.listCalls, 2);
}

TEST_F(ResourceAccessScenario, ATargetWithoutResourcesIsAskedEachTime)
{
    core.resources.clear();
    core.groups.clear();
    tool.getResources(core.id());
    tool.getResources(core.id());
    EXPECT_EQ(core.listCalls, 2);
    tool.getMemorySpaces(core.id());
    tool.getMemorySpaces(core.id());
    EXPECT_EQ(core.spaceCalls, 2);
}

TEST_F(ResourceAccessScenario, MemorySpacesByNameNumberOrId)
{
    MemorySpaceInfo secure, normal;
    secure.spaceId = 8;
    secure.name = "Secure";
    secure.canonicalMsn = 0x20;
    normal.spaceId = 9;
    normal.name = "Normal";
    normal.canonicalMsn = 0x21;
    core.memorySpaces = {secure, normal};
    const uint64_t t = core.id();
    EXPECT_EQ(tool.getMemorySpaceId(t, "Normal"), 9u);
    EXPECT_EQ(tool.getMemorySpaceId(t, "id:010"), 8u);
    EXPECT_EQ(tool.getMemorySpaceId(t, "cmn:0x21"), 9u);
    EXPECT_EQ(tool.getMemorySpaceId(t, uint64_t(0x20)), 8u);
    EXPECT_EQ(core.spaceCalls, 1);
    EXPECT_EQ(failureOf([&] { tool.getMemorySpaceInfo(t, "Other"); }),
              std::make_pair(int32_t(E_unknown_memory_space_id), std::string("unknown memory space 'Other'")));
    EXPECT_EQ(failureOf([&] { tool.getMemorySpaceInfo(t, uint64_t(0x1F)); }),
              std::make_pair(int32_t(E_unknown_memory_space_id),
                             std::string("unknown memory space with canonicalMsn 0x1f")));
}

TEST_F(ResourceAccessScenario, ReadsAndWritesCheckTheirAnswers)
{
    const uint64_t t = core.id();
    core.reads[1].data = {0x1234, 0x5};
    core.reads[2].error = {2, E_error_reading_resource};
    core.reads[3].error = {3};
    core.reads[3].data = {0x7};
    core.reads[4].strings = {"text"};
    EXPECT_EQ(tool.readResource(t, "PC"), 0x1234u);
    EXPECT_EQ(failureOf([&] { tool.readResource(t, "R0"); }),
              std::make_pair(int32_t(E_error_reading_resource),
                             std::string("resource_read(R0) succeeded but returned an error result for the read "
                                         "resource")));
    EXPECT_EQ(failureOf([&] { tool.readResource(t, "N"); }),
              std::make_pair(int32_t(E_type_mismatch), std::string("not a numeric resource")));
    EXPECT_EQ(tool.readResourceAsString(t, "R0"), "(error:E_error_reading_resource)");
    EXPECT_EQ(tool.readResourceAsString(t, "FLAGS"), "0x7"); // a single error word is no error
    EXPECT_EQ(tool.readResourceAsString(t, "N"), "text");
    EXPECT_EQ(failureOf([&] { tool.readResourceAsString(t, "FLAGS.NZCV"); }),
              std::make_pair(int32_t(E_error_reading_resource),
                             std::string("resource_read() did not return any data or error")));

    tool.writeResource(t, "PC", 0x40);
    tool.writeResourceFromString(t, "R0", "0x10");
    tool.writeResourceFromString(t, "N", "hello");
    ASSERT_EQ(core.written.size(), 3u);
    EXPECT_EQ(core.written[0].data, std::vector<uint64_t>{0x40});
    EXPECT_EQ(core.written[1].data, std::vector<uint64_t>{0x10});
    EXPECT_TRUE(core.written[2].data.empty());
    EXPECT_EQ(core.written[2].strings, std::vector<std::string>{"hello"});
    core.writeFails = true;
    EXPECT_EQ(failureOf([&] { tool.writeResource(t, "PC", 1); }),
              std::make_pair(int32_t(E_error_writing_resource),
                             std::string("resource_write() succeeded but returned an error result for the written "
                                         "resource")));
}

// Full names follow the parent links in list order; each record is
// completed once, so a cycle ends at the first record met twice.
TEST(ResourceFullNames, ParentsComeFirstAndCyclesEnd)
{
    struct Record {
        uint64_t rscId;
        const char* name;
        uint64_t parentRscId;
        const char* fullName; // before the call
        const char* expectedName;
        const char* expectedCName;
    };
    struct Case {
        const char* what;
        std::vector<Record> records;
    };
    const Case cases[] = {
        {"a child before its parents",
         {{3, "C", 2, "", "A.B.C", "A_c_B_c_C_c"}, {1, "A", kNone, "", "A", "A_c"}, {2, "B", 1, "", "A.B", "A_c_B_c"}}},
        {"a parent missing from the list", {{5, "Z", 7, "old", "Z", "Z_c"}}},
        {"its own parent", {{1, "X", 1, "", "X.X", "X_c_X_c"}}},
        {"two records, parents of each other",
         {{1, "A", 2, "", "A.B.A", "A_c_B_c_A_c"}, {2, "B", 1, "", "A.B", "A_c_B_c"}}},
        {"the same cycle listed the other way round",
         {{2, "B", 1, "", "B.A.B", "B_c_A_c_B_c"}, {1, "A", 2, "", "B.A", "B_c_A_c"}}},
        {"a cycle of three",
         {{1, "A", 2, "", "A.C.B.A", "A_c_C_c_B_c_A_c"},
          {2, "B", 3, "", "A.C.B", "A_c_C_c_B_c"},
          {3, "C", 1, "", "A.C", "A_c_C_c"}}},
        {"a child of a cycle of three, listed first",
         {{4, "D", 1, "", "A.C.B.A.D", "A_c_C_c_B_c_A_c_D_c"},
          {1, "A", 2, "", "A.C.B.A", "A_c_C_c_B_c_A_c"},
          {2, "B", 3, "", "A.C.B", "A_c_C_c_B_c"},
          {3, "C", 1, "", "A.C", "A_c_C_c"}}},
        {"records without an id keep their full names, prefixed under a parent",
         {{1, "A", kNone, "", "A", "A_c"},
          {kNone, "N", 1, "", "A.", "A_c_"},
          {kNone, "K", 1, "kept", "A.kept", "A_c_"},
          {kNone, "L", kNone, "alone", "alone", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<ResourceInfo> list;
        for (const Record& r : c.records) {
            list.push_back(resource(r.rscId, r.name));
            list.back().parentRscId = r.parentRscId;
            list.back().fullName = r.fullName;
        }
        computeFullNames(list);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(c.records[i].expectedName, list[i].fullName) << c.what << ", " << c.records[i].name;
            EXPECT_EQ(c.records[i].expectedCName, list[i].fullCName) << c.what << ", " << c.records[i].name;
            EXPECT_EQ(c.records[i].name, list[i].name) << c.what;
        }
    }
}

// Children first, deeper than a recursive walk could go.
TEST(ResourceFullNames, ADeepChainIsCompleted)
{
    constexpr uint64_t kDepth = 3000;
    std::vector<ResourceInfo> chain;
    for (uint64_t i = 0; i < kDepth; ++i) {
        chain.push_back(resource(i, "r"));
        chain.back().parentRscId = i + 1 < kDepth ? i + 1 : kNone;
    }
    computeFullNames(chain);
    EXPECT_EQ(chain[kDepth - 1].fullName, "r");
    EXPECT_EQ(chain[kDepth - 2].fullName, "r.r");
    EXPECT_EQ(chain[0].fullName.size(), 2 * kDepth - 1);
}

TEST(TotalInstructionCount, AddsTheFirstCounterOfEveryInstance)
{
    NerioInProcessEnvironment env;
    auto counterTarget = [](ResourceTarget& target, std::vector<ResourceInfo> simulation) {
        ResourceGroupInfo group;
        group.name = "Simulation";
        for (const ResourceInfo& r : simulation)
            group.resourceList.push_back(r.rscId);
        target.resources = simulation;
        target.groups = {group};
    };
    ResourceTarget cpu0(env, "component.cpu0");
    ResourceInfo counter = resource(1, "INST_COUNT");
    counter.tags["isInstructionCounter"] = NerioValue(true);
    ResourceInfo second = resource(2, "INST_COUNT2");
    second.tags["isInstructionCounter"] = NerioValue(true);
    counterTarget(cpu0, {counter, second});
    cpu0.reads[1].data = {1000};
    cpu0.reads[2].data = {5};

    ResourceTarget cpu1(env, "component.cpu1");
    ResourceInfo off = resource(1, "OFF");
    off.tags["isInstructionCounter"] = NerioValue("false");
    ResourceInfo on = resource(2, "ON");
    on.tags["isInstructionCounter"] = NerioValue(1);
    counterTarget(cpu1, {off, on});
    cpu1.reads[1].data = {77};
    cpu1.reads[2].data = {234};

    ResourceTarget broken(env, "component.broken");
    counterTarget(broken, {counter});
    broken.reads[1] = ResourceReadResult(); // no data: not counted

    NerioInstance tool(&env, "tool", kRaise);
    uint32_t count = 99;
    EXPECT_EQ(getTotalInstructionCount(tool, &count), 1234u);
    EXPECT_EQ(count, 2u);

    NerioInstance unregistered(&env, "", 0);
    count = 99;
    EXPECT_EQ(getTotalInstructionCount(unregistered, &count), 0u);
    EXPECT_EQ(count, 99u);
}

} // namespace
} // namespace r0main
} // namespace nerio
