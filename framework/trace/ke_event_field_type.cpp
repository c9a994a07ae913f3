#include "framework/trace/ke_event_field_type.h"

namespace ke {

KEEventFieldType::KEEventFieldType(EventSourceBase* source, uint32_t index, const std::string& name,
                                   const std::string& description, int32_t type, uint16_t size, uint16_t maxSize)
    : source_(source), index_(index), name_(name), description_(description), type_(type), size_(size),
      maxSize_(size != 0 && maxSize == 0 ? size : maxSize)
{
}

} // namespace ke
