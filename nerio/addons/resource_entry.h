// One resource of the resource add-on: its description and the delegates
// that read and write its value in the component.
#pragma once

#include "nerio/addons/resource_delegates.h"
#include "nerio/addons/resource_write_value.h"
#include "nerio/records/resource_info.h"
#include "nerio/records/resource_read_result.h"

namespace nerio {
namespace r0main {

struct ResourceEntry {
    ResourceInfo info;
    ResourceReadDelegate readDelegate;
    ResourceWriteDelegate writeDelegate;
};

} // namespace r0main
} // namespace nerio
