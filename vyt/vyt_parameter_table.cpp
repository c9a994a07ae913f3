/*
 * Builds a lookup from parameter key to description once, at construction, then checks each
 * command-line assignment against it and keeps the accepted text in a map. An assignment passes
 * through three stages: finding the key, parsing by declared type, and comparing with the range; a
 * failure at any of them throws before the map is written, so an earlier value survives. The
 * listing reads the same descriptions and shares the range formatting with the error messages, so
 * both show a range alike.
 */
#include "vyt/vyt_parameter_table.h"

#include "framework/component_factory.h"
#include "framework/param_integer.h"
#include "framework/tuvo_types.h"
#include "host/bool_text.h"
#include "vyt/vyt_command_line.h"
#include "vyt/vyt_quoted.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>

namespace vyt {

namespace {

// The length is bounded by the array, so a field filled to all 1024 characters without a
// terminator is still read within its bounds.
std::string field_text(const char (&field)[1024])
{
    return std::string(field, strnlen(field, sizeof field));
}

const char* type_name(uint32_t type)
{
    switch (type) {
    case eslapi::TUVO_PARAM_STRING: return "string";
    case eslapi::TUVO_PARAM_BOOL: return "bool";
    case eslapi::TUVO_PARAM_INT: return "int";
    default: return "?";
    }
}

// A maximum below the minimum means that no range is declared. Equal bounds are a range of one
// value: 0..0 admits only 0.
bool has_range(const eslapi::TUVOParameterInfo_t& info)
{
    return info.maxValue >= info.minValue;
}

std::string default_text(const eslapi::TUVOParameterInfo_t& info)
{
    switch (info.dataType) {
    case eslapi::TUVO_PARAM_BOOL: return info.defaultValue != 0 ? "true" : "false";
    case eslapi::TUVO_PARAM_INT: return std::to_string(info.defaultValue);
    default: return "\"" + field_text(info.defaultText) + "\"";
    }
}

std::string range_text(const eslapi::TUVOParameterInfo_t& info)
{
    if (info.dataType != eslapi::TUVO_PARAM_INT || !has_range(info))
        return "-";
    return std::to_string(info.minValue) + ".." + std::to_string(info.maxValue);
}

// An integer as the components read it (ke::readParamInteger), but the
// whole text must be the number, without blanks, and it must fit in 64 bits.
bool parse_integer(const std::string& text, bool& negative, uint64_t& magnitude)
{
    // Leading blanks are refused here, before the number is read; trailing text is caught below,
    // where reading must have ended at the string's last character. So "12" passes, while " 12"
    // and "12x" do not.
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\v' ||
        text[0] == '\f' || text[0] == '\r')
        return false;
    const ke::ParamInteger read = ke::readParamInteger(text.c_str());
    negative = read.negative;
    magnitude = read.magnitude;
    return read.anyDigit && !read.overflow && read.end == text.c_str() + text.size();
}

} // namespace

vyt_parameter_table::vyt_parameter_table(ke::ComponentFactory& factory)
    : described_(ke::describeParameters(factory))
{
    // Positions stay valid because the descriptions are not changed after construction.
    for (size_t i = 0; i < described_.size(); ++i)
        index_.emplace(described_[i].key, i); // the first description of a key holds
}

void vyt_parameter_table::assign(const vyt_parameter_assignment& assignment)
{
    const auto found = index_.find(assignment.name);
    if (found == index_.end())
        throw vyt_command_line_error(assignment.origin + ": unknown parameter " + quoted(assignment.name) +
                                     " (see --list-params)");
    const eslapi::TUVOParameterInfo_t& info = *described_[found->second].info;
    const std::string what = assignment.origin + ": parameter " + quoted(assignment.name) + " ";
    switch (info.dataType) {
    case eslapi::TUVO_PARAM_BOOL: {
        bool error = false;
        const bool value = ke::stringToBool(assignment.value, &error);
        if (error)
            throw vyt_command_line_error(what + "expects a boolean (true or false), got " + quoted(assignment.value));
        params_[assignment.name] = ke::boolToString(value);
        return;
    }
    case eslapi::TUVO_PARAM_INT: {
        bool negative = false;
        uint64_t magnitude = 0;
        const uint64_t int64_limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        // A negative magnitude may be one larger than the positive limit: 9223372036854775808 is
        // the lowest int64_t, and one more is refused. A positive value above the int64_t maximum
        // passes here if it fits in 64 unsigned bits, and is stored when no range is declared.
        if (!parse_integer(assignment.value, negative, magnitude) || (negative && magnitude > int64_limit + 1))
            throw vyt_command_line_error(what + "expects an integer, got " + quoted(assignment.value));
        if (has_range(info)) {
            bool inside;
            if (negative) {
                // The lowest value is chosen directly, since its magnitude has no positive int64_t
                // to negate.
                const int64_t value = magnitude == int64_limit + 1 ? std::numeric_limits<int64_t>::min()
                                                                   : -static_cast<int64_t>(magnitude);
                inside = value >= info.minValue && value <= info.maxValue;
            } else {
                // The limit is tested first, so a large unsigned magnitude cannot turn negative in
                // the cast and seem to lie inside the range.
                inside = magnitude <= int64_limit && static_cast<int64_t>(magnitude) >= info.minValue &&
                         static_cast<int64_t>(magnitude) <= info.maxValue;
            }
            if (!inside)
                throw vyt_command_line_error(what + "value " + assignment.value + " is out of range " +
                                             range_text(info));
        }
        params_[assignment.name] = assignment.value;
        return;
    }
    // Strings, and types not named above, are stored unchecked.
    default:
        params_[assignment.name] = assignment.value;
        return;
    }
}

void vyt_parameter_table::list(std::ostream& out) const
{
    // The starting widths are those of the headings, so a column is never narrower than its title.
    size_t key_width = 9; // "PARAMETER"
    size_t default_width = 7;
    size_t range_width = 5;
    for (const ke::DescribedParameter& p : described_) {
        key_width = std::max(key_width, p.key.size());
        default_width = std::max(default_width, default_text(*p.info).size());
        range_width = std::max(range_width, range_text(*p.info).size());
    }
    auto pad = [](std::string text, size_t width) {
        // Taking the larger size keeps resize from cutting text longer than the column.
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    out << pad("PARAMETER", key_width) << "  " << pad("TYPE", 6) << "  " << pad("DEFAULT", default_width) << "  "
        << pad("RANGE", range_width) << "  DESCRIPTION\n";
    for (const ke::DescribedParameter& p : described_) {
        std::string description = field_text(p.info->description);
        for (char& c : description) {
            // Line breaks become blanks so that a description stays on its parameter's row.
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        out << pad(p.key, key_width) << "  " << pad(type_name(p.info->dataType), 6) << "  "
            << pad(default_text(*p.info), default_width) << "  " << pad(range_text(*p.info), range_width) << "  "
            << description
            << "\n";
    }
    out.flush();
}

} // namespace vyt
