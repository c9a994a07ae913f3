#pragma once
// Typed lookups: an interface class names itself and its revision as class
// constants (IFNAME, IFREVISION) and is asked for by them, without an
// actual-revision output.

#include "framework/ca_interface.h"

namespace ke {

template <class Interface>
Interface* obtainTypedInterface(eslapi::CAInterface* from)
{
    if (from == nullptr)
        return nullptr;
    return static_cast<Interface*>(from->ObtainInterface(Interface::IFNAME, Interface::IFREVISION, nullptr));
}

} // namespace ke
