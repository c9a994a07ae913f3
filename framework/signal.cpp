#include "framework/signal.h"

namespace ke {

Signal::Signal()
{
    setProtocolName(staticProtocolName());
    addBehaviour("setValue", setValue);
    setValue.bindDefault<&Signal::ignoreValue>(this);
}

Signal::~Signal() = default;

const char* Signal::staticProtocolName()
{
    return "Qor::ke.Signal";
}

void Signal::ignoreValue(State) {}

} // namespace ke
