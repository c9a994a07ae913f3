#pragma once
// How the layer's messages show a user's text (an option, a parameter's name
// or value, a file name): between single quotes, as zv::echoText shows it.

#include <string>

namespace vyt {

std::string quoted(const std::string& text);

} // namespace vyt
