#include "nerio/instance/parameter_builder.h"

#include "nerio/addons/resource_entry.h"

namespace nerio {
namespace r0main {

ParameterBuilder::ParameterBuilder(ResourceEntry& entry) : entry(&entry) { entry.info.hasParameterInfo = true; }

} // namespace r0main
} // namespace nerio
