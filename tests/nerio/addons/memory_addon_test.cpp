// The memory functions of an instance, driven from a client instance.
#include "addon_test_component.h"

#include "nerio/support/nerio_internal_error.h"

#include <gtest/gtest.h>

namespace nerio {
namespace r0main {
namespace {

using namespace addon_test;
using Container = NerioU64JsonWriter::Container;

struct Args {
    uint64_t spaceId;
    uint64_t address;
    uint64_t byteWidth;
    uint64_t count;
};

class MemoryAddOnTest : public ::testing::Test {
protected:
    Answer access(const char* method, const Args& a, const MemoryAttributes* attributes = nullptr,
                  const std::vector<uint64_t>* data = nullptr)
    {
        return callOn(tool, method, target.id(), [&](Container& p) {
            p.addMember("spaceId", a.spaceId);
            p.addMember("address", a.address);
            p.addMember("byteWidth", a.byteWidth);
            p.addMember("count", a.count);
            if (attributes != nullptr)
                p.addMember("attrib", *attributes);
            if (data != nullptr)
                p.addMember("data", *data);
        });
    }
    Answer read(const Args& a, const MemoryAttributes* attributes = nullptr)
    {
        return access("memory_read", a, attributes);
    }
    Answer write(const Args& a, const std::vector<uint64_t>& data, const MemoryAttributes* attributes = nullptr)
    {
        return access("memory_write", a, attributes, &data);
    }
    Answer sideband(uint64_t spaceId, uint64_t address, const MemoryAttributes* attributes = nullptr)
    {
        return callOn(tool, "memory_getSidebandInfo", target.id(), [&](Container& p) {
            p.addMember("spaceId", spaceId);
            p.addMember("address", address);
            if (attributes != nullptr)
                p.addMember("attrib", *attributes);
        });
    }
    Answer translate(uint64_t spaceId, uint64_t address, uint64_t outSpaceId)
    {
        return callOn(tool, "memory_translateAddress", target.id(), [&](Container& p) {
            p.addMember("spaceId", spaceId);
            p.addMember("address", address);
            p.addMember("outSpaceId", outSpaceId);
        });
    }
    NerioInstanceMemory& addOn() { return target.instance.getAddOns().getMemory(); }

    NerioInProcessEnvironment env;
    TestComponent target{env};
    NerioInstance tool{&env, "tool", 0};
};

constexpr uint64_t kData = TestComponent::kDataBase;
constexpr uint64_t kDataEnd = kData + TestComponent::kSpaceBytes - 1;

TEST_F(MemoryAddOnTest, ReadAndWriteRefuseWhatTheirChecksFind)
{
    MemoryAttributes unknownName;
    unknownName["cache"].setBool(true);
    MemoryAttributes wrongKind;
    wrongKind["secure"].setU64(1);
    const std::vector<uint64_t> words(8, 0);
    struct Case {
        Args args;
        const MemoryAttributes* attributes;
        int32_t code;
        const char* readText;
        const char* writeText;
    };
    const Case cases[] = {
        {{2, 0, 1, 1}, nullptr, E_unknown_memory_space_id, "Unknown memory space id.", "Unknown memory space id."},
        {{2, 0, 1, 0}, nullptr, E_unknown_memory_space_id, "Unknown memory space id.", "Unknown memory space id."},
        {{1, kData - 1, 1, 1}, nullptr, E_address_out_of_range, "address must be within [minAddr...maxAddr]",
         "address should be within [minAddr...maxAddr]"},
        {{1, kDataEnd + 1, 1, 1}, nullptr, E_address_out_of_range, "address must be within [minAddr...maxAddr]",
         "address should be within [minAddr...maxAddr]"},
        {{0, 0, 3, 1}, nullptr, E_data_size_error, "byteWidth must be power of 2", "byteWidth should be power of 2"},
        {{0, 0, 0, 1}, nullptr, E_data_size_error, "byteWidth must be power of 2", "byteWidth should be power of 2"},
        {{0, 6, 4, 1}, nullptr, E_unaligned_access, "address must be naturally aligned",
         "address must be naturally aligned"},
        {{0, 8, 4, 0}, nullptr, E_data_size_error, "Count must be non-zero", "Count should be non-zero"},
        {{0, 0, 8, 0x10000001}, nullptr, E_data_size_error, "byteWidth x count is too large",
         "byteWidth x count is too large"},
        {{0, 0, 1, ~0ull}, nullptr, E_data_size_error, "byteWidth x count is too large",
         "byteWidth x count is too large"},
        {{0, 0, 1ull << 62, 4}, nullptr, E_data_size_error, "byteWidth x count is too large",
         "byteWidth x count is too large"},
        {{1, kData, 1, 1}, &unknownName, E_unsupported_attribute_name, "Unsupported attribute name.",
         "Unsupported attribute name."},
        {{1, kData, 1, 1}, &wrongKind, E_unsupported_attribute_value, "Unsupported attribute value.",
         "Unsupported attribute value."},
    };
    for (const Case& c : cases) {
        const Answer r = read(c.args, c.attributes);
        EXPECT_EQ(r.code, c.code) << c.readText;
        EXPECT_EQ(r.message, c.readText);
        const Answer w = write(c.args, words, c.attributes);
        EXPECT_EQ(w.code, c.code) << c.writeText;
        EXPECT_EQ(w.message, c.writeText);
    }
    EXPECT_TRUE(target.memoryReads.empty());
    EXPECT_TRUE(target.memoryWrites.empty());
}

TEST_F(MemoryAddOnTest, TheSpaceBoundsAreInclusive)
{
    EXPECT_EQ(read({1, kData, 1, 1}).code, 0);
    EXPECT_EQ(read({1, kDataEnd, 1, 1}).code, 0);
    // Only the first address is checked: the delegate decides on the rest.
    const Answer beyond = read({1, kDataEnd, 1, 100});
    EXPECT_EQ(beyond.code, E_address_out_of_range);
    EXPECT_EQ(beyond.message, "Failed to read memory");
    ASSERT_EQ(target.memoryReads.size(), 3u);
    EXPECT_EQ(target.memoryReads[2].count, 100u);
}

TEST_F(MemoryAddOnTest, WideElementsAndAlignedAddressesPass)
{
    for (uint64_t i = 0; i < 64; ++i)
        target.memory[0x40 + i] = static_cast<uint8_t>(i);
    EXPECT_EQ(read({0, 0x40, 16, 1}).result, "{\"data\":[506097522914230528,1084818905618843912]}");
    EXPECT_EQ(read({0, 0x40, 32, 1}).code, 0);
    EXPECT_EQ(read({0, 8, 4, 1}).result, "{\"data\":[0]}");
    EXPECT_EQ(read({0, 0x40, 1, 3}).result, "{\"data\":[131328]}");
}

TEST_F(MemoryAddOnTest, SignedAttributesTakeOnlyNegativeNumbers)
{
    MemoryAttributes attributes;
    attributes["asid"].setS64(-1);
    attributes["secure"].setBool(false);
    EXPECT_EQ(read({1, kData, 1, 1}, &attributes).code, 0);
    ASSERT_EQ(target.memoryReads.size(), 1u);
    EXPECT_EQ(target.memoryReads[0].attributes.size(), 2u);
    // A non-negative number travels as NumberU64.
    attributes["asid"].setS64(5);
    const Answer answer = read({1, kData, 1, 1}, &attributes);
    EXPECT_EQ(answer.code, E_unsupported_attribute_value);
    EXPECT_EQ(answer.message, "Unsupported attribute value.");
}

TEST_F(MemoryAddOnTest, ResultsCarryDataAlwaysAndErrorsWhenFilled)
{
    target.readErrors = {0x10};
    EXPECT_EQ(read({0, 0x10, 8, 1}).result, "{\"data\":[0],\"error\":[16]}");
    addOn().getSpaces()[0].readDelegate = MemoryReadDelegate(
        nullptr, [](void*, const MemorySpaceInfo&, uint64_t, uint64_t, uint64_t, const MemoryAttributes&,
                    MemoryReadResult&) { return E_ok; });
    EXPECT_EQ(read({0, 0x10, 8, 1}).result, "{\"data\":[]}");

    EXPECT_EQ(write({0, 0x20, 2, 3}, {0x0000333322221111}).result, "{}");
    EXPECT_EQ(target.memory[0x20], 0x11);
    EXPECT_EQ(target.memory[0x25], 0x33);
    EXPECT_EQ(target.memory[0x26], 0);
    target.writeErrors = {0x20, 0x22};
    EXPECT_EQ(write({0, 0x20, 2, 1}, {0}).result, "{\"error\":[32,34]}");
}

TEST_F(MemoryAddOnTest, FailingAndMissingDelegates)
{
    target.writeAnswer = E_error_writing_resource;
    const Answer failed = write({0, 0, 1, 1}, {0xAB});
    EXPECT_EQ(failed.code, E_error_writing_resource);
    EXPECT_EQ(failed.message, "Failed to write memory");
    EXPECT_EQ(target.memory[0], 0xAB); // what the delegate did stays

    MemorySpaceEntry& bare = addOn().addMemorySpace("Bare");
    bare.readDelegate = MemoryReadDelegate();
    bare.writeDelegate = MemoryWriteDelegate();
    const Answer r = read({2, 0, 1, 1});
    EXPECT_EQ(r.code, E_not_implemented);
    EXPECT_EQ(r.message, "Failed to read memory");
    const Answer w = write({2, 0, 1, 1}, {0});
    EXPECT_EQ(w.code, E_not_implemented);
    EXPECT_EQ(w.message, "Failed to write memory");
}

TEST_F(MemoryAddOnTest, WriteNeedsTheWordsItsWidthAndCountSpan)
{
    const Answer shortData = write({0, 0, 1, 9}, {1});
    EXPECT_EQ(shortData.code, E_data_size_error);
    EXPECT_EQ(shortData.message, "Not enough data for byteWidth and count");
    EXPECT_EQ(write({0, 0, 4, 3}, {1}).code, E_data_size_error);
    EXPECT_TRUE(target.memoryWrites.empty());
    EXPECT_EQ(write({0, 0, 4, 3}, {1, 2}).code, 0);
    EXPECT_EQ(write({0, 0, 1, 9}, {1, 2}).code, 0);
}

TEST_F(MemoryAddOnTest, SpacesArePublishedWithTheirDescriptions)
{
    MemorySpaceInfo& low = addOn().addMemorySpace("Low").info;
    low.minAddr = 0x1000;
    low.maxAddr = 0x1FFF;
    addOn().addMemorySpace("Default");
    EXPECT_EQ(callOn(tool, "memory_getMemorySpaces", target.id()).result,
              "[{\"spaceId\":0,\"name\":\"Code\",\"maxAddr\":1048575,\"endianness\":\"little\"},"
              "{\"spaceId\":1,\"name\":\"Data\",\"minAddr\":1048576,\"maxAddr\":2097151,"
              "\"attrib\":{\"asid\":{\"type\":\"NumberS64\"},\"secure\":{\"type\":\"Boolean\"}}},"
              "{\"spaceId\":2,\"name\":\"Low\",\"minAddr\":4096,\"maxAddr\":8191},"
              "{\"spaceId\":3,\"name\":\"Default\"}]");
}

TEST_F(MemoryAddOnTest, TranslationsTakeTheFirstEntryOfAPair)
{
    AddressTranslationEntry& second = addOn().addAddressTranslation(0, 1, "Second");
    second.translateDelegate = MemoryTranslateDelegate(
        nullptr, [](void*, uint64_t, uint64_t, uint64_t, std::vector<uint64_t>& out) {
            out.push_back(7);
            return E_ok;
        });
    addOn().defaultTranslateDelegate = MemoryTranslateDelegate();
    addOn().addAddressTranslation(1, 0, "Back"); // not implemented
    EXPECT_EQ(translate(0, 0x10, 1).result, "{\"address\":[1048592]}");
    EXPECT_EQ(callOn(tool, "memory_getUsefulAddressTranslations", target.id()).result,
              "[{\"inSpaceId\":0,\"outSpaceId\":1,\"description\":\"Code to data\"},"
              "{\"inSpaceId\":0,\"outSpaceId\":1,\"description\":\"Second\"},"
              "{\"inSpaceId\":1,\"outSpaceId\":0,\"description\":\"Back\"}]");
    struct Case {
        uint64_t spaceId, address, outSpaceId;
        int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, 2, E_unknown_memory_space_id, "Unknown memory space id."},
        {2, 0, 0, E_unknown_memory_space_id, "Unknown memory space id."},
        {1, 0, 0, E_address_out_of_range, "address should be within [minAddr...maxAddr]"},
        {0, 0, 0, E_unsupported_translation, "Unsupported translation."},
        {1, kData, 0, E_not_implemented, "Failed to translate address"},
    };
    for (const Case& c : cases) {
        const Answer answer = translate(c.spaceId, c.address, c.outSpaceId);
        EXPECT_EQ(answer.code, c.code) << c.message;
        EXPECT_EQ(answer.message, c.message);
    }
}

TEST_F(MemoryAddOnTest, SidebandInformation)
{
    EXPECT_EQ(sideband(0, 0).result, "{}");
    EXPECT_EQ(sideband(0, 3).result, "{}"); // no alignment check
    MemoryAttributes unknownName;
    unknownName["cache"].setBool(true);
    MemoryAttributes wrongKind;
    wrongKind["secure"].setString("yes");
    struct Case {
        uint64_t spaceId, address;
        const MemoryAttributes* attributes;
        int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {2, 0, nullptr, E_unknown_memory_space_id, "Unknown memory space id."},
        {1, 0, nullptr, E_address_out_of_range, "The address is out of range"},
        {1, kData, &unknownName, E_unsupported_attribute_name, "Invalid attribute."},
        {1, kData, &wrongKind, E_unsupported_attribute_value, "Invalid attribute."},
    };
    for (const Case& c : cases) {
        const Answer answer = sideband(c.spaceId, c.address, c.attributes);
        EXPECT_EQ(answer.code, c.code) << c.message;
        EXPECT_EQ(answer.message, c.message);
    }
    addOn().getSpaces()[1].sidebandDelegate = MemorySidebandDelegate(
        nullptr, [](void*, const MemorySpaceInfo&, uint64_t address, const MemoryAttributes&,
                    const std::vector<std::string>&, MemoryAttributes& out) {
            out["z"].setU64(address);
            out["a"].setString("first");
            return address == kDataEnd ? E_not_implemented : E_ok;
        });
    EXPECT_EQ(sideband(1, kData).result, "{\"a\":\"first\",\"z\":1048576}");
    const Answer failed = sideband(1, kDataEnd);
    EXPECT_EQ(failed.code, E_not_implemented);
    EXPECT_EQ(failed.message, "Failed to get sideband info.");

    // A default-constructed sideband default stands for the built-in one.
    addOn().setDefaultSidebandDelegate(MemorySidebandDelegate());
    EXPECT_FALSE(addOn().getDefaultSidebandDelegate().isDefault());
    addOn().addMemorySpace("Later");
    EXPECT_EQ(sideband(2, 0).result, "{}");
}

TEST_F(MemoryAddOnTest, AnAddOnWithoutSpaces)
{
    NerioInstance bare(&env, "component.bare", NerioInstance::kRaiseErrors);
    bare.getAddOns().getMemory();
    EXPECT_EQ(callOn(tool, "memory_getMemorySpaces", bare.instanceId()).result, "[]");
    EXPECT_EQ(callOn(tool, "memory_read", bare.instanceId(), [](Container& p) {
                  p.addMember("spaceId", uint64_t(0));
              }).code,
              E_unknown_memory_space_id);
    // Attaching twice fails at the first function.
    try {
        bare.getAddOns().getMemory().attachTo(&bare);
        ADD_FAILURE() << "no error";
    } catch (const NerioInternalError& error) {
        EXPECT_NE(std::string(error.what()).find("NerioFunctionDecoder::registerFunction(memory_getMemorySpaces): "
                                                 "function is already registered"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace r0main
} // namespace nerio
