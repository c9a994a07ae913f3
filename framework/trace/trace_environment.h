#pragma once
// The trace layer's environment switches ("ZM_TRACE_BYPASS",
// "ZM_TRACE_BYPASS_FORMAT", "ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES") are read as
// a signed integer with automatic base (decimal, "0x" hexadecimal, leading
// "0" octal), stopping at the first character that does not fit; a text
// without leading digits reads as 0.

#include <cstdint>

namespace ke {

// False (value unchanged) when the variable is not set. Read under the
// environment lock.
bool readTraceEnvInteger(const char* name, int64_t& value);

// "ZOLVAR_SHOW_HIDDEN_TRACE_SOURCES" set to a non-zero number.
bool traceShowHiddenSources();

} // namespace ke
