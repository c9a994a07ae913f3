#include "nerio/codec/nerio_u64json_array_reader.h"

#include "nerio/support/nerio_error_u64json_encoding_error.h"

namespace nerio {
namespace r0main {

uint64_t NerioU64JsonReader::ArrayReader::getCheckedCount() const
{
    if (count > static_cast<uint64_t>(end - first))
        throw NerioErrorU64JsonEncodingError("Out of data.");
    return count;
}

} // namespace r0main
} // namespace nerio
