#pragma once
// The settings of the FastRAM store's global exclusive monitor. No line of
// the configuration file changes them; the trace prints them.

#include <cstdint>
#include <iosfwd>

namespace FastRAM {

struct GlobalMonitorConfig {
    uint32_t number_of_monitors = 16;
    bool match_secure_state = true;
    bool match_access_width = false;
    bool apply_access_width_criteria_to_non_excl_stores = true;
    bool clear_on_stex_success = true;
    bool clear_on_stex_address_mismatch = true;
    bool clear_on_store_from_same_master = false;
    bool clear_on_atomic_from_same_master = true;
    uint32_t log2_granule_size = 6;
    // Addresses are compared in granules of 2^log2_granule_size bytes.
    uint64_t granuleMask = ~uint64_t(0x3F);

    // One line per setting (the mask excepted): the prefix, the name in a
    // left-aligned field of 47, "= " and the value.
    std::ostream& print(std::ostream& out, const char* prefix) const;
};

} // namespace FastRAM
