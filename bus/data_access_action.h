#pragma once
// What a data access does next, as diagnostics print it.

#include <cstdint>
#include <iosfwd>

namespace pv {

// Actions of a data access: 0 "DO_DATA_ACCESS", 1
// "DO_DOWNSTREAM_BUS_ACCESS", 2 "ABORT_DATA_ACCESS"; other values print
// nothing.
enum class DataAccessAction : uint8_t { DO_DATA_ACCESS = 0, DO_DOWNSTREAM_BUS_ACCESS = 1, ABORT_DATA_ACCESS = 2 };
std::ostream& operator<<(std::ostream& out, DataAccessAction action);

} // namespace pv
