// A resource of a Nerio instance: a register or a parameter. The last four
// fields travel with the record in process only, never in its object form.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/records/enum_element_info.h"
#include "nerio/records/parameter_info.h"
#include "nerio/records/register_info.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct ResourceInfo {
    uint64_t rscId = 0xFFFFFFFFFFFFFFFFull;
    std::string name;
    std::string cname;
    std::string description;
    std::string format;
    uint64_t bitWidth = 0;
    std::string type;
    std::vector<EnumElementInfo> enums;
    std::string rwMode;
    uint64_t subRscId = 0xFFFFFFFFFFFFFFFFull;
    std::map<std::string, NerioValue> tags;
    uint64_t parentRscId = 0xFFFFFFFFFFFFFFFFull;
    bool hasParameterInfo = false;
    bool isHidden = false;
    ParameterInfo parameterInfo;
    bool hasRegisterInfo = false;
    RegisterInfo registerInfo;
    std::string hierarchicalName;
    std::string hierarchicalCname;
    std::string groupName;

    // A tag of that name (or, failing an exact key, any tag whose key the
    // name matches as a wildcard pattern) whose value counts as true.
    bool isTagTrue(const std::string& name) const;
    // The display text of one value of this resource by its type, width
    // and enums; "(no data)" without words.
    std::string dataToString(const std::vector<uint64_t>& data) const;
    // Appends the data words of the JSON value in text, by the resource's
    // type and width. Refused for string resources (NerioInternalError).
    void strToNumeric(const std::string& text, std::vector<uint64_t>& out) const;
    // groupName + "." + hierarchicalName (or name when that is empty).
    std::string getQualifiedName() const;
    bool isStringResource() const { return type == "string"; }
};

} // namespace r0main
} // namespace nerio
