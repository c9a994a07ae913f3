#pragma once
// A 64-bit value port that can also be asked for a value: setValue of
// ValuePort64 and the peer behaviour getValue. A caller tests getValue's
// isUnbound before asking, since an unconnected port has no answer.

#include <cstdint>

#include "framework/value_port64.h"

namespace ke {

class ValueStatePort64 : public ValuePort64 {
public:
    ValueStatePort64();
    ~ValueStatePort64() override;

    PeerConnector<uint64_t (*)()> getValue;
};

} // namespace ke
