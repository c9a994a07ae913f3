#include "nerio/codec/nerio_u64json_writer.h"

#include "nerio/codec/nerio_u64json_encoded_key.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_reader.h"
#include "nerio/codec/nerio_u64json_request_writer.h"
#include "nerio/codec/nerio_u64json_writer_container.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_string_utils.h"

#include <cstring>
#include <limits>
#include <new>

namespace nerio {
namespace r0main {

NerioU64JsonWriter::NerioU64JsonWriter() = default;

NerioU64JsonWriter::~NerioU64JsonWriter() = default;

NerioU64JsonWriter::NerioU64JsonWriter(const NerioU64JsonWriter& other) = default;

NerioU64JsonWriter::NerioU64JsonWriter(NerioU64JsonWriter&& other) noexcept = default;

NerioU64JsonWriter& NerioU64JsonWriter::operator=(const NerioU64JsonWriter& other) = default;

NerioU64JsonWriter& NerioU64JsonWriter::operator=(NerioU64JsonWriter&& other) noexcept = default;

void NerioU64JsonWriter::grow(size_t n)
{
    const size_t written = used;
    const size_t limit = block.max_size();
    // A capacity beyond what can be addressed fails as out of memory.
    if (written > limit / 2 || n > limit - 2 * written || 20 > limit - 2 * written - n)
        throw std::bad_alloc();
    std::vector<uint64_t> bigger;
    bigger.reserve(2 * written + n + 20);
    bigger.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(written));
    bigger.resize(bigger.capacity());
    // The old block goes only after the copy succeeded.
    block.swap(bigger);
}

void NerioU64JsonWriter::truncate(size_t count)
{
    if (count < used)
        used = count;
}

void NerioU64JsonWriter::swapWords(std::vector<uint64_t>& other)
{
    block.resize(used);
    block.swap(other);
    used = block.size();
}

void NerioU64JsonWriter::writeU64(uint64_t value)
{
    if (value < 0x1000000000000000ull || value >= 0xF000000000000000ull) {
        reserve(1);
        put(value);
    } else {
        reserve(2);
        put(kU64JsonU64Marker);
        put(value);
    }
}

void NerioU64JsonWriter::writeS64(int64_t value)
{
    constexpr int64_t kOneWordLimit = 0x1000000000000000ll; // 2^60
    if (value >= 0 && value < kOneWordLimit) {
        reserve(1);
        put(static_cast<uint64_t>(value));
    } else if (value < 0 && value >= -kOneWordLimit) {
        reserve(1);
        put(static_cast<uint64_t>(value) & 0x1FFFFFFFFFFFFFFFull);
    } else {
        reserve(2);
        put(kU64JsonS64Marker);
        put(static_cast<uint64_t>(value));
    }
}

void NerioU64JsonWriter::writeDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    reserve(2);
    put(kU64JsonDoubleMarker);
    put(bits);
}

void NerioU64JsonWriter::writeDouble(float value) { writeDouble(static_cast<double>(value)); }

void NerioU64JsonWriter::writeBool(bool value)
{
    reserve(1);
    put(value ? kU64JsonTrueWord : kU64JsonFalseWord);
}

void NerioU64JsonWriter::writeNull()
{
    reserve(1);
    put(kU64JsonNullWord);
}

void NerioU64JsonWriter::writeShortString(const char* text, size_t n)
{
    const size_t count = n / 8 + 1;
    reserve(count);
    uint64_t* first = &block[used];
    first[count - 1] = 0; // padding bytes are zero
    first[0] = kU64JsonShortStringBase | n;
    std::memcpy(reinterpret_cast<char*>(first) + 1, text, n);
    used += count;
}

void NerioU64JsonWriter::writeLongBytes(const char* bytes, size_t n, uint64_t marker)
{
    const size_t dataWords = (n + 7) / 8;
    reserve(1 + dataWords);
    uint64_t* first = &block[used];
    first[0] = marker | n;
    if (dataWords != 0) {
        first[dataWords] = 0;
        std::memcpy(first + 1, bytes, n);
    }
    used += 1 + dataWords;
}

void NerioU64JsonWriter::writeStringBytes(const char* text, size_t n)
{
    // The seventh byte lands in the top byte of the first word, so the short
    // form is only safe while that byte reads as a short-string nibble.
    if (n <= 6 || (n <= 255 && static_cast<signed char>(text[6]) >= 0x20))
        writeShortString(text, n);
    else
        writeLongBytes(text, n, kU64JsonLongStringMarker);
}

void NerioU64JsonWriter::writeString(const std::string& text) { writeStringBytes(text.data(), text.size()); }

void NerioU64JsonWriter::writeCString(const char* text)
{
    if (!text)
        text = "";
    writeStringBytes(text, std::strlen(text));
}

void NerioU64JsonWriter::writeLongForm(const std::string& bytes, uint64_t marker)
{
    writeLongBytes(bytes.data(), bytes.size(), marker);
}

void NerioU64JsonWriter::writeEncodedKey(const NerioU64JsonEncodedKey& key)
{
    const size_t count = key.count < 3 ? static_cast<size_t>(key.count) : 3;
    reserve(count);
    for (size_t i = 0; i < count; ++i)
        put(key.words[i]);
}

void NerioU64JsonWriter::writeU64Array(const std::vector<uint64_t>& values)
{
    reserve(1 + values.size());
    put(kU64JsonPackedArrayHeader | values.size());
    appendWords(values.data(), values.size());
}

void NerioU64JsonWriter::writeByteArray(const void* bytes, size_t n)
{
    const size_t dataWords = (n + 7) / 8;
    reserve(dataWords + 5);
    put(kU64JsonObjectHeader | (dataWords + 5));
    put(1);
    put(kU64JsonByteArrayKeyWord);
    put(kU64JsonPackedArrayHeader | (dataWords + 1));
    put(kU64JsonByteArrayMarker | n);
    if (dataWords != 0) {
        block[used + dataWords - 1] = 0;
        std::memcpy(&block[used], bytes, n);
        used += dataWords;
    }
}

void NerioU64JsonWriter::writeValue(const NerioValue& value)
{
    const std::string& bytes = value.getData();
    switch (value.getType()) {
    case NerioValueType::Null:
        writeNull();
        break;
    case NerioValueType::Boolean:
        writeBool(value.getNumber() != 0);
        break;
    case NerioValueType::NumberU64:
        writeU64(value.getNumber());
        break;
    case NerioValueType::NumberS64:
        writeS64(static_cast<int64_t>(value.getNumber()));
        break;
    case NerioValueType::NumberDouble:
        reserve(2);
        put(kU64JsonDoubleMarker);
        put(value.getNumber());
        break;
    case NerioValueType::String:
        writeString(bytes);
        break;
    case NerioValueType::ByteArray:
        writeByteArray(bytes.data(), bytes.size());
        break;
    case NerioValueType::U64Array: {
        const size_t count = bytes.size() / 8;
        reserve(1 + count);
        put(kU64JsonPackedArrayHeader | count);
        if (count != 0)
            std::memcpy(&block[used], bytes.data(), count * 8);
        used += count;
        break;
    }
    case NerioValueType::Array:
    case NerioValueType::Object:
    case NerioValueType::Message: {
        const size_t count = bytes.size() / 8;
        reserve(count);
        if (count != 0)
            std::memcpy(&block[used], bytes.data(), count * 8);
        used += count;
        break;
    }
    default:
        break;
    }
}

void NerioU64JsonWriter::writeObject(const std::map<std::string, NerioValue>& members)
{
    Container object = beginContainer();
    for (const auto& member : members)
        object.addMember(member.first, member.second);
    object.endObject();
}

void NerioU64JsonWriter::writeStringArray(const std::vector<std::string>& list)
{
    Container array = beginContainer();
    for (const std::string& text : list)
        array.addElement(text);
    array.endArray();
}

void NerioU64JsonWriter::appendWords(const uint64_t* source, size_t n)
{
    reserve(n);
    if (n <= 4) {
        for (size_t i = 0; i < n; ++i)
            put(source[i]);
        return;
    }
    std::memcpy(&block[used], source, n * sizeof(uint64_t));
    used += n;
}

void NerioU64JsonWriter::appendValue(const uint64_t* value)
{
    appendWords(value, static_cast<size_t>(u64JsonValueLength(value)));
}

NerioU64JsonWriter::Container NerioU64JsonWriter::beginContainer()
{
    reserve(2);
    const size_t index = used;
    put(kU64JsonOpenContainerWord);
    put(0);
    return Container(this, index);
}

NerioU64JsonWriter::Container NerioU64JsonWriter::beginResponse(uint64_t instId)
{
    reserve(5);
    const size_t index = used;
    put(kU64JsonOpenContainerWord);
    put(0xFFFFFFFFFFFFFFFFull);
    put(instId);
    put(0);
    put(kU64JsonNullWord);
    return Container(this, index);
}

const uint64_t* NerioU64JsonWriter::writeErrorResponse(uint64_t requestId, int32_t code, const std::string& message)
{
    clear();
    Container response = beginResponse(requestId >> 32);
    block[3] = static_cast<uint64_t>(static_cast<int64_t>(code));
    truncate(4);
    writeString(message);
    block[1] = requestId;
    response.endResponse();
    return data();
}

NerioU64JsonRequestWriter NerioU64JsonWriter::beginRequest(const std::string& method, uint64_t instId)
{
    return NerioU64JsonRequestWriter(*this, method, instId);
}

void NerioU64JsonWriter::copyRequestWithInstId(const uint64_t* request, uint64_t instId)
{
    const size_t length = static_cast<size_t>(request[0] & kU64JsonLow48Mask);
    clear();
    appendWords(request, length);
    if (length > 2)
        block[2] = instId;
    // Retarget the first "instId" member of params as well; every index is
    // checked against the copied length.
    size_t p = 3;
    if (p >= length)
        return;
    p += static_cast<size_t>(u64JsonValueLength(&block[p]));
    if (p + 2 > length || (block[p] >> 60) != 0xB)
        return;
    const uint64_t members = block[p + 1];
    p += 2;
    for (uint64_t i = 0; i < members && p < length; ++i) {
        const size_t key = p;
        const uint64_t keyLength = u64JsonValueLength(&block[key]);
        if (keyLength >= length - key)
            return;
        const size_t valueIndex = key + static_cast<size_t>(keyLength);
        if (block[key] == kU64JsonInstIdKeyWord) {
            if (u64JsonValueLength(&block[valueIndex]) == 1)
                block[valueIndex] = instId;
            return;
        }
        const uint64_t valueLength = u64JsonValueLength(&block[valueIndex]);
        if (valueLength > length - valueIndex)
            return;
        p = valueIndex + static_cast<size_t>(valueLength);
    }
}

void NerioU64JsonWriter::setMemberByPath(NerioU64JsonReader& existing, const std::string& path, const uint64_t* begin,
                                         const uint64_t* end)
{
    const std::vector<std::string> parts = splitString(path, '.');
    setMemberByPathStep(existing, parts, 0, true, begin, end);
}

void NerioU64JsonWriter::setMemberByPathStep(NerioU64JsonReader& existing, const std::vector<std::string>& parts,
                                             size_t i, bool mayReadExisting, const uint64_t* begin,
                                             const uint64_t* end)
{
    const bool hasExisting = mayReadExisting && !existing.atEnd();
    if (i == parts.size()) {
        if (hasExisting)
            existing.skipValue();
        appendWords(begin, static_cast<size_t>(end - begin));
        return;
    }
    if (hasExisting && existing.peekType() == NerioValueType::Object) {
        NerioU64JsonReader::ObjectReader members = existing.openObject();
        Container object = beginContainer();
        bool matched = false;
        std::string name;
        while (members.nextMemberName(name)) {
            object.addMemberKey(name);
            if (name == parts[i]) {
                matched = true;
                setMemberByPathStep(existing, parts, i + 1, true, begin, end);
            } else {
                const uint64_t* value = existing.getPos();
                existing.skipValue();
                appendWords(value, static_cast<size_t>(existing.getPos() - value));
            }
        }
        if (!matched) {
            object.addMemberKey(parts[i]);
            setMemberByPathStep(existing, parts, i + 1, false, begin, end);
        }
        object.endObject();
        return;
    }
    if (hasExisting)
        existing.skipValue();
    Container object = beginContainer();
    object.addMemberKey(parts[i]);
    setMemberByPathStep(existing, parts, i + 1, false, begin, end);
    object.endObject();
}

} // namespace r0main
} // namespace nerio
