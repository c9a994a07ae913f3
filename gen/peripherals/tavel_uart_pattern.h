#pragma once
// The text filter of the UART's in-band "listinsts:" and "dumpregs:"
// commands.

#include <string>

namespace IoT_Velmora_NMS {

// Wildcard match of the whole text: '*' any run, '?' one character, '\'
// makes the next character literal ('[' is always literal). A trailing
// backslash never matches. Linear in practice: a '*' is retried from the
// last star only, so hostile patterns cannot stall the simulation.
bool tavelUartWildcardMatch(const char* pattern, const char* text);

// Empty: everything; "=P": the wildcard match of P alone; otherwise a plain
// substring, or failing that the wildcard match.
bool tavelUartMatchesPattern(const std::string& pattern, const std::string& text);

} // namespace IoT_Velmora_NMS
