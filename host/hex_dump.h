#pragma once

#include <cstddef>
#include <iosfwd>

namespace ke {

// Writes each byte as a blank and two lower-case hex digits, 16 to a line;
// lines after the first start with `prefix`. `reverse` takes the bytes from
// the last to the first. The stream's fill, flags and width are restored.
std::ostream& hexDump(std::ostream& out, const void* bytes, size_t count, const char* prefix,
                      bool reverse, bool endLine);

} // namespace ke
