#include "nerio/codec/u64json_message_words.h"

#include "nerio/support/nerio_error_exception.h"

namespace nerio {
namespace r0main {

const char* const kNerioMalformedRequestMessage =
    "Received malformatted request. Expecting optional id (NumberU64), mandatory method (String), optional params "
    "(Object).";

namespace {

bool isMessageHeader(uint64_t header) { return (header >> 60) == 0xE; }

} // namespace

uint64_t nerioMessageGetInstId(const uint64_t* begin, const uint64_t* end)
{
    if (!begin || end - begin < 3 || !isMessageHeader(begin[0]))
        return 0;
    return begin[2];
}

uint64_t nerioMessageInstanceId(const uint64_t* message)
{
    if (!isMessageHeader(message[0]))
        throw NerioErrorException(E_u64json_encoding_error);
    return message[2];
}

uint64_t nerioMessageGetRequestId(const uint64_t* message)
{
    if (!isMessageHeader(message[0]))
        throw NerioErrorException(E_u64json_encoding_error);
    return message[1];
}

bool nerioIsRequestHeader(uint64_t header)
{
    const uint64_t type = header >> 56;
    return type == 0xE0 || type == 0xE1;
}

bool nerioIsResponseHeader(uint64_t header) { return (header >> 56) == 0xE2; }

} // namespace r0main
} // namespace nerio
