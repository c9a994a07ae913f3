#include "components/network/smsc/smsc_91c111.h"

SMSC_91C111::SMSC_91C111(const std::string& name, ke::SimulationContext* context) : ke::Component(name, context)
{
    clock_.setClock.bind<&SMSC_91C111::setClock>(this);
}

SMSC_91C111::~SMSC_91C111() = default;
