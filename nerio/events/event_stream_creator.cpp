#include "nerio/events/event_stream_creator.h"

namespace nerio {
namespace r0main {

NerioErrorCode EventStreamCreator::notImplemented(void*, EventStream*& stream, const EventSourceInfo&,
                                                  const std::vector<std::string>&)
{
    stream = nullptr;
    return E_not_implemented;
}

} // namespace r0main
} // namespace nerio
