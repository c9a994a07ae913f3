// A resource value typed by a person, turned into the named value that a
// resource write sends: an enum symbol, a string, a floating-point or an
// integer text, as the resource's description prescribes.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/support/nerio_error_code.h"

#include <string>
#include <utility>

namespace nerio {
namespace r0main {

struct ResourceInfo;

// Sets the pair's name to the resource's name and its value from the text;
// answers E_invalid_numeric_value for a text that is no number of the
// resource's kind (the value is then left unchanged).
NerioErrorCode parseResourceValueText(const std::string& text, const ResourceInfo& resource,
                                      std::pair<std::string, NerioValue>& named);

} // namespace r0main
} // namespace nerio
