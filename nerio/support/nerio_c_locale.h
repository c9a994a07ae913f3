// Number texts of the Nerio library follow the "C" rules (a '.' decimal
// point, no digit grouping) whatever the locale. The program's locale can
// change at any moment on another thread (SDL2 switches it while its
// keyboard input starts), so these conversions set the "C" rules for the
// calling thread alone, for the one call.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace nerio {
namespace r0main {

// strtod with the "C" rules; errno as strtod sets it.
double cStrtod(const char* text, char** end);
// snprintf and vsnprintf with the "C" rules.
int cSnprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int cVsnprintf(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

} // namespace r0main
} // namespace nerio
