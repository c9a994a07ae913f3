#include "framework/checkpoint/serialization_interface.h"

namespace cp {

void SerializationInterface::uint32_array(const char* name, uint32_t* first, uint64_t count)
{
    start_array(name, nullptr);
    for (uint64_t n = 0; n < count; ++n)
        field(nullptr, first + n);
    end_array(name);
}

void SerializationInterface::uint32_element(uint32_t* value)
{
    field(nullptr, value);
}

} // namespace cp
