// Fixed words of an encoded message, read without decoding it.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

// The message of the E_malformatted_request error that replaces every
// failure to decode a received request.
extern const char* const kNerioMalformedRequestMessage;

// Word 2 (the instance id), or 0 when the data is shorter than three words
// or is no message.
uint64_t nerioMessageGetInstId(const uint64_t* begin, const uint64_t* end);
// Word 2; a plain NerioErrorException (E_u64json_encoding_error) when the
// words are no message.
uint64_t nerioMessageInstanceId(const uint64_t* message);
// Word 1 (the request id), raising as nerioMessageInstanceId.
uint64_t nerioMessageGetRequestId(const uint64_t* message);
// Top byte 0xE0 or 0xE1.
bool nerioIsRequestHeader(uint64_t header);
// Top byte 0xE2.
bool nerioIsResponseHeader(uint64_t header);

} // namespace r0main
} // namespace nerio
