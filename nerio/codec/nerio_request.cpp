#include "nerio/codec/nerio_request.h"

#include "nerio/support/nerio_error_code.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

NerioRequest::NerioRequest(bool noWait)
    : errorCode(E_no_response_yet),
      expectingResponse(true),
      noWaitFlag(noWait),
      requestId(0xFFFFFFFFFFFFFFFFull)
{
}

NerioRequest::~NerioRequest()
{
    response.reset();
    errorMessage.clear();
    try {
        writer.finish();
    } catch (const NerioInternalError&) {
        // An oversized message cannot be closed; its words go away anyway.
    }
    writer.params.endObject();
}

} // namespace r0main
} // namespace nerio
