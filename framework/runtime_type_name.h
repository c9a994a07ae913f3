#pragma once
// "class " and the demangled qualified name of a run-time type, the form in
// which the framework prints the type of a node.

#include <string>
#include <typeinfo>

namespace ke {

std::string runtimeTypeName(const std::type_info& type);

} // namespace ke
