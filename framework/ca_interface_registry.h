#pragma once

#include "framework/ca_interface_registry_if.h"

#include <cstdint>
#include <map>
#include <string>

namespace eslapi {

// Name-ordered registry of interfaces. It owns neither the interfaces nor the
// hint text. It takes no lock: entries are registered while the owner is
// constructed and looked up afterwards.
class CAInterfaceRegistry : public CAInterfaceRegistryIF {
public:
    static const char* IFNAME() { return "eslapi.CAInterfaceRegistry"; }
    static uint32_t IFREVISION() { return 0; }

    // Registers itself as "eslapi.CAInterface" (revision 0) and, when
    // `registerAsRegistry` is set, also as "eslapi.CAInterfaceRegistry".
    CAInterfaceRegistry(const std::string& registryName, bool registerAsRegistry);
    ~CAInterfaceRegistry() override;

    CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    void RegisterInterface(const char* ifName, uint32_t ifRev, CAInterface* ifPointer) override;
    void UnregisterInterface(const char* ifName) override;
    void EnumerateInterfaces(InterfaceVisitor* visitor) override;
    const char* getRegistryName() override;

    // From now on a lookup that fails on the revision alone prints an error
    // naming both revisions, followed by `hint` (kept by pointer, not copied).
    virtual void setRevisionErrorHint(const char* hint);

private:
    struct Entry {
        std::string name;
        uint32_t revision;
        CAInterface* pointer;
    };

    std::map<std::string, Entry> entries_;
    std::string registryName_;
    bool revisionError_ = false;
    const char* hint_ = nullptr;
};

} // namespace eslapi
