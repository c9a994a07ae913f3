#include "framework/runtime_type_name.h"

#include <cstdlib>
#include <cxxabi.h>

namespace ke {

std::string runtimeTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    std::free(demangled);
    return "class " + name;
}

} // namespace ke
