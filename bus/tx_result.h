#pragma once
// The answer of a bus access, a channel handler or a transaction-style
// behaviour: the 32-bit response status word (pv::ResponseStatus).

#include <cstdint>

namespace pv {

struct Tx_Result {
    uint32_t status = 0;

    constexpr Tx_Result() = default;
    constexpr Tx_Result(uint32_t code) : status(code) {}

    constexpr bool isOK() const { return status == 1; }
};

} // namespace pv
