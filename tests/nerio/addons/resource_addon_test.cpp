// The resource functions of an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/records/resource_full_names.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using T = TestComponent;
using Container = NerioU64JsonWriter::Container;

// Drives a component's resource functions from a second instance. The helpers build the parameters
// of a call as JSON members, send it to target through tool and hand back an Answer with the code,
// the message and the result text. The tests compare that text, and use target's own maps and
// lists to plan what its delegates answer (values, failures, undefinedBits) or to see what reached
// them (reads, writes). Each test gets a new fixture, so ids and records do not carry over.
class ResourceAddOnTest : public ::testing::Test {
protected:
    Answer read(const std::vector<uint64_t>& ids)
    {
        return callOn(tool, "resource_read", target.id(), [&](Container& p) { p.addMember("rscIds", ids); });
    }
    // The strings member is sent only when a list is given. A null pointer therefore stands for a
    // request without that argument, which differs from one with an empty list.
    Answer write(const std::vector<uint64_t>& ids, const std::vector<uint64_t>& data,
                 const std::vector<std::string>* strings = nullptr)
    {
        return callOn(tool, "resource_write", target.id(), [&](Container& p) {
            p.addMember("data", data);
            p.addMember("rscIds", ids);
            if (strings != nullptr)
                p.addMember("strings", *strings);
        });
    }
    // A null group or an rscId of kNone leaves that member out of the request, so getList(nullptr,
    // kNone) sends no filter at all.
    Answer getList(const char* group, uint64_t rscId)
    {
        return callOn(tool, "resource_getList", target.id(), [&](Container& p) {
            if (group != nullptr)
                p.addMember("group", std::string(group));
            if (rscId != kNone)
                p.addMember("rscId", rscId);
        });
    }
    Answer getInfo(const std::string& name, const std::string& group)
    {
        return callOn(tool, "resource_getResourceInfo", target.id(), [&](Container& p) {
            p.addMember("name", name);
            p.addMember("group", group);
        });
    }

    // Both instances are constructed with env, so it is declared first: members are built in this
    // order and destroyed in reverse, which lets env outlive them.
    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstance tool{&env, "tool", 0};
};

TEST_F(ResourceAddOnTest, ReadAnswersTheValuesInRequestOrder)
{
    EXPECT_EQ(read({}).result, "{\"data\":[]}");
    // A repeated id is not merged: the delegate runs once per occurrence, so R1 twice gives two
    // words and two entries in target.reads.
    EXPECT_EQ(read({T::R1, T::R1}).result, "{\"data\":[17,17]}");
    EXPECT_EQ(target.reads, (std::vector<uint64_t>{T::R1, T::R1}));
    // Strings have a list of their own, so words and ids do not pair up one to one: NAME adds
    // "core0" and no word, WIDE adds the words 10 and 11, and SYNC and CPSR_N together add just
    // the 1.
    EXPECT_EQ(read({T::NAME, T::WIDE, T::SYNC, T::CPSR_N}).result,
              "{\"data\":[10,11,1],\"strings\":[\"core0\"]}");
}

// The number of words in the answer follows from the resource, not from what its delegate adds;
// otherwise one odd delegate would shift the values of the resources after it. R0 keeps 1 of
// {1,2,3}, and WIDE is filled up to two zeros.
TEST_F(ResourceAddOnTest, ReadFitsWhatTheDelegatesAdd)
{
    target.values[T::R0] = {1, 2, 3}; // extra words are cut
    target.values[T::WIDE] = {};      // missing words are zero
    EXPECT_EQ(read({T::R0, T::WIDE}).result, "{\"data\":[1,0,0]}");

    // A failed read keeps its place in the answer: R1 leaves the word 0 and NAME an empty string,
    // so 18 still lines up with R2. The error member holds pairs of resource id and code. NAME is
    // second in the request but is listed as 5, so these are ids and not positions.
    target.failures[T::R1] = E_error_reading_resource;
    target.failures[T::NAME] = E_not_implemented;
    target.undefinedBits[T::R1] = 0xFF; // dropped with the failed value
    const std::string r1Error = std::to_string(static_cast<uint32_t>(E_error_reading_resource));
    const std::string nameError = std::to_string(static_cast<uint32_t>(E_not_implemented));
    EXPECT_EQ(read({T::R1, T::NAME, T::R2}).result,
              "{\"data\":[0,18],\"strings\":[\"\"],\"error\":[1," + r1Error + ",5," + nameError + "]}");
}

TEST_F(ResourceAddOnTest, UndefinedBitsOfTheThirdResourceLineUpWithItsWord)
{
    // 0xF0 is the 240 in the answer. The words for R0 and R1 must be filled with zeros although
    // neither reported undefined bits, or the mask would seem to belong to R0.
    target.undefinedBits[T::R2] = 0xF0;
    EXPECT_EQ(read({T::R0, T::R1, T::R2}).result, "{\"data\":[16,17,18],\"undefinedBits\":[0,0,240]}");
    // Later resources without undefined bits get zero words.
    EXPECT_EQ(read({T::R2, T::R0}).result, "{\"data\":[18,16],\"undefinedBits\":[240,0]}");
}

TEST_F(ResourceAddOnTest, AnUnknownIdAnswersOnlyTheError)
{
    // One bad id spoils the whole read: R0 is valid and comes first, yet no partial data is
    // returned.
    const Answer answer = read({T::R0, 99});
    EXPECT_EQ(answer.code, E_unknown_resource_id);
    EXPECT_EQ(answer.message, "Unknown resource id.");
    EXPECT_EQ(answer.result, "");
}

// The data is consumed from left to right: SYNC takes no word, WIDE takes 0xA1 and 0xA2, NAME
// takes a string in place of a word, and R0 takes 0xB. The 0xEE left at the end is no error.
TEST_F(ResourceAddOnTest, WriteHandsEachResourceItsShareOfTheData)
{
    const std::vector<std::string> strings = {"renamed"};
    EXPECT_EQ(write({T::SYNC, T::WIDE, T::NAME, T::R0}, {0xA1, 0xA2, 0xB, 0xEE}, &strings).result, "{}");
    ASSERT_EQ(target.writes.size(), 4u);
    EXPECT_TRUE(target.writes[0].dataIsNull);
    EXPECT_EQ(target.writes[0].str, "(null)");
    EXPECT_EQ(target.writes[1].data, (std::vector<uint64_t>{0xA1, 0xA2}));
    EXPECT_TRUE(target.writes[2].dataIsNull);
    EXPECT_EQ(target.writes[2].str, "renamed");
    EXPECT_EQ(target.writes[3].data, std::vector<uint64_t>{0xB}); // extra words ignored
}

// Once SYNC has a width of 64 bits it uses up one word of the data, so from {1, 2} R0 receives the
// 2.
TEST_F(ResourceAddOnTest, NoValueResourcesMoveTheDataPosition)
{
    target.instance.getAddOns().getResource().getResourceInfo(T::SYNC)->info.bitWidth = 64;
    EXPECT_EQ(write({T::SYNC, T::R0}, {1, 2}).result, "{}");
    ASSERT_EQ(target.writes.size(), 2u);
    EXPECT_EQ(target.writes[1].data, std::vector<uint64_t>{2});
    // SYNC has used up the single word, which leaves none for R0.
    const Answer tooShort = write({T::SYNC, T::R0}, {1});
    EXPECT_EQ(tooShort.code, E_data_size_error);
    EXPECT_EQ(tooShort.message, "Not enough data for specified resources.");
}

// A write is not undone when a later resource fails: the resources before the failing one have
// already been handed to their delegates, and the written column counts them.
TEST_F(ResourceAddOnTest, WriteFailures)
{
    struct Case {
        std::vector<uint64_t> ids;
        std::vector<uint64_t> data;
        bool withStrings;
        int32_t code;
        const char* message;
        size_t written;
    };
    // In the last case R0 takes the 1, and WIDE needs two words where only the 2 is left. In the
    // third, the single string goes to the first NAME and the second finds none.
    const Case cases[] = {
        {{T::R0, T::R1, 42}, {1, 2, 3}, false, E_unknown_resource_id, "Unknown resource id.", 2},
        {{T::R0, T::NAME}, {1}, false, E_data_size_error, "Not enough strings for specified resources.", 1},
        {{T::NAME, T::NAME}, {}, true, E_data_size_error, "Not enough strings for specified resources.", 1},
        {{T::R0, T::WIDE}, {1, 2}, false, E_data_size_error, "Not enough data for specified resources.", 1},
    };
    const std::vector<std::string> strings = {"one"};
    for (const Case& c : cases) {
        // The cases share one target, so its record is emptied to make the count below that of
        // this case alone.
        target.writes.clear();
        const Answer answer = write(c.ids, c.data, c.withStrings ? &strings : nullptr);
        EXPECT_EQ(answer.code, c.code) << c.message;
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(target.writes.size(), c.written) << c.message;
    }
}

// Unlike an unknown id or short data, a delegate's failure does not fail the call: the result
// carries the pair of id 1 and its code, and both delegates have run.
TEST_F(ResourceAddOnTest, AFailingWriteDelegateIsReportedInTheResult)
{
    target.failures[T::R1] = E_error_writing_resource;
    EXPECT_EQ(write({T::R0, T::R1}, {1, 2}).result,
              "{\"error\":[1," + std::to_string(static_cast<uint32_t>(E_error_writing_resource)) + "]}");
    EXPECT_EQ(target.writes.size(), 2u);
}

// Hiding affects the listings and nothing else. Asking for SECRET by id gives an empty list rather
// than an error, while reading, writing and looking it up by name work as usual.
TEST_F(ResourceAddOnTest, HiddenResourcesAreListedNowhereButStillServed)
{
    const std::string all = getList(nullptr, kNone).result;
    EXPECT_EQ(all.find("SECRET"), std::string::npos);
    EXPECT_NE(all.find("PARAM"), std::string::npos);
    EXPECT_EQ(getList(nullptr, T::SECRET).result, "[]");
    EXPECT_EQ(getList("Core", kNone).result.find("SECRET"), std::string::npos);
    const std::string groups = callOn(tool, "resource_getListOfResourceGroups", target.id()).result;
    // The answer leaves id 8 out, but the group's own record, checked next, still holds nine
    // entries: the hidden one is filtered while answering, not when it is added.
    EXPECT_NE(groups.find("\"resourceList\":[0,1,2,3,4,5,6,7]"), std::string::npos) << groups;
    EXPECT_EQ(target.instance.getAddOns().getResource().getGroups()[0].resourceList.size(), 9u);

    EXPECT_EQ(read({T::SECRET}).result, "{\"data\":[1516]}");
    EXPECT_EQ(write({T::SECRET}, {3}).result, "{}");
    EXPECT_NE(getInfo("SECRET", "Core").result.find("\"rscId\":8"), std::string::npos);
}

TEST_F(ResourceAddOnTest, GetListSelectsByGroupAndId)
{
    // Both filters must match. R0 exists but belongs to another group, so the list is empty and
    // there is no error.
    EXPECT_EQ(getList("Parameters", T::R0).result, "[]");
    const std::string one = getList(nullptr, T::CPSR_N).result;
    EXPECT_NE(one.find("\"name\":\"N\""), std::string::npos);
    EXPECT_NE(one.find("\"parentRscId\":3"), std::string::npos);
    // Position 2 is just behind the opening "[{", so the first resource listed for this group is
    // number 9.
    EXPECT_EQ(getList("Parameters", kNone).result.find("\"rscId\":9"), 2u);

    // With both filters unknown the id is the one reported; the group's error shows only when no
    // id is given.
    const Answer unknownBoth = getList("Nope", 99);
    EXPECT_EQ(unknownBoth.code, E_unknown_resource_id);
    EXPECT_EQ(unknownBoth.message, "Unknown resource id.");
    const Answer unknownGroup = getList("Nope", kNone);
    EXPECT_EQ(unknownGroup.code, E_unknown_resource_group);
    EXPECT_EQ(unknownGroup.message, "Unknown resource group.");
}

TEST_F(ResourceAddOnTest, GetResourceInfoTakesTheLastMatchOfTheGroup)
{
    NerioInstanceAddOns& set = target.instance.getAddOns();
    // Naming Core again adds to the group that exists. The second R0 gets the next free id, 10,
    // and a lookup by name then finds it instead of id 0.
    set.beginResourceGroup("Core", "ignored", kNone, "");
    set.addRegister("R0", 16, "", kNone, kNone);
    EXPECT_NE(getInfo("R0", "Core").result.find("\"rscId\":10"), std::string::npos);
    // The comma in the pattern matters: without it, "rscId":1 would match "rscId":10 as well.
    EXPECT_NE(getInfo("R1", "Core").result.find("\"rscId\":1,"), std::string::npos);

    // Names of resources and of groups are compared with their case, so r0 and core are both
    // unknown.
    const Answer noName = getInfo("r0", "Core");
    EXPECT_EQ(noName.code, E_unknown_resource_name);
    EXPECT_EQ(noName.message, "Unknown resource name.");
    const Answer noGroup = getInfo("R0", "core");
    EXPECT_EQ(noGroup.code, E_unknown_resource_group);
    EXPECT_EQ(noGroup.message, "Unknown resource group.");
}

// The requests lack an argument or give it the wrong type, here a string for an array of ids, and
// are turned down before a delegate runs; the empty writes list confirms it.
TEST_F(ResourceAddOnTest, MissingArgumentsAreAnsweredByTheRequestLayer)
{
    EXPECT_EQ(callOn(tool, "resource_read", target.id()).code, E_missing_mandatory_argument);
    EXPECT_EQ(callOn(tool, "resource_write", target.id(), [](Container& p) {
                  p.addMember("rscIds", std::vector<uint64_t>{0});
              }).code,
              E_missing_mandatory_argument);
    EXPECT_EQ(callOn(tool, "resource_read", target.id(), [](Container& p) {
                  p.addMember("rscIds", std::string("0"));
              }).code,
              E_argument_type_mismatch);
    EXPECT_TRUE(target.writes.empty());
}

TEST(AddOnFunctions, AreUnsupportedUntilAComponentAsksForTheirAddOn)
{
    NerioInProcessEnvironment env;
    NerioInstance plain(&env, "component.plain", NerioInstance::kRaiseErrors);
    NerioInstance tool(&env, "tool", 0);
    for (const char* method : {"resource_read", "memory_read", "disassembler_getModes", "image_loadFile",
                               "image_loadDataRead"})
        EXPECT_EQ(callOn(tool, method, plain.instanceId()).code, E_function_not_supported_by_instance) << method;
    // Called for its effect: the first request for the add-on makes its functions available, and
    // the group list is then empty instead of an error.
    plain.getAddOns().getResource();
    EXPECT_EQ(callOn(tool, "resource_getListOfResourceGroups", plain.instanceId()).result, "[]");
}

TEST(AddOnFunctions, AreRegisteredWithParsedDescriptions)
{
    NerioInProcessEnvironment env;
    TestComponent target(env);
    NerioInstanceAddOns& set = target.instance.getAddOns();
    // These three results are dropped, as the calls serve to register the functions of their
    // add-ons. The memory and resource functions in the list below come with TestComponent itself.
    set.getDisassembler();
    set.getImage();
    set.getImageCallback();
    const char* names[] = {"disassembler_disassembleOpcode", "disassembler_getCurrentMode",
                           "disassembler_getDisassembly", "disassembler_getModes", "image_clearMetaInfoList",
                           "image_getMetaInfoList", "image_loadData", "image_loadDataPull", "image_loadDataRead",
                           "image_loadFile", "memory_getMemorySpaces", "memory_getSidebandInfo",
                           "memory_getUsefulAddressTranslations", "memory_read", "memory_translateAddress",
                           "memory_write", "resource_getList", "resource_getListOfResourceGroups",
                           "resource_getResourceInfo", "resource_read", "resource_write"};
    for (const char* name : names) {
        const NerioValue* info = target.instance.getFunctionDecoder().findFunctionInfo(name);
        ASSERT_NE(info, nullptr) << name;
        // An Object shows that the description was parsed into its members and is not held as raw
        // text.
        EXPECT_EQ(info->getType(), NerioValueType::Object) << name;
    }
}

TEST(ResourceFullNames, FieldsTakeTheirParentsNames)
{
    std::vector<ResourceInfo> list(4);
    const char* names[] = {"N", "CPSR", "Z", "BANK"};
    const uint64_t ids[] = {4, 3, 5, 3};
    // Ids 9, 7 and 10 are not in the list, so CPSR, Z and BANK keep their plain names. Only N,
    // with parent 3, finds one; its name is joined with a dot and its cname with an underscore.
    const uint64_t parents[] = {3, 9, 7, 10};
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].name = names[i];
        list[i].cname = std::string(names[i]) + "_c";
        list[i].rscId = ids[i];
        list[i].parentRscId = parents[i];
    }
    // N comes before its parent; rscId 3 is shared and the later BANK wins;
    // Z's parent is missing.
    applyFullNames(list);
    EXPECT_EQ(list[0].name, "BANK.N");
    EXPECT_EQ(list[0].cname, "BANK_c_N_c");
    EXPECT_EQ(list[1].name, "CPSR");
    EXPECT_EQ(list[2].name, "Z");
    EXPECT_EQ(list[3].name, "BANK");
}

} // namespace
} // namespace r0main
} // namespace nerio
