#include "framework/tuvo_text.h"

#include <cstring>

namespace ke {

void copyTUVOText(char* field, std::size_t size, const char* text)
{
    if (size == 0)
        return;
    std::size_t length = text != nullptr ? strnlen(text, size - 1) : 0;
    if (length > 0)
        std::memcpy(field, text, length);
    std::memset(field + length, 0, size - length);
}

} // namespace ke
