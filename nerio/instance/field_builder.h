// What RegisterBuilder::addField answers: the field's resource entry (valid
// until the next resource is added), the register's builder and the set.
#pragma once

#include "nerio/instance/register_builder.h"

namespace nerio {
namespace r0main {

class FieldBuilder {
public:
    FieldBuilder(ResourceEntry& entry, const RegisterBuilder& registerBuilder, NerioInstanceAddOns& set);

    ResourceEntry& getEntry() const { return *entry; }
    RegisterBuilder& getRegister() { return registerBuilder; }
    NerioInstanceAddOns& getSet() const { return *set; }

private:
    ResourceEntry* entry;
    RegisterBuilder registerBuilder;
    NerioInstanceAddOns* set;
};

} // namespace r0main
} // namespace nerio
