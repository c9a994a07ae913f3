#include "framework/value_port.h"

namespace ke {

ValuePort::ValuePort()
{
    addBehaviour("setValue", setValue);
    setValue.bindDefault<&ValuePort::ignoreValue>(this);
}

ValuePort::~ValuePort() = default;

void ValuePort::ignoreValue(uint32_t) {}

} // namespace ke
