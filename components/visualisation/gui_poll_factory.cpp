/*
 * Makes GUIPoll components and publishes their description: one static description serves all
 * factories, and the private constructor, reached through create, publishes it into the new
 * object.
 */
#include "components/visualisation/gui_poll_factory.h"

#include <new>

#include "components/visualisation/gui_poll.h"
#include "framework/debug/product_version.h"
#include "framework/static_description.h"

namespace {

constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// The 50 matches the default of GUIPoll's delayMs_, and 4294967295 is the largest value its 32
// bits hold; change them together.
const eslapi::TUVOParameterInfo_t parameters[] = {
    // has_gui is set by the composition directly and has no description.
    {1, "delay_ms", Int, "GUI update period in ms", 0, 0, 4294967295LL, 50, ""},
};

const ke::StaticDescription described(
    {"GUIPoll", ke::productVersionText(), "Kelvor component that encapsulates GUI polling support.", "Target"},
    parameters);

} // namespace

const ke::StaticDescription& GUIPollFactory::description() { return described; }

GUIPollFactory::GUIPollFactory() { described.publish(*this); }

ke::ComponentFactory* GUIPollFactory::create() { return new GUIPollFactory(); }

ke::ComponentBase* GUIPollFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                               const ke::Params& params)
{
    // Only a failed allocation turns into null; other exceptions from the GUIPoll constructor
    // reach the caller.
    try {
        return new GUIPoll(name, context, params);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
