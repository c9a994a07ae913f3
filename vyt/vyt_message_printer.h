#pragma once

#include <string>

namespace vyt {

// Prints a message of the tree on standard output: the prefix of its
// severity ("FATAL ERROR: ", "ERROR: ", "WARNING: ", "INFO: ", "DEBUG: ";
// none for another value), the text and, unless the text ends with one, a
// line end. Errors and fatal errors are counted for vyt_get_error_count.
void vyt_print_message(const std::string& text, int severity);

// Prints `text` on standard output as it is, whole (messages may come from
// several threads), in pieces a slow terminal is seen taking
// (host/own_text.h).
void vyt_print_text(const std::string& text);

} // namespace vyt
