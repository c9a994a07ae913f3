/*
 * Checks how a static description turns a few identity texts and an optional parameter table into
 * the records a factory lists. The texts are copied into fixed-size, zero-filled fields of one
 * target record, and an instance entry points to that record and to the caller's own parameter
 * table. Publishing adds such an entry to a factory without duplicating what it points to, so the
 * description and the table must outlive every factory that lists them.
 */
#include "framework/static_description.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/basic_component_factory.h"

namespace {

// Checks the bytes from index from up to size, so a caller can skip a text and test only what
// follows it.
bool allZero(const char* field, size_t size, size_t from)
{
    for (size_t i = from; i < size; ++i) {
        if (field[i] != 0)
            return false;
    }
    return true;
}

// The least a concrete factory needs to hold published entries. The tests keep it on the stack and
// create no component, so release does nothing and instantiate returns null.
class ListFactory : public ke::BasicComponentFactory {
public:
    void release() override {}
    ke::ComponentBase* instantiate(const std::string&, ke::SimulationContext*, const ke::Params&) override
    {
        return nullptr;
    }
};

const eslapi::TUVOParameterInfo_t twoRows[] = {
    {0, "a", eslapi::TUVO_PARAM_INT, "first", 0, 0, 4, 1, ""},
    {1, "b", eslapi::TUVO_PARAM_STRING, "second", 0, 0, 0, 0, "x"},
};

} // namespace

TEST(StaticDescription, RecordFieldsAndEntry)
{
    const ke::StaticDescription d({"Thing", "unreleased", "A thing", "Peripheral"}, twoRows);
    const eslapi::TUVOTargetInfo_t& t = d.targetInfo();
    EXPECT_EQ(0u, t.id);
    EXPECT_STREQ("Thing", t.name);
    EXPECT_TRUE(allZero(t.instanceName, sizeof t.instanceName, 0));
    EXPECT_STREQ("unreleased", t.version);
    EXPECT_STREQ("A thing", t.description);
    EXPECT_STREQ("Peripheral", t.classification);
    EXPECT_EQ(2, t.parameterCount);
    EXPECT_EQ(0u, t.executesSoftware);
    EXPECT_EQ(0u, t.reservedCount1);
    EXPECT_TRUE(allZero(t.reservedText1, sizeof t.reservedText1, 0));
    EXPECT_EQ(0u, t.reservedCount2);
    EXPECT_TRUE(allZero(t.reservedText2, sizeof t.reservedText2, 0));
    EXPECT_EQ(0u, t.reservedCount3);

    const ke::InstanceInfo& e = d.instanceInfo();
    EXPECT_EQ(&t, e.targetInfo);
    EXPECT_EQ(2u, e.parameterCount);
    // An address comparison: the entry uses the caller's array itself, and the count of 2 comes
    // from passing just that array.
    EXPECT_EQ(twoRows, e.parameters);
    EXPECT_EQ("", e.instancePath);
    EXPECT_EQ(nullptr, e.reserved);
}

TEST(StaticDescription, NoParametersGivesANullTable)
{
    const ke::StaticDescription d(ke::TargetIdentity{"Bare", "1", "", "Peripheral"});
    EXPECT_EQ(0, d.targetInfo().parameterCount);
    EXPECT_EQ(0u, d.instanceInfo().parameterCount);
    EXPECT_EQ(nullptr, d.instanceInfo().parameters);
}

TEST(StaticDescription, TextsAreCutTo1023AndEmptyOrNullIsAllZero)
{
    // One character more than fits: 1023 are kept and the byte at index 1023 stays 0 as the
    // terminator.
    const std::string longText(1024, 'n');
    const ke::StaticDescription d(ke::TargetIdentity{longText.c_str(), "", nullptr, "Bus"});
    const eslapi::TUVOTargetInfo_t& t = d.targetInfo();
    EXPECT_EQ(std::string(1023, 'n'), std::string(t.name));
    EXPECT_EQ(0, t.name[1023]);
    EXPECT_TRUE(allZero(t.version, sizeof t.version, 0));
    EXPECT_TRUE(allZero(t.description, sizeof t.description, 0));
    // Starting at 3 passes over the letters of Bus and covers the terminator and the whole tail.
    EXPECT_TRUE(allZero(t.classification, sizeof t.classification, 3));
}

TEST(StaticDescription, PublishAppendsUnderTheEmptyPathSharingTheRecords)
{
    const ke::StaticDescription d({"Thing", "unreleased", "A thing", "Peripheral"}, twoRows);
    ListFactory first;
    ListFactory second;
    d.publish(first);
    d.publish(second);
    for (ListFactory* f : {&first, &second}) {
        ASSERT_EQ(1u, f->getInstanceInfoCount());
        const ke::InstanceInfo* e = f->getInstanceInfo(0u);
        EXPECT_EQ(&d.targetInfo(), e->targetInfo);
        EXPECT_EQ(twoRows, e->parameters);
        EXPECT_EQ(2u, e->parameterCount);
        EXPECT_EQ("", e->instancePath);
        // Lookup by path and by index lead to the same entry object.
        EXPECT_EQ(e, f->getInstanceInfo(std::string()));
    }
}
