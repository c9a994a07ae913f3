#pragma once
// The object through which the simulation environment hands out its Nerio
// connection ("ke.CANerioInterface", revision 0); components pass the
// connection to the Nerio instances they create.

#include "framework/ca_interface.h"

#include <cstdint>

namespace nerio {
namespace r0main {
class NerioConnectionInterface;
}
} // namespace nerio

namespace ke {

class CANerioInterface : public eslapi::CAInterface {
public:
    static constexpr const char* IFNAME = "ke.CANerioInterface";
    static constexpr uint32_t IFREVISION = 0;

    virtual nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface() = 0;

    // `from` asked for this interface at revision 0 or newer; null when
    // `from` is null or lacks it.
    static CANerioInterface* obtain(eslapi::CAInterface* from);
};

// The environment's Nerio connection, or null when `environment` is null or
// offers none. No message.
nerio::r0main::NerioConnectionInterface* getNerioConnectionInterface(eslapi::CAInterface* environment);

} // namespace ke
