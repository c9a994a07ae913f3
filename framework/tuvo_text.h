#pragma once
// The one copy rule of the debug interface's fixed text fields.

#include <cstddef>
#include <string>

namespace ke {

// Copies at most size - 1 characters of `text` into `field` and zero-fills
// the rest, so the field always ends in a zero; a null text gives an empty
// field. Nothing is written when size is 0.
void copyTUVOText(char* field, std::size_t size, const char* text);
inline void copyTUVOText(char* field, std::size_t size, const std::string& text)
{
    copyTUVOText(field, size, text.c_str());
}

} // namespace ke
