// The constructors of the two description records and their text rule.

#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// Builds a record over memory full of stale bytes, as a record placed in
// reused memory is.
template <class Record, class... Args>
Record* buildOverStaleMemory(unsigned char (&memory)[sizeof(Record)], Args... args)
{
    std::memset(memory, 0xAB, sizeof memory);
    return ::new (static_cast<void*>(memory)) Record(args...);
}

bool allZero(const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(TUVORecords, DefaultConstructionClearsEveryByte)
{
    alignas(eslapi::TUVOParameterInfo_t) unsigned char parameterMemory[sizeof(eslapi::TUVOParameterInfo_t)];
    buildOverStaleMemory<eslapi::TUVOParameterInfo_t>(parameterMemory);
    EXPECT_TRUE(allZero(parameterMemory, sizeof parameterMemory));
    alignas(eslapi::TUVOTargetInfo_t) unsigned char targetMemory[sizeof(eslapi::TUVOTargetInfo_t)];
    buildOverStaleMemory<eslapi::TUVOTargetInfo_t>(targetMemory);
    EXPECT_TRUE(allZero(targetMemory, sizeof targetMemory));
}

TEST(TUVORecords, ParameterFieldsInArgumentOrder)
{
    const eslapi::TUVOParameterInfo_t p(0x10000041, "cpu0.semihosting-heap_base", eslapi::TUVO_PARAM_INT, "Heap", 1,
                                        0, 0xFFFFFFFF, 0x80080000, "0x80080000");
    EXPECT_EQ(p.id, 0x10000041u);
    EXPECT_STREQ(p.name, "cpu0.semihosting-heap_base");
    EXPECT_EQ(p.dataType, eslapi::TUVO_PARAM_INT);
    EXPECT_STREQ(p.description, "Heap");
    EXPECT_EQ(p.runTimeFlag, 1u);
    EXPECT_EQ(p.minValue, 0);
    EXPECT_EQ(p.maxValue, 0xFFFFFFFF);
    EXPECT_EQ(p.defaultValue, 0x80080000);
    EXPECT_STREQ(p.defaultText, "0x80080000");
}

TEST(TUVORecords, BooleanKeepsTheWholeSigned64BitRange)
{
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    const int64_t highest = std::numeric_limits<int64_t>::max();
    const eslapi::TUVOParameterInfo_t p(0x90000040, "ZICDISABLE", eslapi::TUVO_PARAM_BOOL, "", 0, lowest, highest,
                                        0, "false");
    EXPECT_EQ(p.minValue, lowest);
    EXPECT_EQ(p.maxValue, highest);
    EXPECT_EQ(p.defaultValue, 0);
    EXPECT_STREQ(p.defaultText, "false");
}

TEST(TUVORecords, TextsAreCutTo1023CharactersAndZeroFilled)
{
    const struct {
        std::size_t length;
        std::size_t kept;
    } cases[] = {{0, 0}, {1, 1}, {1022, 1022}, {1023, 1023}, {1024, 1023}, {2000, 1023}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'n');
        alignas(eslapi::TUVOParameterInfo_t) unsigned char memory[sizeof(eslapi::TUVOParameterInfo_t)];
        const eslapi::TUVOParameterInfo_t* p = buildOverStaleMemory<eslapi::TUVOParameterInfo_t>(
            memory, 1u, text.c_str(), uint32_t(eslapi::TUVO_PARAM_STRING), text.c_str(), 0u, int64_t(0), int64_t(0),
            int64_t(0), text.c_str());
        for (const char* field : {p->name, p->description, p->defaultText}) {
            EXPECT_EQ(std::string(field, c.kept), text.substr(0, c.kept)) << c.length;
            EXPECT_TRUE(allZero(field + c.kept, 1024 - c.kept)) << c.length;
        }
    }
}

// A null text leaves no stale byte in its field, exactly as an empty one.
TEST(TUVORecords, NullTextClearsTheWholeField)
{
    alignas(eslapi::TUVOTargetInfo_t) unsigned char memory[sizeof(eslapi::TUVOTargetInfo_t)];
    const eslapi::TUVOTargetInfo_t* t = buildOverStaleMemory<eslapi::TUVOTargetInfo_t>(
        memory, 0u, static_cast<const char*>(nullptr), "", static_cast<const char*>(nullptr), "",
        static_cast<const char*>(nullptr), int32_t(0), 0u, 0u, static_cast<const char*>(nullptr), 0u, "", 0u);
    EXPECT_TRUE(allZero(memory, sizeof memory));
    alignas(eslapi::TUVOParameterInfo_t) unsigned char parameterMemory[sizeof(eslapi::TUVOParameterInfo_t)];
    buildOverStaleMemory<eslapi::TUVOParameterInfo_t>(parameterMemory, 0u, static_cast<const char*>(nullptr), 0u,
                                                      static_cast<const char*>(nullptr), 0u, int64_t(0), int64_t(0),
                                                      int64_t(0), static_cast<const char*>(nullptr));
    EXPECT_TRUE(allZero(parameterMemory, sizeof parameterMemory));
    (void)t;
}

TEST(TUVORecords, TargetFieldsInArgumentOrder)
{
    const eslapi::TUVOTargetInfo_t core(0, "QorPravisH1CT", "cpu2", "0.1.0", "A core", "Core", 4, 1, 0, nullptr, 0,
                                        nullptr, 0);
    EXPECT_EQ(core.id, 0u);
    EXPECT_STREQ(core.name, "QorPravisH1CT");
    EXPECT_STREQ(core.instanceName, "cpu2");
    EXPECT_STREQ(core.version, "0.1.0");
    EXPECT_STREQ(core.description, "A core");
    EXPECT_STREQ(core.classification, "Core");
    EXPECT_EQ(core.parameterCount, 4);
    EXPECT_EQ(core.executesSoftware, 1u);
    EXPECT_EQ(core.reservedCount1, 0u);
    EXPECT_STREQ(core.reservedText1, "");
    EXPECT_EQ(core.reservedCount2, 0u);
    EXPECT_STREQ(core.reservedText2, "");
    EXPECT_EQ(core.reservedCount3, 0u);

    const eslapi::TUVOTargetInfo_t spares(0, "PS2Keyboard", "", "1.0", "", "Peripheral", 0, 0, 5, "two", 6, "three",
                                          1);
    EXPECT_EQ(spares.parameterCount, 0);
    EXPECT_EQ(spares.executesSoftware, 0u);
    EXPECT_EQ(spares.reservedCount1, 5u);
    EXPECT_STREQ(spares.reservedText1, "two");
    EXPECT_EQ(spares.reservedCount2, 6u);
    EXPECT_STREQ(spares.reservedText2, "three");
    EXPECT_EQ(spares.reservedCount3, 1u);
}
