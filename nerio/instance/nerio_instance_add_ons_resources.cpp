// The add-on set's short path to the resource add-on: registers, fields and
// parameters with the set's delegates, registers collected by the current
// register event sources.
#include "nerio/instance/nerio_instance_add_ons.h"

#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/instance/field_builder.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/instance/parameter_builder.h"
#include "nerio/addons/register_event_source.h"

namespace nerio {
namespace r0main {

namespace {

constexpr uint64_t kAbsent = 0xFFFFFFFFFFFFFFFFull;

} // namespace

void NerioInstanceAddOns::beginResourceGroup(const std::string& name, const std::string& description,
                                             uint64_t firstSubRscId, const std::string& cname)
{
    getResource().beginResourceGroup(name, description, firstSubRscId, cname);
}

ResourceEntry& NerioInstanceAddOns::addResourceEntry(const std::string& type, const std::string& name,
                                                     const std::string& description, uint64_t bitWidth)
{
    ResourceEntry& entry = getResource().addResource(type, name, description);
    entry.info.bitWidth = bitWidth;
    entry.readDelegate = resourceReadDelegate;
    entry.writeDelegate = resourceWriteDelegate;
    return entry;
}

RegisterBuilder NerioInstanceAddOns::collectRegister(ResourceEntry& entry)
{
    if (currentReadEvent != nullptr)
        currentReadEvent->registerIds.push_back(entry.info.rscId);
    if (currentUpdateEvent != nullptr)
        currentUpdateEvent->registerIds.push_back(entry.info.rscId);
    return RegisterBuilder(entry, getResource(), *this);
}

RegisterBuilder NerioInstanceAddOns::addRegister(const std::string& name, uint64_t bitWidth,
                                                 const std::string& description, uint64_t addressOffset,
                                                 uint64_t canonicalRn)
{
    ResourceEntry& entry = addResourceEntry(std::string(), name, description, bitWidth);
    if (addressOffset != kAbsent) {
        entry.info.registerInfo.addressOffset = addressOffset;
        entry.info.registerInfo.hasAddressOffset = true;
    }
    if (canonicalRn != kAbsent) {
        entry.info.registerInfo.canonicalRn = canonicalRn;
        entry.info.registerInfo.hasCanonicalRn = true;
    }
    return collectRegister(entry);
}

RegisterBuilder NerioInstanceAddOns::addNoValueRegister(const std::string& name, const std::string& description,
                                                        const std::string& format)
{
    ResourceEntry& entry = addResourceEntry("noValue", name, description, 0);
    entry.info.format = format;
    return collectRegister(entry);
}

RegisterBuilder NerioInstanceAddOns::addStringRegister(const std::string& name, const std::string& description)
{
    return collectRegister(addResourceEntry("string", name, description, 0));
}

ParameterBuilder NerioInstanceAddOns::addParameter(const std::string& name, uint64_t bitWidth,
                                                   const std::string& description)
{
    return ParameterBuilder(addResourceEntry(std::string(), name, description, bitWidth));
}

ParameterBuilder NerioInstanceAddOns::addStringParameter(const std::string& name, const std::string& description)
{
    return ParameterBuilder(addResourceEntry("string", name, description, 0));
}

void NerioInstanceAddOns::setTag(uint64_t rscId, const std::string& tagName)
{
    // An id of no resource of this set changes nothing.
    getResource().setTag(rscId, tagName);
}

void NerioInstanceAddOns::setCanonicalMsnScheme(const std::string& scheme)
{
    instance.setProperty("memory.canonicalMsnScheme", NerioValue(scheme));
}

void NerioInstanceAddOns::setCanonicalRnScheme(const std::string& scheme)
{
    instance.setProperty("register.canonicalRnScheme", NerioValue(scheme));
}

} // namespace r0main
} // namespace nerio
