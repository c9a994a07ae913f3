#include "nerio/instance/nerio_instance_add_ons.h"

namespace nerio {
namespace r0main {

NerioInstanceAddOns::NerioInstanceAddOns(NerioInstance& instance) : instance(instance) {}

NerioInstanceAddOns::~NerioInstanceAddOns() = default;

} // namespace r0main
} // namespace nerio
