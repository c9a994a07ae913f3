#ifndef VELMORA_FRAMEWORK_TEXT_CHAR_CLASSES_H
#define VELMORA_FRAMEWORK_TEXT_CHAR_CLASSES_H

// Locale-free byte classes shared by the text parsers. Blanks are exactly
// space, tab and line feed: a carriage return is ordinary text.

namespace ke {
namespace textchars {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isIdentStart(char c) { return isLetter(c) || c == '_'; }
inline bool isIdentChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

}  // namespace textchars
}  // namespace ke

#endif
