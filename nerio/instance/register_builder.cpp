#include "nerio/instance/register_builder.h"

#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/instance/field_builder.h"
#include "nerio/support/nerio_internal_error.h"

namespace nerio {
namespace r0main {

RegisterBuilder::RegisterBuilder(ResourceEntry& entry, NerioInstanceResource& resources, NerioInstanceAddOns& set)
    : entry(&entry), resources(&resources), set(&set), rscId(entry.info.rscId)
{
    entry.info.hasRegisterInfo = true;
}

ResourceEntry& RegisterBuilder::getEntry()
{
    entry = resources->getResourceInfo(rscId);
    if (entry == nullptr)
        throw NerioInternalError("RegisterBuilder: the register's resource is gone");
    return *entry;
}

FieldBuilder RegisterBuilder::addField(const std::string& name, uint64_t lsbOffset, uint64_t bitWidth,
                                       const std::string& description)
{
    ResourceEntry& field = resources->addResource(std::string(), name, description);
    // The table may have moved: the register is looked up by its id.
    const ResourceEntry& parent = getEntry();
    field.info.parentRscId = parent.info.rscId;
    field.readDelegate = parent.readDelegate;
    field.writeDelegate = parent.writeDelegate;
    field.info.rwMode = parent.info.rwMode;
    field.info.bitWidth = bitWidth;
    field.info.registerInfo.lsbOffset = lsbOffset;
    field.info.hasRegisterInfo = true;
    return FieldBuilder(field, *this, *set);
}

FieldBuilder RegisterBuilder::addField(const std::string& name, uint64_t bitWidth, const std::string& description)
{
    return addField(name, NerioInstanceResource::kNone, bitWidth, description);
}

} // namespace r0main
} // namespace nerio
