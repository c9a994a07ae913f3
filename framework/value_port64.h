#pragma once
// A 64-bit value port: one peer behaviour setValue. Like the other value
// ports it carries no protocol name, and an unconnected port ignores the
// value.

#include <cstdint>

#include "framework/peer_connector.h"
#include "framework/port.h"

namespace ke {

class ValuePort64 : public Port {
public:
    ValuePort64();
    ~ValuePort64() override;

    PeerConnector<void (*)(uint64_t)> setValue;

private:
    void ignoreValue(uint64_t value);
};

} // namespace ke
