#include "nerio/codec/nerio_u64json_writer_container.h"

#include "nerio/codec/nerio_value.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

NerioU64JsonWriter::Container::Container(Container&& other) noexcept : writer(other.writer), index(other.index)
{
    other.writer = nullptr;
}

NerioU64JsonWriter::Container& NerioU64JsonWriter::Container::operator=(Container&& other) noexcept
{
    if (this != &other) {
        if (writer)
            close(kU64JsonObjectHeader);
        writer = other.writer;
        index = other.index;
        other.writer = nullptr;
    }
    return *this;
}

NerioU64JsonWriter::Container::~Container()
{
    if (writer)
        close(kU64JsonObjectHeader);
}

void NerioU64JsonWriter::Container::close(uint64_t headerType)
{
    writer->word(index) = headerType | (writer->size() - index);
    writer = nullptr;
}

void NerioU64JsonWriter::Container::endArray()
{
    if (writer)
        close(kU64JsonArrayHeader);
}

void NerioU64JsonWriter::Container::endObject()
{
    if (writer)
        close(kU64JsonObjectHeader);
}

void NerioU64JsonWriter::Container::endResponse()
{
    if (!writer)
        return;
    const uint64_t length = writer->size() - index;
    if (length > kU64JsonMaxMessageLength)
        throw NerioInternalError("U64JSON encoding error: message too large");
    writer->word(index) = kU64JsonResponseType | kU64JsonVersionBits | length;
    writer = nullptr;
}

void NerioU64JsonWriter::Container::setRequestId(uint64_t id)
{
    if (writer)
        writer->word(index + 1) = id;
}

void NerioU64JsonWriter::Container::setResponseResult(const NerioValue& value)
{
    if (!writer)
        return;
    writer->word(index + 3) = 0;
    writer->truncate(index + 4);
    writer->writeValue(value);
}

void NerioU64JsonWriter::Container::setResponseError(int32_t code, const std::string& message)
{
    if (!writer)
        return;
    writer->word(index + 3) = static_cast<uint64_t>(static_cast<int64_t>(code));
    writer->truncate(index + 4);
    writer->writeString(message);
}

void NerioU64JsonWriter::Container::setResponseError(int32_t code, const std::string& message, const NerioValue& data)
{
    if (!writer)
        return;
    setResponseError(code, message);
    writer->writeValue(data);
}

} // namespace r0main
} // namespace nerio
