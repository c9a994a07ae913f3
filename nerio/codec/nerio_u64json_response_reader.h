// A response message opened by NerioU64JsonReader::openResponse: request
// id, caller instance id, error code, then a result or an error message
// with optional error data.
#pragma once

#include "nerio/codec/nerio_u64json_reader.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class NerioU64JsonReader::ResponseReader {
public:
    ResponseReader() = default;
    ResponseReader(NerioU64JsonReader* reader, const uint64_t* end, const uint64_t* first)
        : reader(reader), end(end), first(first)
    {
    }

    const uint64_t* getEnd() const { return end; }
    // The request-id word.
    const uint64_t* getFirst() const { return first; }

    bool isError() const { return getErrorCode() != 0; }
    // The low 32 bits of the error word, signed.
    int32_t getErrorCode() const;
    // The code and message of an error response; true when error data
    // follows the message.
    bool readError(int32_t& code, std::string& message);
    NerioU64JsonReader getErrorData();
    NerioU64JsonReader getResult();

private:
    NerioU64JsonReader* reader = nullptr;
    const uint64_t* end = nullptr;
    const uint64_t* first = nullptr;
};

} // namespace r0main
} // namespace nerio
