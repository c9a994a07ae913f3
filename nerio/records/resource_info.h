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
    std::string fullName;
    std::string fullCName;
    std::string groupName;

    // A tag of that name (or, failing an exact key, any tag whose key the
    // name matches as a wildcard pattern) whose value counts as true.
    bool isTagTrue(const std::string& name) const;
    // The display text of one value of this resource by its type, width
    // and enums: "(no data)" without words, "[0x.., 0x..]" for several.
    std::string valueToText(const std::vector<uint64_t>& words) const;
    // Appends the value words of the JSON value in text, by the resource's
    // type and width. Raises the JSON and conversion errors of the value,
    // E_data_size_error for a floating-point width other than 32 or 64,
    // and NerioInternalError for string resources.
    void strToNumeric(const std::string& text, std::vector<uint64_t>& out) const;
    // The value cut to bitWidth bits (kept whole from 64 bits on);
    // "numericSigned" values of 1 to 63 bits are sign-extended.
    uint64_t maskValue(uint64_t value) const;
    // The words a value of bitWidth bits takes.
    uint64_t wordCount() const;
    // Resizes to wordCount() words (new words 0) and clears the bits of the
    // last word above bitWidth.
    void fitWords(std::vector<uint64_t>& words) const;
    // groupName + "." + fullName (or name when that is empty).
    std::string getQualifiedName() const;
    bool isStringResource() const { return type == "string"; }
};

} // namespace r0main
} // namespace nerio
