#pragma once
// The bus slave's option record, handed over whole by "configure".

#include <cstdint>

namespace pv {

struct slave_config_t {
    // Bit n: transactions of effective type n are served; others complete
    // OK and touch nothing.
    uint32_t transaction_type_mask = 0xC5F83F;
    bool accept_non_plain = false;
    bool enable_atomic_ops = false;
    bool forward_zero_length = false;
    bool allow_unmonitored_exclusive = false;
    bool track_uninitialised = false;
};

} // namespace pv
