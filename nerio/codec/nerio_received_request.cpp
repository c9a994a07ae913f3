#include "nerio/codec/nerio_received_request.h"

#include "nerio/codec/u64json_encoding.h"
#include "nerio/codec/u64json_message_words.h"
#include "nerio/support/nerio_error_exception_cstring.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

namespace {

NerioU64JsonReader readerOver(const uint64_t* message)
{
    try {
        return NerioU64JsonReader(message);
    } catch (const NerioErrorException&) {
        // A header word without a length is no request either.
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
}

} // namespace

NerioReceivedRequest::NerioReceivedRequest(const uint64_t* message) : reader(readerOver(message)), message(message)
{
    decodeHeader();
}

NerioReceivedRequest::~NerioReceivedRequest()
{
    try {
        responseContainer.endResponse();
    } catch (const NerioInternalError&) {
        // A destructor cannot report the size error.
        responseContainer.release();
    }
}

void NerioReceivedRequest::decodeHeader()
{
    try {
        header = reader.readRequestHeader();
    } catch (const NerioErrorException&) {
        throw NerioErrorExceptionCString(E_malformatted_request, kNerioMalformedRequestMessage);
    }
    functionName = header.getMethodName();
    reader.setPos(header.getEnd());
}

} // namespace r0main
} // namespace nerio
