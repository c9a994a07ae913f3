#include "nerio/addons/nerio_instance_memory.h"

#include "nerio/addons/addon_function_descriptions.h"
#include "nerio/instance/nerio_instance.h"

namespace nerio {
namespace r0main {

NerioInstanceMemory::NerioInstanceMemory(NerioInstance* instance)
{
    defaultSidebandDelegate = MemorySidebandDelegate::bind<NerioInstanceMemory, &NerioInstanceMemory::builtInSideband>(this);
    if (instance != nullptr)
        attachTo(instance);
}

NerioInstanceMemory::~NerioInstanceMemory() = default;

void NerioInstanceMemory::attachTo(NerioInstance* value)
{
    instance = value;
    using Self = NerioInstanceMemory;
    static const struct {
        const char* name;
        void (Self::*handler)(NerioReceivedRequest&);
    } kFunctions[] = {
        {"memory_getMemorySpaces", &Self::memory_getMemorySpaces},
        {"memory_read", &Self::memory_read},
        {"memory_write", &Self::memory_write},
        {"memory_translateAddress", &Self::memory_translateAddress},
        {"memory_getUsefulAddressTranslations", &Self::memory_getUsefulAddressTranslations},
        {"memory_getSidebandInfo", &Self::memory_getSidebandInfo},
    };
    for (const auto& f : kFunctions)
        instance->registerFunction(this, f.name, f.handler, addOnFunctionDescription(f.name), "NerioInstanceMemory");
}

MemorySpaceEntry& NerioInstanceMemory::addMemorySpace(const std::string& name)
{
    MemorySpaceEntry entry;
    entry.info.spaceId = spaces.size();
    entry.info.name = name;
    entry.readDelegate = defaultReadDelegate;
    entry.writeDelegate = defaultWriteDelegate;
    entry.sidebandDelegate = defaultSidebandDelegate;
    spaces.push_back(entry);
    return spaces.back();
}

AddressTranslationEntry& NerioInstanceMemory::addAddressTranslation(uint64_t inSpaceId, uint64_t outSpaceId,
                                                                    const std::string& description)
{
    AddressTranslationEntry entry;
    entry.inSpaceId = inSpaceId;
    entry.outSpaceId = outSpaceId;
    entry.description = description;
    entry.translateDelegate = defaultTranslateDelegate;
    translations.push_back(entry);
    return translations.back();
}

void NerioInstanceMemory::setDefaultSidebandDelegate(const MemorySidebandDelegate& delegate)
{
    defaultSidebandDelegate = delegate;
    if (delegate.isDefault())
        defaultSidebandDelegate =
            MemorySidebandDelegate::bind<NerioInstanceMemory, &NerioInstanceMemory::builtInSideband>(this);
}

NerioErrorCode NerioInstanceMemory::builtInSideband(const MemorySpaceInfo&, uint64_t, const MemoryAttributes&,
                                                    const std::vector<std::string>&, MemoryAttributes&)
{
    return E_ok;
}

} // namespace r0main
} // namespace nerio
