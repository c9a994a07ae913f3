#include "framework/value_port64.h"

namespace ke {

ValuePort64::ValuePort64()
{
    addBehaviour("setValue", setValue);
    setValue.bindDefault<&ValuePort64::ignoreValue>(this);
}

ValuePort64::~ValuePort64() = default;

void ValuePort64::ignoreValue(uint64_t) {}

} // namespace ke
