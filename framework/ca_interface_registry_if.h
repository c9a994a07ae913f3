#pragma once

#include "framework/ca_interface.h"

#include <cstdint>

namespace eslapi {

// A table of named, revisioned interfaces that answers ObtainInterface.
class CAInterfaceRegistryIF : public CAInterface {
public:
    class InterfaceVisitor {
    public:
        virtual ~InterfaceVisitor() = default;
        virtual void visit(const char* ifName, uint32_t ifRev) = 0;
    };

    virtual void RegisterInterface(const char* ifName, uint32_t ifRev, CAInterface* ifPointer) = 0;
    virtual void UnregisterInterface(const char* ifName) = 0;
    virtual void EnumerateInterfaces(InterfaceVisitor* visitor) = 0;
    virtual const char* getRegistryName() = 0;
};

} // namespace eslapi
