#pragma once
// The decoder's address-map control port, "pvbus_m_range": range ports are
// made and removed through it at any time.

#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

namespace pv {

class AddressMapControl : public ke::Port {
public:
    AddressMapControl()
    {
        addBehaviour("mapRange", mapRange);
        addBehaviour("unmapRange", unmapRange);
        addBehaviour("mapDefault", mapDefault);
    }
    ~AddressMapControl() override;

    // (base, limit, remap base, remap limit), limits inclusive.
    ke::SlaveConnector<ke::Port* (*)(uint64_t, uint64_t, uint64_t, uint64_t)> mapRange;
    ke::SlaveConnector<void (*)(ke::Port*)> unmapRange;
    ke::SlaveConnector<ke::Port* (*)()> mapDefault;
};

} // namespace pv
