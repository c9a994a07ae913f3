#ifndef VELMORA_FRAMEWORK_TEXT_PARSE_RESULT_H
#define VELMORA_FRAMEWORK_TEXT_PARSE_RESULT_H

#include <cstddef>

namespace ke {

// Outcome of the framework's text parsers. On success `pos` is the end
// argument the caller gave (npos stays npos); on failure it is the index of
// the offending character, so the caller can point at it.
struct ParseResult {
    bool ok = false;
    std::size_t pos = 0;
};

}  // namespace ke

#endif
