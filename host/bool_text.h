#pragma once

#include <string>

namespace ke {

// "1", "t", "y", "yes", "on", "true" (any case) are true; "0", "f", "n",
// "no", "off", "false" (any case) are false. Anything else is false with
// `error` set; nothing is trimmed.
bool stringToBool(const std::string& text, bool* error = nullptr);

// "true" or "false".
const char* boolToString(bool value);

} // namespace ke
