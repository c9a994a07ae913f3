/*
 * Makes the interrupt router available to the simulation framework under a fixed description and
 * parameter list. The static description is built from the parameter table, and the factory's
 * constructor publishes it on the new factory. instantiate then receives the parameter values and
 * passes them on unread to the router, which interprets them. The names in the table therefore
 * have to match the strings the router's constructor looks up.
 */
#include "components/security/interrupt_router/interrupt_router_factory.h"

#include "components/security/interrupt_router/interrupt_router.h"
#include "framework/static_description.h"

namespace {

// Short names for the two parameter types, which keep the table rows readable.
constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// The two lists hold one value per shared interrupt (32).
const eslapi::TUVOParameterInfo_t parameters[] = {
    {1, "rw_access", Int,
     "Stream ID of master with Read Write access",
     0, 0, 32, 0, ""},
    {2, "ro_access", Int,
     "Stream ID of master",
     0, 0, 32, 0, ""},
    {3, "num_shd_int", Int,
     "Number of shared interrupts supported",
     0, 0, 65536, 1, ""},
    {4, "num_ici", Int,
     "Number of Interrupt Controllers Interrupt interface",
     0, 2, 16, 3, ""},
    {5, "ici_dst", Text,
     "Interrupt Controller Destination \n"
     "                         \n"
     "\t The values range from 0 to (2^16 -1). \n"
     "                         \n"
     "\t The bit representation of these values indicate the ICIs \n"
     "                         \n"
     "\t possible for each indexed shared interrupt to be routed to",
     0, 0, 0, 0, "3,3,3,7,7,7,7,7,7,6,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {6, "ici_en", Text,
     "Interrupt Controller Enable \n"
     "                         \n"
     "\t The values range from 0 to (2^16 -1). \n"
     "                         \n"
     "\t The bit representation of these values indicate the ICIs \n"
     "                         \n"
     "\t to which each indexed shared interrupt are routed to",
     0, 0, 0, 0, "1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {7, "lde_lvl", Int,
     "Lockdown Extension Level \n"
     "                         \n"
     "\t0x0 - LDE.0 is implemented.                         \n"
     "\t0x1 - LDE.1 is implemented.                         \n"
     "\t0x2 - LDE.2 is implemented.                         \n"
     "\tAll other values are Reserved.",
     0, 0, 2, 2, ""},
    {8, "diagnostics", Int,
     "Diagnostics to indicate debug level",
     0, 0, 4, 0, ""},
};

// Has to follow the table it is built from. It is a single static object, so every factory
// publishes the same description.
const ke::StaticDescription described({"Interrupt_Router", "2.0.34", "Interrupt_Router Controller IP", "SystemIP"},
                                      parameters);

} // namespace

// Returns a reference to the static object, so it can be called without a factory and the caller
// must not delete it.
const ke::StaticDescription& Interrupt_Router_Factory::description() { return described; }

Interrupt_Router_Factory::Interrupt_Router_Factory() { described.publish(*this); }

// Gives a new factory on each call, allocated with new and not tracked here.
ke::ComponentFactory* Interrupt_Router_Factory::create() { return new Interrupt_Router_Factory(); }

// The table lets num_shd_int go up to 65536, and the router's constructor cuts it to 428 with a
// warning, so that limit is kept there and not here.
ke::ComponentBase* Interrupt_Router_Factory::instantiate(const std::string& name, ke::SimulationContext* context,
                                                         const ke::Params& params)
{
    return new Interrupt_Router_NS::Interrupt_Router(name, context, params);
}
