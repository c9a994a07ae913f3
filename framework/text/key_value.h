#ifndef VELMORA_FRAMEWORK_TEXT_KEY_VALUE_H
#define VELMORA_FRAMEWORK_TEXT_KEY_VALUE_H

// The lexer of one 'key = value' element of a delimiter-separated settings
// text. Keys and values are single blank-free words. It writes no messages:
// the caller inspects the token and reports in its own words.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace ke {

struct KeyValueToken {
    char delimiter = 0;  // the delimiter that ended the element, 0 if none
    bool hasKey = false;
    bool hasValue = false;  // an '=' follows the key
    std::size_t keyPos = 0, keyLen = 0;
    std::size_t valuePos = 0, valueLen = 0;
    // Where the next element starts, or the caller's end; npos after a
    // delimiter that is the last character of the text.
    std::size_t trailing = 0;
};

// `delimiters` is a C string of delimiter characters, or null.
KeyValueToken parseKeyValue(const std::string& text, const char* delimiters, std::size_t start = 0,
                            std::size_t end = std::string::npos);

std::ostream& printKeyValueToken(std::ostream& os, const KeyValueToken& token,
                                 const std::string& text);

}  // namespace ke

#endif
