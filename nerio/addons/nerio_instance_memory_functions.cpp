// The Nerio functions of the memory add-on.
#include "nerio/addons/nerio_instance_memory.h"

#include "nerio/codec/nerio_received_request.h"
#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/records/memory_address_translation_result.h"
#include "nerio/records/memory_read_result.h"
#include "nerio/records/memory_supported_address_translation_result.h"
#include "nerio/records/memory_write_result.h"
#include "nerio/support/nerio_error_exception_string.h"

namespace nerio {
namespace r0main {

namespace {

const NerioU64JsonEncodedKey kSpaceIdKey = makeEncodedKey("spaceId");
const NerioU64JsonEncodedKey kOutSpaceIdKey = makeEncodedKey("outSpaceId");
const NerioU64JsonEncodedKey kAddressKey = makeEncodedKey("address");
const NerioU64JsonEncodedKey kByteWidthKey = makeEncodedKey("byteWidth");
const NerioU64JsonEncodedKey kCountKey = makeEncodedKey("count");
const NerioU64JsonEncodedKey kAttribKey = makeEncodedKey("attrib");
const NerioU64JsonEncodedKey kDataKey = makeEncodedKey("data");
const NerioU64JsonEncodedKey kRequestKey = makeEncodedKey("request");

// What read and write answer for the same failed check.
struct AccessTexts {
    const char* address;
    const char* byteWidth;
    const char* count;
};
const AccessTexts kReadTexts = {"address must be within [minAddr...maxAddr]", "byteWidth must be power of 2",
                                "Count must be non-zero"};
const AccessTexts kWriteTexts = {"address should be within [minAddr...maxAddr]", "byteWidth should be power of 2",
                                 "Count should be non-zero"};

[[noreturn]] void fail(NerioErrorCode code, const char* message) { throw NerioErrorExceptionString(code, message); }

bool inSpace(const MemorySpaceInfo& space, uint64_t address)
{
    return address >= space.minAddr && address <= space.maxAddr;
}

// The first attribute, in name order, that the space does not know or
// whose value is of another kind than declared.
NerioErrorCode checkAttributes(const MemorySpaceInfo& space, const MemoryAttributes& attributes)
{
    for (const auto& attribute : attributes) {
        auto declared = space.attrib.find(attribute.first);
        if (declared == space.attrib.end())
            return E_unsupported_attribute_name;
        const NerioValueType type = attribute.second.getType();
        const bool comparable = type != NerioValueType::Null && type != NerioValueType::ByteArray &&
                                type != NerioValueType::U64Array && type != NerioValueType::Message;
        if (!comparable || declared->second.type != nerioValueTypeName(type))
            return E_unsupported_attribute_value;
    }
    return E_ok;
}

// The checked arguments of a read or write, read in their order.
struct Access {
    uint64_t address;
    uint64_t byteWidth;
    uint64_t count;
    MemoryAttributes attributes;
};

} // namespace

MemorySpaceEntry& NerioInstanceMemory::spaceOf(uint64_t spaceId)
{
    if (spaceId >= spaces.size())
        fail(E_unknown_memory_space_id, "Unknown memory space id.");
    return spaces[static_cast<size_t>(spaceId)];
}

namespace {

Access readAccess(NerioReceivedRequest& request, const MemorySpaceEntry& space, const AccessTexts& texts)
{
    Access access{0, 0, 0, {}};
    access.address = request.getU64Arg(kAddressKey);
    if (!inSpace(space.info, access.address))
        fail(E_address_out_of_range, texts.address);
    access.byteWidth = request.getU64Arg(kByteWidthKey);
    if (access.byteWidth == 0 || (access.byteWidth & (access.byteWidth - 1)) != 0)
        fail(E_data_size_error, texts.byteWidth);
    if (access.address % access.byteWidth != 0)
        fail(E_unaligned_access, "address must be naturally aligned");
    access.count = request.getU64Arg(kCountKey);
    if (access.count == 0)
        fail(E_data_size_error, texts.count);
    // Bounded so that no delegate is asked for more than it can hold.
    if (access.count > NerioInstanceMemory::kMaxAccessBytes / access.byteWidth)
        fail(E_data_size_error, "byteWidth x count is too large");
    request.getOptionalArg(kAttribKey, access.attributes);
    const NerioErrorCode code = checkAttributes(space.info, access.attributes);
    if (code != E_ok)
        fail(code, code == E_unsupported_attribute_name ? "Unsupported attribute name." : "Unsupported attribute value.");
    return access;
}

} // namespace

void NerioInstanceMemory::memory_getMemorySpaces(NerioReceivedRequest& request)
{
    NerioU64JsonWriter& out = request.beginResult();
    NerioU64JsonWriter::Container array = out.beginContainer();
    for (const MemorySpaceEntry& space : spaces)
        array.addElement(space.info);
    array.endArray();
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceMemory::memory_read(NerioReceivedRequest& request)
{
    MemorySpaceEntry& space = spaceOf(request.getU64Arg(kSpaceIdKey));
    const Access access = readAccess(request, space, kReadTexts);
    MemoryReadResult result;
    const NerioErrorCode code = space.readDelegate(space.info, access.address, access.byteWidth, access.count,
                                                   access.attributes, result);
    if (code != E_ok)
        fail(code, "Failed to read memory");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeMemoryReadResult(result);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceMemory::memory_write(NerioReceivedRequest& request)
{
    MemorySpaceEntry& space = spaceOf(request.getU64Arg(kSpaceIdKey));
    const Access access = readAccess(request, space, kWriteTexts);
    std::vector<uint64_t> data;
    request.getArg(kDataKey, data);
    // The delegate reads this many words without knowing the array's size.
    if (data.size() < (access.byteWidth * access.count + 7) / 8)
        fail(E_data_size_error, "Not enough data for byteWidth and count");
    MemoryWriteResult result;
    const NerioErrorCode code = space.writeDelegate(space.info, access.address, access.byteWidth, access.count,
                                                    access.attributes, data.data(), result.error);
    instance->emptyHook();
    if (code != E_ok)
        fail(code, "Failed to write memory");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeMemoryWriteResult(result);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceMemory::memory_translateAddress(NerioReceivedRequest& request)
{
    const uint64_t spaceId = request.getU64Arg(kSpaceIdKey);
    const uint64_t outSpaceId = request.getU64Arg(kOutSpaceIdKey);
    MemorySpaceEntry& space = spaceOf(spaceId);
    spaceOf(outSpaceId);
    const uint64_t address = request.getU64Arg(kAddressKey);
    if (!inSpace(space.info, address))
        fail(E_address_out_of_range, "address should be within [minAddr...maxAddr]");
    for (AddressTranslationEntry& translation : translations) {
        if (translation.inSpaceId != spaceId || translation.outSpaceId != outSpaceId)
            continue;
        MemoryAddressTranslationResult result;
        const NerioErrorCode code = translation.translateDelegate(spaceId, address, outSpaceId, result.address);
        if (code != E_ok)
            fail(code, "Failed to translate address");
        NerioU64JsonWriter& out = request.beginResult();
        out.writeMemoryAddressTranslationResult(result);
        instance->sendResponse(request, request.endResponse());
        return;
    }
    fail(E_unsupported_translation, "Unsupported translation.");
}

void NerioInstanceMemory::memory_getUsefulAddressTranslations(NerioReceivedRequest& request)
{
    std::vector<MemorySupportedAddressTranslationResult> list;
    for (const AddressTranslationEntry& translation : translations)
        list.push_back({translation.inSpaceId, translation.outSpaceId, translation.description});
    NerioU64JsonWriter& out = request.beginResult();
    out.writeMemorySupportedAddressTranslationResultArray(list);
    instance->sendResponse(request, request.endResponse());
}

void NerioInstanceMemory::memory_getSidebandInfo(NerioReceivedRequest& request)
{
    const uint64_t spaceId = request.getU64Arg(kSpaceIdKey);
    const uint64_t address = request.getU64Arg(kAddressKey);
    MemoryAttributes attributes;
    std::vector<std::string> names;
    request.getOptionalArg(kAttribKey, attributes);
    request.getOptionalArg(kRequestKey, names);
    MemorySpaceEntry& space = spaceOf(spaceId);
    if (!inSpace(space.info, address))
        fail(E_address_out_of_range, "The address is out of range");
    const NerioErrorCode check = checkAttributes(space.info, attributes);
    if (check != E_ok)
        fail(check, "Invalid attribute.");
    MemoryAttributes result;
    const NerioErrorCode code = space.sidebandDelegate(space.info, address, attributes, names, result);
    if (code != E_ok)
        fail(code, "Failed to get sideband info.");
    NerioU64JsonWriter& out = request.beginResult();
    out.writeObject(result);
    instance->sendResponse(request, request.endResponse());
}

} // namespace r0main
} // namespace nerio
