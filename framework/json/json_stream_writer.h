#pragma once
// Prints a JSON value on a standard output stream, compact or indented with
// four spaces per level. Arrays never break lines. The stream's format flags
// are restored and the stream flushed after every value. Numbers follow the
// "C" rules whatever the stream's or the process's locale.

#include "framework/json/json_value.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace ke {

class JSONStreamWriter {
public:
    // `hexUnsigned` prints non-negative integers as 0x..., `pretty` indents.
    explicit JSONStreamWriter(bool hexUnsigned = false, bool pretty = false);

    // Nested values come back through this virtual, so a derived writer's
    // rule applies at every depth.
    virtual std::ostream& write(std::ostream& os, const JSONValue& value);
    virtual ~JSONStreamWriter() = default;

protected:
    void newlineIndent(std::ostream& os) const;
    static void writeString(std::ostream& os, const std::string& text);
    void writeDouble(std::ostream& os, double value) const;
    static void writeInteger(std::ostream& os, uint64_t magnitude, bool negative, int base);

    bool pretty;
    uint32_t level;
    bool hexUnsigned;
    std::string separator;
    // Print floating-point values with as many digits as reading them back
    // exactly needs, whatever the stream's precision.
    bool exactDoubles = false;
};

} // namespace ke
