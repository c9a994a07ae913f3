#pragma once
// Sets one parameter of any debug interface by its name: the interface's
// description of the name gives the id and kind, then one value record
// carries both the integer and the text (the interface takes the one of
// the parameter's kind).

#include <cstdint>

namespace eslapi {
class TUVO;
}

namespace ke {

// False for a null interface, a name the interface does not describe, or a
// set it refuses. `text` may be null (an empty text); it is cut to 1023
// characters.
bool setParameterByName(eslapi::TUVO* tuvo, const char* name, int64_t intValue, const char* text);

} // namespace ke
