#pragma once
// The power modes a P-Channel request names (PSTATE bits 3 to 0), their
// names, and the value names of trace fields that carry one.

#include <cstdint>
#include <iosfwd>

#include "framework/trace/trace_field_declaration.h"

namespace ke {
namespace pchannel {

enum power_mode_enum_t : uint32_t {
    OFF = 0,
    OFF_EMU = 1,
    MEM_RET = 2,
    MEM_RET_EMU = 3,
    LOGIC_RET = 4,
    FULL_RET = 5,
    MEM_OFF = 6,
    FUNC_RET = 7,
    ON = 8,
    WARM_RST = 9,
    DBG_RECOV = 10,
    power_mode_enum_t_last = 11, // end marker, not a mode
};

// "OFF" ... "DBG_RECOV" for 0 to 10, "<unknown>" for any other value.
const char* powerModeName(uint32_t mode);
std::ostream& operator<<(std::ostream& out, power_mode_enum_t mode);

// Adds the pairs 0 OFF to 10 DBG_RECOV that the table does not hold yet.
void powerModeEnumTable(trace_source_details::enum_table& table);

} // namespace pchannel
} // namespace ke

// A trace field of this type lists the eleven modes.
template <>
struct trace_source_details::enum_names<ke::pchannel::power_mode_enum_t> {
    static const enum_entry* table(size_t& count);
};
