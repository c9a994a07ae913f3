// Message dumps and short texts built on the JSON text form: whole
// messages for traces, raw word dumps, and the params of a request as they
// appear in call descriptions.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

// prefix + "NerioMessage: " + the value in the annotated indented form (or
// "(null)"), a line end; with withWords a second line as printU64JsonWords.
void printNerioMessage(const std::string& prefix, std::ostream& out, const uint64_t* words, bool withWords);
// prefix + "U64JSON: " + "size=<n>, data=0x.., 0x.." (or "(null)"), a line end.
void printU64JsonWords(const std::string& prefix, std::ostream& out, const uint64_t* words);
// The words as 0x<hex> separated by ", "; "(nullptr)" for a null pointer.
void writeU64Words(std::ostream& out, const uint64_t* words, uint64_t count);

// The annotated one-line text of a value, measured from its header word.
std::string toJsonText(const uint64_t* words);
// The annotated one-line text of exactly these words.
std::string toJsonText(const std::vector<uint64_t>& words);

// The params object of the request at begin, in the annotated one-line
// form without its braces. "Out of data." (NerioErrorU64JsonEncodingError)
// when the method name or the params run past end.
std::string getRequestParamsText(const uint64_t* begin, const uint64_t* end);

} // namespace r0main
} // namespace nerio
