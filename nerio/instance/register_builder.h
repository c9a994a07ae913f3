// What the add-on set answers for a new register: its resource entry,
// marked as a register, through which fields are added. The builder keeps
// the register's rscId and looks the entry up again whenever resources
// were added since, because adding a resource may move the table.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class FieldBuilder;
class NerioInstanceAddOns;
class NerioInstanceResource;
struct ResourceEntry;

class RegisterBuilder {
public:
    RegisterBuilder(ResourceEntry& entry, NerioInstanceResource& resources, NerioInstanceAddOns& set);

    // A field of this register (its lsb offset kNone in the second form):
    // it takes the register as parent, its delegates and its rwMode. Fields
    // join no register event source.
    FieldBuilder addField(const std::string& name, uint64_t lsbOffset, uint64_t bitWidth,
                          const std::string& description);
    FieldBuilder addField(const std::string& name, uint64_t bitWidth, const std::string& description);

    // The register's entry, looked up again.
    ResourceEntry& getEntry();
    uint64_t getRscId() const { return rscId; }

private:
    ResourceEntry* entry;
    NerioInstanceResource* resources;
    NerioInstanceAddOns* set;
    uint64_t rscId;
};

} // namespace r0main
} // namespace nerio
