#include "framework/ca_interface_registry.h"

#include <cstdio>

namespace eslapi {

CAInterfaceRegistry::CAInterfaceRegistry(const std::string& registryName, bool registerAsRegistry)
    : registryName_(registryName)
{
    RegisterInterface("eslapi.CAInterface", 0, this);
    if (registerAsRegistry)
        RegisterInterface(IFNAME(), IFREVISION(), this);
}

CAInterfaceRegistry::~CAInterfaceRegistry() = default;

CAInterface* CAInterfaceRegistry::ObtainInterface(const char* ifName, uint32_t minRev,
                                                  uint32_t* actualRev)
{
    if (ifName == nullptr || *ifName == '\0')
        return nullptr;
    auto it = entries_.find(ifName);
    if (it == entries_.end())
        return nullptr;
    const Entry& e = it->second;
    if (e.revision >= minRev) {
        if (actualRev != nullptr)
            *actualRev = e.revision;
        return e.pointer;
    }
    if (revisionError_) {
        std::fprintf(stderr,
                     "Error: Newer revision '%u' of interface '%s' requested than available (%u).\n"
                     "       %s",
                     static_cast<unsigned>(minRev), ifName, static_cast<unsigned>(e.revision),
                     hint_ != nullptr ? hint_ : "");
    }
    return nullptr;
}

void CAInterfaceRegistry::RegisterInterface(const char* ifName, uint32_t ifRev,
                                            CAInterface* ifPointer)
{
    if (ifPointer == nullptr || ifName == nullptr || *ifName == '\0')
        return;
    auto it = entries_.find(ifName);
    if (it == entries_.end()) {
        entries_.emplace(ifName, Entry{ifName, ifRev, ifPointer});
        return;
    }
    // An older revision never displaces a newer one.
    if (ifRev >= it->second.revision) {
        it->second.revision = ifRev;
        it->second.pointer = ifPointer;
    }
}

void CAInterfaceRegistry::UnregisterInterface(const char* ifName)
{
    if (ifName == nullptr || *ifName == '\0')
        return;
    entries_.erase(ifName);
}

void CAInterfaceRegistry::EnumerateInterfaces(InterfaceVisitor* visitor)
{
    if (visitor == nullptr)
        return;
    for (const auto& kv : entries_)
        visitor->visit(kv.second.name.c_str(), kv.second.revision);
}

const char* CAInterfaceRegistry::getRegistryName()
{
    return registryName_.c_str();
}

void CAInterfaceRegistry::setRevisionErrorHint(const char* hint)
{
    revisionError_ = true;
    hint_ = hint;
}

} // namespace eslapi
