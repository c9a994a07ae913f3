#include "nerio/codec/nerio_u64json_request_header.h"

#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

NerioU64JsonReader::RequestHeader::RequestHeader() : methodName("<invalid>") {}

NerioU64JsonReader::RequestHeader::RequestHeader(NerioU64JsonReader* reader, std::string methodName,
                                                 ObjectReader&& params, const uint64_t* end,
                                                 const uint64_t* requestId, bool notification)
    : reader(reader),
      methodName(std::move(methodName)),
      params(std::move(params)),
      end(end),
      requestId(requestId),
      notification(notification)
{
}

NerioU64JsonReader::RequestHeader::RequestHeader(RequestHeader&& other) noexcept
    : reader(other.reader),
      methodName(std::move(other.methodName)),
      params(std::move(other.params)),
      end(other.end),
      requestId(other.requestId),
      notification(other.notification)
{
    other.reader = nullptr;
}

NerioU64JsonReader::RequestHeader& NerioU64JsonReader::RequestHeader::operator=(RequestHeader&& other) noexcept
{
    if (this != &other) {
        leave();
        reader = other.reader;
        methodName = std::move(other.methodName);
        params = std::move(other.params);
        end = other.end;
        requestId = other.requestId;
        notification = other.notification;
        other.reader = nullptr;
    }
    return *this;
}

NerioU64JsonReader::RequestHeader::~RequestHeader() { leave(); }

void NerioU64JsonReader::RequestHeader::leave()
{
    // The params object ends inside the request; the request's end wins.
    if (NerioU64JsonReader* paramsReader = params.getReader()) {
        paramsReader->pos = params.getEnd();
        params.release();
    }
    if (reader) {
        reader->pos = end;
        reader = nullptr;
    }
}

uint64_t NerioU64JsonReader::RequestHeader::getRequestId() const
{
    if (notification)
        throw NerioInternalError("Tried to read request id from a notification");
    return *requestId;
}

} // namespace r0main
} // namespace nerio
