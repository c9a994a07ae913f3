#pragma once
// A 32-bit value port: one peer behaviour setValue. Like the other value
// ports it carries no protocol name, and an unconnected port ignores the
// value.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class ValuePort : public Port {
public:
    ValuePort();
    ~ValuePort() override;

    PeerConnector<void (*)(uint32_t)> setValue;

private:
    void ignoreValue(uint32_t value);
};

} // namespace ke
