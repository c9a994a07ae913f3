#include "nerio/codec/nerio_u64json_reader.h"

#include "nerio/codec/nerio_u64json_array_reader.h"
#include "nerio/codec/nerio_u64json_object_reader.h"
#include "nerio/codec/nerio_u64json_request_header.h"
#include "nerio/codec/nerio_u64json_response_reader.h"
#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_error_type_mismatch.h"
#include "nerio/support/nerio_error_u64json_encoding_error.h"
#include "nerio/support/nerio_internal_error.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

[[noreturn]] void throwMismatch(const char* message) { throw NerioErrorTypeMismatch(message); }

double wordAsDouble(uint64_t word)
{
    double d;
    std::memcpy(&d, &word, sizeof(d));
    return d;
}

// Words needed by n bytes after a header word.
uint64_t bytesWithHeader(uint64_t n) { return 1 + (n + 7) / 8; }

} // namespace

void NerioU64JsonReader::throwOutOfData() { throw NerioErrorU64JsonEncodingError("Out of data."); }

NerioU64JsonReader::NerioU64JsonReader(const uint64_t* value) : pos(value), end(value + u64JsonValueLength(value)) {}

NerioU64JsonReader::NerioU64JsonReader(const NerioValue& value) { init(value); }

void NerioU64JsonReader::init(const NerioValue& value)
{
    const NerioValueType type = value.getType();
    if (type != NerioValueType::Array && type != NerioValueType::Object && type != NerioValueType::Message)
        throw NerioInternalError(
            "NerioU64JsonReader::init(NerioValue&) called for type other than array, object or message.");
    size_t count = 0;
    pos = value.getU64JsonDataForObjectOrArray(count);
    end = pos + count;
}

NerioU64JsonReader NerioU64JsonReader::subReader(NerioU64JsonReader& other)
{
    if (other.atEnd())
        throwOutOfData();
    const uint64_t length = u64JsonValueLength(other.pos);
    if (!other.fits(length))
        throwOutOfData();
    return NerioU64JsonReader(other.pos, other.pos + length);
}

uint64_t NerioU64JsonReader::peekValueLength() const
{
    if (atEnd())
        throwOutOfData();
    return u64JsonValueLength(pos);
}

NerioValueType NerioU64JsonReader::peekType() const
{
    if (atEnd())
        throwOutOfData();
    const NerioValueType type = u64JsonValueType(*pos);
    if (type == NerioValueType::Object && isByteArrayObject(pos))
        return NerioValueType::ByteArray;
    return type;
}

bool NerioU64JsonReader::isByteArrayObject(const uint64_t* p) const
{
    if (p >= end || (*p >> 56) != 0xB0)
        return false;
    const uint64_t length = *p & kU64JsonLow56Mask;
    if (length <= 4 || length > static_cast<uint64_t>(end - p))
        return false;
    if (p[1] != 1 || p[2] != kU64JsonByteArrayKeyWord || p[3] != (kU64JsonPackedArrayHeader | (length - 4)))
        return false;
    // Compare the top byte and the rounded byte count apart: rounding the whole word would carry a 0xCA word
    // with a huge count into 0xCB.
    const uint64_t marker = p[4];
    const uint64_t n = marker & kU64JsonLow56Mask;
    return (marker & ~kU64JsonLow56Mask) == kU64JsonByteArrayMarker && (n + 7) / 8 == length - 5;
}

void NerioU64JsonReader::peekValue(NerioValue& value) const
{
    NerioU64JsonReader copy(*this);
    copy.readValue(value);
}

void NerioU64JsonReader::readNull()
{
    if (atEnd())
        throwOutOfData();
    if (*pos != kU64JsonNullWord)
        throwMismatch("Got non-Null value when expecting Null.");
    ++pos;
}

void NerioU64JsonReader::readBool(bool& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    if (h == 0 || h == kU64JsonFalseWord)
        out = false;
    else if (h == 1 || h == kU64JsonTrueWord)
        out = true;
    else
        throwMismatch("Cannot convert value to bool.");
    ++pos;
}

void NerioU64JsonReader::readU64(uint64_t& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    switch (h >> 60) {
    case 0x0:
    case 0xF:
        out = h;
        ++pos;
        return;
    case 0x1:
        throwMismatch("Cannot convert negative number to NumberU64.");
    default:
        break;
    }
    switch (h >> 56) {
    case 0xC0:
        if (!fits(2))
            throwOutOfData();
        out = pos[1];
        pos += 2;
        return;
    case 0xC1:
        if (!fits(2))
            throwOutOfData();
        if (static_cast<int64_t>(pos[1]) < 0)
            throwMismatch("Cannot convert negative number to NumberU64.");
        out = pos[1];
        pos += 2;
        return;
    case 0xCA: {
        if (!fits(2))
            throwOutOfData();
        const double d = wordAsDouble(pos[1]);
        // NaN fails the range test as well.
        if (!(d >= 0.0 && d < kTwoPow64))
            throwMismatch("Double out of range when converting to NumberU64.");
        out = static_cast<uint64_t>(d);
        pos += 2;
        return;
    }
    case 0xCE:
        out = 0;
        ++pos;
        return;
    case 0xCF:
        out = 1;
        ++pos;
        return;
    default:
        throwMismatch("Cannot convert non-numeric type to Number.");
    }
}

void NerioU64JsonReader::readS64(int64_t& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    switch (h >> 60) {
    case 0x0:
        out = static_cast<int64_t>(h);
        ++pos;
        return;
    case 0x1:
        out = static_cast<int64_t>(h | 0xF000000000000000ull);
        ++pos;
        return;
    default:
        break;
    }
    switch (h >> 56) {
    case 0xC0:
        if (!fits(2))
            throwOutOfData();
        if (pos[1] >= 0x8000000000000000ull)
            throwMismatch("Cannot convert high positive number to NumberS64.");
        out = static_cast<int64_t>(pos[1]);
        pos += 2;
        return;
    case 0xC1:
        if (!fits(2))
            throwOutOfData();
        out = static_cast<int64_t>(pos[1]);
        pos += 2;
        return;
    case 0xCA: {
        if (!fits(2))
            throwOutOfData();
        const double d = wordAsDouble(pos[1]);
        if (!(d >= -kTwoPow63 && d < kTwoPow63))
            throwMismatch("Double out of range when converting to NumberS64.");
        out = static_cast<int64_t>(d);
        pos += 2;
        return;
    }
    case 0xCE:
        out = 0;
        ++pos;
        return;
    case 0xCF:
        out = 1;
        ++pos;
        return;
    default:
        throwMismatch("Cannot convert non-numeric type or high positive number to NumberS64.");
    }
}

void NerioU64JsonReader::readDouble(double& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    switch (h >> 60) {
    case 0x0:
    case 0xF:
        out = static_cast<double>(h);
        ++pos;
        return;
    case 0x1:
        out = static_cast<double>(static_cast<int64_t>(h | 0xF000000000000000ull));
        ++pos;
        return;
    default:
        break;
    }
    switch (h >> 56) {
    case 0xC0:
        if (!fits(2))
            throwOutOfData();
        out = static_cast<double>(pos[1]);
        pos += 2;
        return;
    case 0xC1:
        if (!fits(2))
            throwOutOfData();
        out = static_cast<double>(static_cast<int64_t>(pos[1]));
        pos += 2;
        return;
    case 0xCA:
        if (!fits(2))
            throwOutOfData();
        out = wordAsDouble(pos[1]);
        pos += 2;
        return;
    case 0xCE:
        out = 0.0;
        ++pos;
        return;
    case 0xCF:
        out = 1.0;
        ++pos;
        return;
    default:
        throwMismatch("Cannot convert non-numeric type to double.");
    }
}

void NerioU64JsonReader::readString(std::string& out, bool isMemberName)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    const unsigned nibble = static_cast<unsigned>(h >> 60);
    if (nibble >= 0x2 && nibble <= 0x7) {
        const uint64_t n = h & 0xFF;
        const uint64_t words = n / 8 + 1;
        if (!fits(words))
            throwOutOfData();
        out.assign(reinterpret_cast<const char*>(pos) + 1, static_cast<size_t>(n));
        pos += words;
        return;
    }
    if ((h >> 56) == 0xCC) {
        readLongString(out);
        return;
    }
    if (isMemberName)
        throw NerioErrorU64JsonEncodingError("Member name is not a string.");
    throwMismatch("Value is not a string.");
}

void NerioU64JsonReader::readLongString(std::string& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t n = *pos & kU64JsonLow56Mask;
    const uint64_t words = bytesWithHeader(n);
    if (!fits(words))
        throwOutOfData();
    out.assign(reinterpret_cast<const char*>(pos + 1), static_cast<size_t>(n));
    pos += words;
}

void NerioU64JsonReader::readByteArray(std::vector<uint8_t>& out)
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    const unsigned topByte = static_cast<unsigned>(h >> 56);
    if (topByte == 0x80) {
        const uint64_t count = h & kU64JsonLow56Mask;
        if (!fits(1 + count))
            throwOutOfData();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pos + 1);
        out.assign(bytes, bytes + count * 8);
        pos += 1 + count;
        return;
    }
    if (topByte == 0xA0) {
        std::vector<uint64_t> words;
        readU64Array(words);
        out.resize(words.size() * 8);
        if (!words.empty())
            std::memcpy(out.data(), words.data(), out.size());
        return;
    }
    if (isByteArrayObject(pos)) {
        const uint64_t length = h & kU64JsonLow56Mask;
        const uint64_t n = pos[4] & kU64JsonLow56Mask;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pos + 5);
        out.assign(bytes, bytes + n);
        pos += length;
        return;
    }
    if (topByte == 0xCB) {
        const uint64_t n = h & kU64JsonLow56Mask;
        if (!fits(bytesWithHeader(n)))
            throwOutOfData();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pos + 1);
        out.assign(bytes, bytes + n);
        pos += bytesWithHeader(n);
        return;
    }
    throw NerioErrorTypeMismatch("Expected ByteArray but got " + u64JsonValueTypeName(h) + ".");
}

void NerioU64JsonReader::readU64ArrayElements(const uint64_t* firstElement, const uint64_t* arrayEnd, uint64_t count,
                                              std::vector<uint64_t>& out)
{
    // Every element takes at least one word, which bounds the reservation.
    const uint64_t room = static_cast<uint64_t>(arrayEnd - firstElement);
    out.reserve(static_cast<size_t>(count < room ? count : room));
    NerioU64JsonReader elements(firstElement, arrayEnd);
    const uint64_t* header = pos;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t value = 0;
        try {
            elements.readU64(value);
        } catch (const NerioErrorTypeMismatch&) {
            pos = header;
            throw;
        }
        out.push_back(value);
    }
    pos = arrayEnd;
}

void NerioU64JsonReader::readU64Array(std::vector<uint64_t>& out)
{
    out.clear();
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    const unsigned topByte = static_cast<unsigned>(h >> 56);
    if (topByte == 0x80) {
        const uint64_t count = h & kU64JsonLow56Mask;
        if (!fits(1 + count))
            throwOutOfData();
        out.assign(pos + 1, pos + 1 + count);
        pos += 1 + count;
        return;
    }
    if (topByte == 0xA0) {
        const uint64_t length = h & kU64JsonLow56Mask;
        if (!fits(length))
            throwOutOfData();
        if (length < 2)
            throw NerioErrorU64JsonEncodingError("Malformatted array.");
        readU64ArrayElements(pos + 2, pos + length, pos[1], out);
        return;
    }
    const bool wrapped = isByteArrayObject(pos);
    if (wrapped || topByte == 0xCB) {
        const uint64_t* marker = wrapped ? pos + 4 : pos;
        const uint64_t n = *marker & kU64JsonLow56Mask;
        const uint64_t total = wrapped ? (h & kU64JsonLow56Mask) : bytesWithHeader(n);
        if (!fits(total))
            throwOutOfData();
        if (n % 8 != 0)
            throwMismatch("Expecting array of uint64_t and got ByteArray with unaligned size.");
        out.assign(marker + 1, marker + 1 + n / 8);
        pos += total;
        return;
    }
    throw NerioErrorTypeMismatch("Expected an array of uint64_t but got " + u64JsonValueTypeName(h) + ".");
}

void NerioU64JsonReader::readValue(NerioValue& out)
{
    if (atEnd())
        throwOutOfData();
    NerioValueType type = u64JsonValueType(*pos);
    if (type == NerioValueType::Object && isByteArrayObject(pos))
        type = NerioValueType::ByteArray;
    switch (type) {
    case NerioValueType::Null:
        out.clear();
        readNull();
        return;
    case NerioValueType::Boolean: {
        bool value = false;
        readBool(value);
        out.setBool(value);
        return;
    }
    case NerioValueType::NumberU64: {
        uint64_t value = 0;
        readU64(value);
        out.setU64(value);
        return;
    }
    case NerioValueType::NumberS64: {
        int64_t value = 0;
        readS64(value);
        out.setS64(value);
        return;
    }
    case NerioValueType::NumberDouble: {
        double value = 0;
        readDouble(value);
        out.setDouble(value);
        return;
    }
    case NerioValueType::String: {
        std::string value;
        readString(value);
        out.setString(value);
        return;
    }
    case NerioValueType::ByteArray: {
        std::vector<uint8_t> value;
        readByteArray(value);
        out.setByteArray(value);
        return;
    }
    case NerioValueType::U64Array: {
        std::vector<uint64_t> value;
        readU64Array(value);
        out.setU64Array(value);
        return;
    }
    default: {
        const uint64_t* start = pos;
        skipValue();
        out.setU64JsonDataForObjectOrArray(start, static_cast<size_t>(pos - start));
        return;
    }
    }
}

void NerioU64JsonReader::readStringValueMap(std::map<std::string, NerioValue>& out)
{
    ObjectReader object = openObject();
    out.clear();
    std::string name;
    NerioValue value;
    while (object.nextMember(name, value))
        out[name] = value;
}

void NerioU64JsonReader::readStringList(std::vector<std::string>& out)
{
    ArrayReader array = openArray();
    out.resize(static_cast<size_t>(array.getCheckedCount()));
    for (std::string& element : out)
        readString(element);
}

NerioU64JsonReader::ObjectReader NerioU64JsonReader::openObject()
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    if ((h >> 60) != 0xB)
        throwMismatch("Expected object.");
    if (!fits(2))
        throwOutOfData();
    const uint64_t length = h & 0x0FFFFFFFFFFFFFFFull;
    if (!fits(length))
        throw NerioErrorU64JsonEncodingError("Object length exceeds data length.");
    if (length < 2)
        throw NerioErrorU64JsonEncodingError("Malformatted object.");
    const uint64_t* header = pos;
    pos += 2;
    return ObjectReader(this, header[1], header + length, header + 2);
}

NerioU64JsonReader::ArrayReader NerioU64JsonReader::openArray()
{
    if (atEnd())
        throwOutOfData();
    const uint64_t h = *pos;
    if ((h >> 60) != 0xA)
        throwMismatch("Expected array.");
    if (!fits(2))
        throwOutOfData();
    const uint64_t length = h & 0x0FFFFFFFFFFFFFFFull;
    if (!fits(length))
        throw NerioErrorU64JsonEncodingError("Array length exceeds data length.");
    if (length < 2)
        throw NerioErrorU64JsonEncodingError("Malformatted array.");
    const uint64_t* header = pos;
    pos += 2;
    return ArrayReader(this, header[1], header + length, header + 2);
}

NerioU64JsonReader::RequestHeader NerioU64JsonReader::readRequestHeader()
{
    if (remaining() < 4)
        throwOutOfData();
    const uint64_t h = *pos;
    const unsigned type = static_cast<unsigned>(h >> 56);
    if (type != 0xE0 && type != 0xE1)
        throwMismatch("Expected request.");
    if (((h >> 48) & 0xFF) != 0x20)
        throw NerioErrorU64JsonEncodingError("Unrecognised JSON-RPC version");
    const uint64_t length = h & kU64JsonLow48Mask;
    if (!fits(length))
        throw NerioErrorU64JsonEncodingError("Request length exceeds data length.");
    if (length <= 3)
        throw NerioErrorU64JsonEncodingError("Malformatted request.");
    const uint64_t* header = pos;
    pos += 3;
    std::string method;
    readString(method);
    ObjectReader params = openObject();
    return RequestHeader(this, std::move(method), std::move(params), header + length, header + 1, type == 0xE1);
}

NerioU64JsonReader::ResponseReader NerioU64JsonReader::openResponse()
{
    if (remaining() < 5)
        throwOutOfData();
    const uint64_t h = *pos;
    if ((h >> 56) != 0xE2)
        throwMismatch("Expected response.");
    if (((h >> 48) & 0xFF) != 0x20)
        throw NerioErrorU64JsonEncodingError("Unrecognised JSON-RPC version");
    const uint64_t length = h & kU64JsonLow48Mask;
    if (!fits(length))
        throw NerioErrorU64JsonEncodingError("Response length exceeds data length.");
    if (length <= 4)
        throw NerioErrorU64JsonEncodingError("Malformatted response.");
    const uint64_t* header = pos;
    pos = header + 1;
    return ResponseReader(this, header + length, header + 1);
}

} // namespace r0main
} // namespace nerio
