// A component for the add-on tests: a registered instance whose resources
// (registers with fields, a string and a no-value register, a parameter)
// sit on delegates over plain tables that a test can steer, and whose 2 MiB
// of memory lie in two spaces, "Code" and "Data", served by delegates that
// record every access. Tests call it from a client instance with requests
// built by the codec.
#pragma once

#include "../nerio_environment_test_support.h"

#include "nerio/addons/nerio_instance_memory.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/codec/u64json_text_writer.h"
#include "nerio/instance/field_builder.h"
#include "nerio/instance/nerio_instance_add_ons.h"
#include "nerio/instance/parameter_builder.h"
#include "nerio/instance/register_builder.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {
namespace addon_test {

// All bits set stands for "no number" where a group or register is added. The breakpoint tests
// also start stream and source ids from it and expect it as the esId of an action that named no
// stream.
constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

// The delegates hold a pointer to this object, so it must stay at the address where it was built.
// Tests change the public maps and vectors between calls to steer the next answer.
class TestComponent {
public:
    // Resource ids in the order they are added.
    enum : uint64_t { R0, R1, R2, CPSR, CPSR_N, NAME, SYNC, WIDE, SECRET, PARAM, kResourceCount };

    explicit TestComponent(NerioInProcessEnvironment& env) : instance(&env, "component.test", NerioInstance::kRaiseErrors)
    {
        NerioInstanceAddOns& set = instance.getAddOns();
        set.resourceReadDelegate = ResourceReadDelegate::bind<TestComponent, &TestComponent::readResource>(this);
        set.resourceWriteDelegate = ResourceWriteDelegate::bind<TestComponent, &TestComponent::writeResource>(this);
        // The order of these calls must match the enum, because values, strings and the hidden
        // flag are looked up by those ids. A field takes an id of its own right after its
        // register: CPSR is 3, its field N is 4, so NAME is 5.
        set.beginResourceGroup("Core", "Core registers", kNone, "");
        set.addRegister("R0", 64, "", kNone, kNone);
        set.addRegister("R1", 64, "", kNone, kNone);
        set.addRegister("R2", 64, "", kNone, kNone);
        set.addRegister("CPSR", 32, "Status", kNone, kNone).addField("N", 31, 1, "Negative");
        set.addStringRegister("NAME", "Core name");
        set.addNoValueRegister("SYNC", "", "");
        set.addRegister("WIDE", 128, "", kNone, kNone);
        set.addRegister("SECRET", 64, "", kNone, kNone);
        set.getResource().getResourceInfo(SECRET)->info.isHidden = true;
        set.beginResourceGroup("Parameters", "", kNone, "");
        set.addParameter("PARAM", 8, "A parameter");
        values[R0] = {0x10};
        values[R1] = {0x11};
        values[R2] = {0x12};
        // A register and its field are planted separately. Bit 31 of 0x80000000 is 1, which agrees
        // with the 1 under CPSR_N, but changing one entry leaves the other as it was.
        values[CPSR] = {0x80000000};
        values[CPSR_N] = {1};
        // A 128-bit register needs two 64-bit words, here 0xA followed by 0xB.
        values[WIDE] = {0xA, 0xB};
        values[SECRET] = {0x5EC};
        values[PARAM] = {7};
        strings[NAME] = "core0";
        addMemory();
    }

    static constexpr uint64_t kSpaceBytes = 0x100000;
    static constexpr uint64_t kDataBase = 0x100000;

    void addMemory()
    {
        // One zeroed vector backs both spaces: Code uses the first 0x100000 bytes and Data the
        // second, as locate() computes it.
        memory.assign(2 * kSpaceBytes, 0);
        NerioInstanceMemory& spaces = instance.getAddOns().getMemory();
        spaces.defaultReadDelegate = MemoryReadDelegate::bind<TestComponent, &TestComponent::readMemory>(this);
        spaces.defaultWriteDelegate = MemoryWriteDelegate::bind<TestComponent, &TestComponent::writeMemory>(this);
        spaces.defaultTranslateDelegate =
            MemoryTranslateDelegate::bind<TestComponent, &TestComponent::translate>(this);
        MemorySpaceInfo& code = spaces.addMemorySpace("Code").info;
        code.maxAddr = kSpaceBytes - 1;
        code.endianness = "little";
        MemorySpaceInfo& data = spaces.addMemorySpace("Data").info;
        // Data starts where Code ends, so the address ranges do not overlap: Code covers 0 to
        // 0xFFFFF, Data 0x100000 to 0x1FFFFF.
        data.minAddr = kDataBase;
        data.maxAddr = kDataBase + kSpaceBytes - 1;
        data.attrib["secure"].type = "Boolean";
        data.attrib["asid"].type = "NumberS64";
        spaces.addAddressTranslation(0, 1, "Code to data");
    }

    struct Access {
        uint64_t spaceId;
        uint64_t address;
        uint64_t byteWidth;
        uint64_t count;
        MemoryAttributes attributes;
    };

    // Where the access lies in the backing store; false when it leaves it.
    bool locate(const MemorySpaceInfo& space, uint64_t address, uint64_t bytes, uint64_t& offset) const
    {
        // For address 0x100010 in Data (space 1) this gives 0x10 + 0x100000, byte 0x100010 of the
        // store. An address below minAddr wraps to a huge unsigned value, which the range check
        // then refuses. The offset is written even when the answer is false.
        offset = address - space.minAddr + space.spaceId * kSpaceBytes;
        return address - space.minAddr <= kSpaceBytes && bytes <= kSpaceBytes - (address - space.minAddr);
    }

    NerioErrorCode readMemory(const MemorySpaceInfo& space, uint64_t address, uint64_t byteWidth, uint64_t count,
                              const MemoryAttributes& attributes, MemoryReadResult& result)
    {
        // Recorded before the range check, so a test also sees accesses that are then refused.
        memoryReads.push_back({space.spaceId, address, byteWidth, count, attributes});
        uint64_t offset = 0;
        const uint64_t bytes = byteWidth * count;
        if (!locate(space, address, bytes, offset))
            return E_address_out_of_range;
        // Bytes are packed into 64-bit words, rounded up: 12 bytes need (12 + 7) / 8 = 2 words,
        // with the unused upper bytes left zero. The lowest address goes into the lowest byte.
        result.data.assign(static_cast<size_t>((bytes + 7) / 8), 0);
        for (uint64_t i = 0; i < bytes; ++i)
            result.data[i / 8] |= static_cast<uint64_t>(memory[offset + i]) << (8 * (i % 8));
        // The planted error list and answer are handed over after the data is filled in, so a test
        // can combine data with a failure code.
        result.error = readErrors;
        return readAnswer;
    }

    NerioErrorCode writeMemory(const MemorySpaceInfo& space, uint64_t address, uint64_t byteWidth, uint64_t count,
                               const MemoryAttributes& attributes, const uint64_t* data, std::vector<uint64_t>& error)
    {
        memoryWrites.push_back({space.spaceId, address, byteWidth, count, attributes});
        uint64_t offset = 0;
        const uint64_t bytes = byteWidth * count;
        if (!locate(space, address, bytes, offset))
            return E_address_out_of_range;
        // Unpacks in the same order as readMemory() packs, so that written data reads back
        // unchanged: byte 9 comes from bits 8 to 15 of the second word.
        for (uint64_t i = 0; i < bytes; ++i)
            memory[offset + i] = static_cast<uint8_t>(data[i / 8] >> (8 * (i % 8)));
        error = writeErrors;
        return writeAnswer;
    }

    NerioErrorCode translate(uint64_t, uint64_t address, uint64_t, std::vector<uint64_t>& out)
    {
        // A fixed shift, whatever the spaces asked for: 0x40 becomes 0x100040.
        out.push_back(address + kDataBase);
        return E_ok;
    }

    NerioErrorCode readResource(const ResourceInfo& info, ResourceReadResult& result)
    {
        // The id is logged first, so reads that a planted failure turns down are counted too.
        reads.push_back(info.rscId);
        // A resource without an entry, such as SYNC, contributes no words, because the map creates
        // an empty vector for it.
        if (info.isStringResource())
            result.strings.push_back(strings[info.rscId]);
        else
            result.data.insert(result.data.end(), values[info.rscId].begin(), values[info.rscId].end());
        auto undefined = undefinedBits.find(info.rscId);
        if (undefined != undefinedBits.end())
            result.undefinedBits.push_back(undefined->second);
        auto failure = failures.find(info.rscId);
        return failure == failures.end() ? E_ok : failure->second;
    }

    NerioErrorCode writeResource(const ResourceInfo& info, const ResourceWriteValue& value)
    {
        // A null string is stored as the text "(null)", and null data is flagged, so tests can
        // tell absent from empty.
        Write write{info.rscId, {}, value.str != nullptr ? value.str : "(null)", value.data == nullptr};
        if (value.data != nullptr)
            write.data.assign(value.data, value.data + info.wordCount());
        // The write is only logged: values and strings keep their contents, and a later read still
        // gives the planted value.
        writes.push_back(write);
        auto failure = failures.find(info.rscId);
        return failure == failures.end() ? E_ok : failure->second;
    }

    struct Write {
        uint64_t rscId;
        std::vector<uint64_t> data;
        std::string str;
        bool dataIsNull;
    };

    uint64_t id() const { return instance.instanceId(); }

    NerioInstance instance;
    std::map<uint64_t, std::vector<uint64_t>> values;
    std::map<uint64_t, std::string> strings;
    std::map<uint64_t, uint64_t> undefinedBits;
    std::map<uint64_t, NerioErrorCode> failures;
    std::vector<uint64_t> reads;
    std::vector<Write> writes;

    std::vector<uint8_t> memory;
    std::vector<Access> memoryReads;
    std::vector<Access> memoryWrites;
    std::vector<uint64_t> readErrors;
    std::vector<uint64_t> writeErrors;
    NerioErrorCode readAnswer = E_ok;
    NerioErrorCode writeAnswer = E_ok;
};

// What a call answered: its code and message, or its result as compact
// JSON text.
struct Answer {
    int32_t code = 0;
    std::string message;
    std::string result;
};

inline Answer answerOf(NerioRequest& request)
{
    Answer answer;
    answer.code = request.getErrorCode();
    // Message and result exclude each other: a failed call leaves the result empty, a successful
    // one leaves the message empty.
    if (answer.code != 0)
        answer.message = request.getErrorMessage();
    else
        answer.result = u64JsonToJsonString(request.getResult().getPos(), 0);
    return answer;
}

// Unlike the fixtures' own helpers, this takes the calling instance as an argument, so a test can
// let different clients call the same target.
inline Answer callOn(NerioInstance& from, const std::string& method, uint64_t target,
                     const env_test::ParamWriter& params = env_test::ParamWriter())
{
    std::unique_ptr<NerioRequest> request = env_test::call(from, method, target, params);
    return answerOf(*request);
}

} // namespace addon_test
} // namespace r0main
} // namespace nerio
