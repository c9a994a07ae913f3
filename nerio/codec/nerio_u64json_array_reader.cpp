#include "nerio/codec/nerio_u64json_array_reader.h"

#include "nerio/support/nerio_error_u64json_encoding_error.h"

namespace nerio {
namespace r0main {

NerioU64JsonReader::ArrayReader::ArrayReader(ArrayReader&& other) noexcept
    : reader(other.reader), count(other.count), end(other.end), first(other.first)
{
    other.reader = nullptr;
}

NerioU64JsonReader::ArrayReader& NerioU64JsonReader::ArrayReader::operator=(ArrayReader&& other) noexcept
{
    if (this != &other) {
        if (reader)
            reader->pos = end;
        reader = other.reader;
        count = other.count;
        end = other.end;
        first = other.first;
        other.reader = nullptr;
    }
    return *this;
}

NerioU64JsonReader::ArrayReader::~ArrayReader()
{
    if (reader)
        reader->pos = end;
}

uint64_t NerioU64JsonReader::ArrayReader::getCheckedCount() const
{
    if (count > static_cast<uint64_t>(end - first))
        throw NerioErrorU64JsonEncodingError("Out of data.");
    return count;
}

} // namespace r0main
} // namespace nerio
