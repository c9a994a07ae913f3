// U64JSON values and messages as JSON text: plain JSON (compact, compact
// with 64-bit integer objects, indented) and the annotated forms for
// people. Writing never throws for bad data: an error text in parentheses
// goes into the output and E_u64json_encoding_error is returned.
#pragma once

#include "nerio/support/nerio_error_code.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace nerio {
namespace r0main {

enum class NerioJsonFormat : int {
    Compact = 0,
    Compact64 = 1,
    Indented = 2,
    Annotated = 3,
    AnnotatedIndented = 4,
};

// The one value at data, which must use exactly numWords words.
NerioErrorCode u64JsonToJson(int format, const uint64_t* data, uint64_t numWords, std::ostream& out);
// The same with numWords taken from the value's header word.
NerioErrorCode u64JsonValueToJson(int format, const uint64_t* data, std::ostream& out);
// The value at pos; pos ends after it (at end after an error).
NerioErrorCode u64JsonNextValueToJson(int format, const uint64_t*& pos, const uint64_t* end, std::ostream& out);
// The value at data as a text; "(null)" for a null pointer.
std::string u64JsonToJsonString(const uint64_t* data, int format);

// Decimal, or the {"__NerioU64H":..,"__Nerio64L":..} / {"__NerioS64H":..}
// object for values beyond 32 bits.
void writeU64AsJson(uint64_t value, std::ostream& out);
void writeS64AsJson(int64_t value, std::ostream& out);
// Narrower integers always fit: plain decimal (never a character).
void writeU64AsJson(uint32_t value, std::ostream& out);
void writeU64AsJson(uint16_t value, std::ostream& out);
void writeU64AsJson(uint8_t value, std::ostream& out);
void writeS64AsJson(int32_t value, std::ostream& out);
void writeS64AsJson(int16_t value, std::ostream& out);
void writeS64AsJson(int8_t value, std::ostream& out);

// " /*0x..*/" (or " /*0x..u*/" unsigned) for values of 10 and more.
void writeHexComment(uint64_t value, std::ostream& out, bool isSigned);

} // namespace r0main
} // namespace nerio
