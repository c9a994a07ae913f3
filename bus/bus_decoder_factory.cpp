/*
 * Makes BusDecoder components from a name alone, ignoring the simulation context and parameters,
 * and returns them as raw pointers.
 */
#include "bus/bus_decoder_factory.h"

#include "bus/bus_decoder.h"

namespace pv {

ke::ComponentFactory* BusDecoderFactory::create() { return new BusDecoderFactory(); }

ke::ComponentBase* BusDecoderFactory::instantiate(const std::string& name, ke::SimulationContext*, const ke::Params&)
{
    return new BusDecoder(name);
}

} // namespace pv
