#ifndef VELMORA_FRAMEWORK_TEXT_POINTED_MESSAGES_H
#define VELMORA_FRAMEWORK_TEXT_POINTED_MESSAGES_H

// Diagnostics about user-written option texts: indented multi-line messages
// and an echo of a text with a span underlined by carets and "--- HERE".

#include <cstddef>
#include <iosfwd>
#include <string>

namespace ke {

// Writes `indent` + `text` with every line indented, then "\n". With
// `trimTrailing`, trailing spaces and line feeds of the text are dropped.
void writeIndented(std::ostream& os, const std::string& text, const std::string& indent,
                   bool trimTrailing);

// Writes `prefix` and `text`, then `prefix` and carets under [from, to)
// followed by "--- HERE". With `trimSpaces` the carets skip the span's
// leading and trailing spaces.
void markSpan(std::ostream& os, const std::string& text, std::size_t from, std::size_t to,
              bool trimSpaces, const std::string& prefix);

}  // namespace ke

#endif
