#include "framework/text/key_value.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "framework/text/char_classes.h"

namespace ke {

using textchars::isBlank;

namespace {

std::size_t skip(const std::string& text, std::size_t i, std::size_t e) {
    while (i < e && isBlank(text[i])) ++i;
    return i;
}

KeyValueToken lexElement(const std::string& text, std::size_t start, std::size_t end) {
    // Never read past the text, whatever end the caller gives.
    const std::size_t e = std::min(end, text.size());
    KeyValueToken t;
    t.keyPos = start < e ? start : end;
    std::size_t i = skip(text, start, e);
    if (i >= e) {
        t.valuePos = t.keyPos;
        t.trailing = end;
        return t;
    }
    t.hasKey = true;
    t.keyPos = i;
    while (i < e && !isBlank(text[i]) && text[i] != '=') ++i;
    t.keyLen = i - t.keyPos;
    i = skip(text, i, e);
    if (i >= e) {
        t.valuePos = t.trailing = end;
        return t;
    }
    if (text[i] != '=') {
        t.valuePos = t.trailing = i;
        return t;
    }
    t.hasValue = true;
    const std::size_t afterEquals = i + 1;
    i = skip(text, afterEquals, e);
    if (i >= e) {
        t.valuePos = afterEquals < e ? afterEquals : end;
        t.trailing = end;
        return t;
    }
    t.valuePos = i;
    while (i < e && !isBlank(text[i])) ++i;
    t.valueLen = i - t.valuePos;
    i = skip(text, i, e);
    t.trailing = i < e ? i : end;
    return t;
}

std::string word(const std::string& text, std::size_t pos, std::size_t len) {
    if (len == 0 || pos >= text.size()) return "<null>";
    return text.substr(pos, len);
}

}  // namespace

KeyValueToken parseKeyValue(const std::string& text, const char* delimiters, std::size_t start,
                            std::size_t end) {
    const std::size_t e = std::min(end, text.size());
    if (delimiters && *delimiters && start < e) {
        for (std::size_t d = start; d < e; ++d) {
            if (text[d] == '\0' || !std::strchr(delimiters, text[d])) continue;
            KeyValueToken t = lexElement(text, start, d);
            if (t.trailing == d) {
                t.delimiter = text[d];
                t.trailing = d + 1 == text.size() ? std::string::npos : d + 1;
            }
            return t;
        }
    }
    return lexElement(text, start, end);
}

std::ostream& printKeyValueToken(std::ostream& os, const KeyValueToken& token,
                                 const std::string& text) {
    if (token.hasKey) os << "(" << word(text, token.keyPos, token.keyLen) << ")";
    if (token.hasValue) os << "=(" << word(text, token.valuePos, token.valueLen) << ")";
    if (token.delimiter != 0) os << "+[" << token.delimiter << "]";
    if (token.trailing == std::string::npos)
        os << "+end-of-string";
    else
        os << "+'" << (token.trailing < text.size() ? text.substr(token.trailing) : "") << "'";
    return os;
}

}  // namespace ke
