#pragma once
// A change that a component makes to one declared field of a trace source
// before the source declares its fields: another name, another
// description, value names added to or replacing the declared ones.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace trace_source_details {

struct FieldOverride {
    typedef std::pair<int32_t, std::string> Element;

    // Empty keeps the declared name.
    std::string name;
    // Used only when descriptionSet.
    std::string description;
    std::vector<Element> enumElements;
    // True: the declared names stay and enumElements is merged in; false:
    // enumElements replaces them.
    bool keepDeclaredEnums = true;
    bool descriptionSet = false;
};

// By declared field name.
typedef std::map<std::string, FieldOverride> FieldOverrides;

} // namespace trace_source_details
