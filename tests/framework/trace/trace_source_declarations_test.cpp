#include "framework/trace/trace_source_t.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Mode { Off = 0, On = 1, Idle = 2 };

} // namespace

template <>
struct trace_source_details::enum_names<Mode> {
    static const enum_entry* table(size_t& count)
    {
        static const enum_entry names[] = {{0, "OFF"}, {1, "ON"}, {2, "IDLE"}};
        count = 3;
        return names;
    }
};

namespace {

using trace_source_details::enum_table;

// The example of a register read: three plain fields.
class RegisterRead_t : public trace_source_t<void (*)(uint64_t, bool, uint32_t)> {
public:
    void declareFields() override
    {
        declareDefaults("ArchMsg.Info.RegisterRead", "Register read.");
        declareSignatureFields({"OFFSET", "NSECURE", "DATA"},
                               {enum_table("Register access offset"),
                                enum_table("True when the access is not a secure access"),
                                enum_table("The data returned by the component")});
    }
};

// Value names declared by the class, a bool with two names, a text, a byte
// block and an enumeration type with names of its own.
class Mixed_t
    : public trace_source_t<void (*)(uint32_t, bool, trace_fixed_length_string<40>, ke::size_and_pointer<16>, Mode)> {
public:
    void declareFields() override
    {
        declareDefaults("Mixed", "Mixed fields.");
        declareSignatureFields({"STATE", "NS", "TEXT", "BLOCK", "MODE"},
                               {enum_table("state").add(0, "A").add(1, "B"), enum_table("ns").add(0, "S").add(1, "NS"),
                                enum_table("text"), enum_table("block"), enum_table("mode").add(1, "RUNNING")});
    }
};

std::string enumsOf(const ke::KEEventFieldType* field)
{
    std::string text;
    for (uint32_t i = 0; i < field->getEnumCount(); ++i) {
        ke::KEEventFieldType::EnumElement element = field->getEnumElement(i);
        text += (text.empty() ? "" : ", ") + std::to_string(element.first) + " " + element.second;
    }
    return text;
}

TEST(TraceSourceDeclarations, FieldsGetTheCodesOfTheirSignatureTypes)
{
    Mixed_t source;
    source.declareFields();
    struct Expected {
        const char* name;
        int32_t type;
        uint16_t size;
        uint16_t maxSize;
        const char* enums;
    };
    const Expected expected[] = {
        {"STATE", 3, 4, 4, "0 A, 1 B"},
        {"NS", 3, 1, 1, "0 S, 1 NS"},
        {"TEXT", 5, 0, 40, ""},
        {"BLOCK", 0, 0, 16, ""},
        // The class's own name for 1 wins over the type's.
        {"MODE", 3, 4, 4, "0 OFF, 1 RUNNING, 2 IDLE"},
    };
    ASSERT_EQ(5, source.getFieldCount());
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        const ke::KEEventFieldType* field = source.getField(i);
        EXPECT_STREQ(expected[i].name, field->getName());
        EXPECT_EQ(expected[i].type, field->getType());
        EXPECT_EQ(expected[i].size, field->getSize());
        EXPECT_EQ(expected[i].maxSize, field->getMaxSize());
        EXPECT_EQ(expected[i].enums, enumsOf(field));
    }
    EXPECT_STREQ("Mixed", source.getName());
}

TEST(TraceSourceDeclarations, ANameSetBeforeDeclaringStays)
{
    RegisterRead_t fresh;
    fresh.declareFields();
    EXPECT_STREQ("ArchMsg.Info.RegisterRead", fresh.getName());
    EXPECT_STREQ("Register read.", fresh.getDescription());
    EXPECT_STREQ("Register access offset", fresh.getField(0)->getDescription());
    EXPECT_EQ(0, fresh.getField(0)->getType());
    EXPECT_EQ(8, fresh.getField(0)->getSize());

    RegisterRead_t named;
    named.setName("Renamed");
    named.declareFields();
    EXPECT_STREQ("Renamed", named.getName());
    EXPECT_STREQ("Register read.", named.getDescription());

    RegisterRead_t described;
    described.setDescription("Own description");
    described.declareFields();
    EXPECT_STREQ("ArchMsg.Info.RegisterRead", described.getName());
    EXPECT_STREQ("Own description", described.getDescription());
}

// Overrides set before the declaration, keyed by the declared name.
struct OverrideCase {
    const char* title;
    void (*apply)(trace_source_details::base&);
    const char* name;
    int32_t type;
    const char* enums;
};

const OverrideCase kOverrideCases[] = {
    {"no override", [](trace_source_details::base&) {}, "STATE", 3, "0 A, 1 B"},
    {"appended names merge, the override winning",
     [](trace_source_details::base& b) { b.appendFieldEnumElements("STATE", {{1, "X"}, {2, "Y"}}); }, "STATE", 3,
     "0 A, 1 X, 2 Y"},
    {"replaced names", [](trace_source_details::base& b) { b.replaceFieldEnumElements("STATE", {{7, "Z"}}); },
     "STATE", 3, "7 Z"},
    {"an empty replacement makes a plain field",
     [](trace_source_details::base& b) { b.setFieldEnumElements("STATE", {}, false); }, "STATE", 0, ""},
    {"a name-only override keeps the declared names",
     [](trace_source_details::base& b) { b.overrideFieldName("STATE", "PHASE"); }, "PHASE", 3, "0 A, 1 B"},
};

TEST(TraceSourceDeclarations, OverridesChangeTheDeclaration)
{
    for (const OverrideCase& c : kOverrideCases) {
        SCOPED_TRACE(c.title);
        Mixed_t source;
        c.apply(source);
        source.overrideFieldDescription("NS", "security");
        source.declareFields();
        const ke::KEEventFieldType* field = source.getField(0);
        EXPECT_STREQ(c.name, field->getName());
        EXPECT_EQ(c.type, field->getType());
        EXPECT_EQ(4, field->getSize());
        EXPECT_EQ(c.enums, enumsOf(field));
        EXPECT_STREQ("security", source.getField(1)->getDescription());
    }
}

} // namespace
