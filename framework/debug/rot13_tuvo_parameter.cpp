#include "framework/debug/rot13_tuvo_parameter.h"

namespace {

void rot13(char* text)
{
    for (; *text != 0; ++text) {
        const char c = *text;
        if (c >= 'a' && c <= 'z')
            *text = static_cast<char>('a' + (c - 'a' + 13) % 26);
        else if (c >= 'A' && c <= 'Z')
            *text = static_cast<char>('A' + (c - 'A' + 13) % 26);
    }
}

} // namespace

ROT13TUVOParameter::ROT13TUVOParameter(const char* name, uint32_t type, const char* description, uint32_t runTime,
                                       int64_t minimum, int64_t maximum, int64_t defaultInt,
                                       const char* defaultText)
    : BasicTUVOParameter(name, type, description, runTime, minimum, maximum, defaultInt, defaultText, nullptr)
{
    rot13(info.name);
    rot13(info.description);
}
