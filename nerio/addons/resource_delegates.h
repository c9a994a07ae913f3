// The delegates through which the resource add-on reads and writes a
// resource's value in the component.
#pragma once

#include "nerio/addons/nerio_delegate.h"

namespace nerio {
namespace r0main {

struct ResourceInfo;
struct ResourceReadResult;
struct ResourceWriteValue;

// Appends the resource's value to the result being built.
using ResourceReadDelegate = NerioDelegate<NerioErrorCode(const ResourceInfo&, ResourceReadResult&)>;
// Stores the value.
using ResourceWriteDelegate = NerioDelegate<NerioErrorCode(const ResourceInfo&, const ResourceWriteValue&)>;

} // namespace r0main
} // namespace nerio
