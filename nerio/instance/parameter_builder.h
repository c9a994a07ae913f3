// What the add-on set answers for a new parameter: its resource entry,
// marked as a parameter. Valid until the next resource is added.
#pragma once

namespace nerio {
namespace r0main {

struct ResourceEntry;

class ParameterBuilder {
public:
    explicit ParameterBuilder(ResourceEntry& entry);
    ResourceEntry& getEntry() const { return *entry; }

private:
    ResourceEntry* entry;
};

} // namespace r0main
} // namespace nerio
