/*
 * Describes the flash loader with its two file name parameters and makes it. The description is
 * built once from the static table and published into each factory as it is constructed.
 * instantiate hands the parameter map unread to a new FlashLoaderImpl, so any checking of values
 * is left to that class.
 */
#include "components/flash/flash_loader_component_factory.h"

#include "components/flash/flash_loader_impl.h"

#include "framework/static_description.h"

namespace {

constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;

// Both defaults are "(none)", so a loader whose parameters are left alone neither loads nor saves
// a file. The leading numbers, 0 and 1, follow the order of the table.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {0, "fname", Text,
     "Filename (Default '(none)' means: Do not load any file. An empty string will cause a warning.)", 0, 0, 0, 0,
     "(none)"},
    {1, "fnameWrite", Text,
     "FilenameWrite (Default '(none)' means: Do not save any file. An empty string will cause a warning.)", 0, 0, 0,
     0, "(none)"},
};

const ke::StaticDescription described(
    {"FlashLoader", "unreleased", "A device that can preload a gzipped image into flash at startup", "Other"},
    parameters);

} // namespace

const ke::StaticDescription& FlashLoaderComponentFactory::description() { return described; }

FlashLoaderComponentFactory::FlashLoaderComponentFactory() { described.publish(*this); }

ke::ComponentFactory* FlashLoaderComponentFactory::create() { return new FlashLoaderComponentFactory(); }

ke::ComponentBase* FlashLoaderComponentFactory::instantiate(const std::string& name, ke::SimulationContext* context,
                                    const ke::Params& params)
{
    return new FlashLoaderImpl(name, context, params);
}
