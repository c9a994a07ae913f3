#include "nerio/codec/nerio_u64json_response_reader.h"

#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

int32_t NerioU64JsonReader::ResponseReader::getErrorCode() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(first[2]));
}

bool NerioU64JsonReader::ResponseReader::readError(int32_t& code, std::string& message)
{
    if (!isError())
        throw NerioInternalError("Tried to read error from a non-error response");
    code = getErrorCode();
    // Reads stay inside the response, whatever follows it.
    NerioU64JsonReader inside(first + 3, end);
    inside.readString(message);
    reader->pos = inside.pos;
    return inside.pos < end;
}

NerioU64JsonReader NerioU64JsonReader::ResponseReader::getErrorData()
{
    if (!isError())
        throw NerioInternalError("Tried to read error data from a non-error response");
    NerioU64JsonReader inside(first + 3, end);
    inside.skipValue();
    reader->pos = inside.pos;
    return subReader(inside);
}

NerioU64JsonReader NerioU64JsonReader::ResponseReader::getResult()
{
    if (isError())
        throw NerioInternalError("Tried to read result from an error response");
    NerioU64JsonReader inside(first + 3, end);
    reader->pos = inside.pos;
    return subReader(inside);
}

} // namespace r0main
} // namespace nerio
