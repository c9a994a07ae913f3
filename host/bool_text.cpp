/*
 * Turns text into booleans and back by comparing a lowered copy with fixed words; a caller that
 * passes no error pointer cannot tell an unknown text from a false one.
 */
#include "host/bool_text.h"

#include <cctype>

namespace ke {

namespace {

std::string lowerCase(const std::string& text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool stringToBool(const std::string& text, bool* error)
{
    const std::string lower = lowerCase(text);
    if (text == "1" || lower == "t" || lower == "y" || lower == "yes" || lower == "on" ||
        lower == "true") {
        if (error != nullptr)
            *error = false;
        return true;
    }
    const bool recognised = text == "0" || lower == "f" || lower == "n" || lower == "no" ||
                            lower == "off" || lower == "false";
    if (error != nullptr)
        *error = !recognised;
    return false;
}

const char* boolToString(bool value)
{
    return value ? "true" : "false";
}

} // namespace ke
