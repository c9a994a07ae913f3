#include "framework/debug/ca_nerio_interface.h"

#include "framework/typed_interface.h"

namespace ke {

CANerioInterface* CANerioInterface::obtain(eslapi::CAInterface* from)
{
    return obtainTypedInterface<CANerioInterface>(from);
}

nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface(eslapi::CAInterface* environment)
{
    CANerioInterface* nerio = CANerioInterface::obtain(environment);
    return nerio == nullptr ? nullptr : nerio->getNerioConnectionInterface();
}

} // namespace ke
