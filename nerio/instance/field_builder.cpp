#include "nerio/instance/field_builder.h"

namespace nerio {
namespace r0main {

FieldBuilder::FieldBuilder(ResourceEntry& entry, const RegisterBuilder& registerBuilder, NerioInstanceAddOns& set)
    : entry(&entry), registerBuilder(registerBuilder), set(&set)
{
}

} // namespace r0main
} // namespace nerio
