// The FunctionInfo texts of the add-on functions (resources, memory,
// disassembly, images), one table sorted by function name.
#pragma once

namespace nerio {
namespace r0main {

struct AddOnFunctionDescription {
    const char* name;
    const char* info;
};

// The text registered with the function; raises NerioInternalError for a
// name the table does not hold.
const char* addOnFunctionDescription(const char* name);

} // namespace r0main
} // namespace nerio
