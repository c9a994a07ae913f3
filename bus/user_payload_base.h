#pragma once
// A record that a request may carry to the components on its path: two
// words and a kind (2 for the bus master's payload requests).

#include <cstdint>

namespace pv {

class UserPayloadBase {
public:
    UserPayloadBase() = default;
    UserPayloadBase(uint64_t firstWord, uint64_t secondWord, int32_t payloadKind)
        : first(firstWord), second(secondWord), kind(payloadKind)
    {
    }
    virtual ~UserPayloadBase() = default;

    uint64_t first = 0;
    uint64_t second = 0;
    int32_t kind = 0;
};

} // namespace pv
