#include "nerio/instance/nerio_instance_add_ons.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"
#include "nerio/addons/register_event_source.h"

namespace nerio {
namespace r0main {

NerioInstanceAddOns::NerioInstanceAddOns(NerioInstance& instance) : instance(instance) { createEvent(); }

NerioInstanceAddOns::~NerioInstanceAddOns()
{
    registerEventEmitters.clear();
    updateEvents.clear();
    readEvents.clear();
    // Reverse slot order.
    breakpoint.reset();
    event.reset();
    resource.reset();
}

NerioInstanceEvent& NerioInstanceAddOns::createEvent()
{
    if (!event) {
        event.reset(new NerioInstanceEvent(&instance));
        instance.setEventAddOn(event.get());
    }
    return *event;
}

NerioInstanceResource& NerioInstanceAddOns::getResource()
{
    if (!resource)
        resource.reset(new NerioInstanceResource(&instance));
    return *resource;
}

NerioInstanceBreakpoint& NerioInstanceAddOns::getBreakpoint()
{
    if (!breakpoint) {
        std::unique_ptr<NerioInstanceBreakpoint> created(new NerioInstanceBreakpoint(&instance));
        created->setEventHandler(&getEvent());
        created->setDelegate1(
            BreakpointSetDelegate::bind<NerioInstanceAddOns, &NerioInstanceAddOns::handleBreakpointSet>(this));
        created->setDelegate2(
            BreakpointDeleteDelegate::bind<NerioInstanceAddOns, &NerioInstanceAddOns::handleBreakpointDelete>(this));
        breakpoint = std::move(created);
    }
    return *breakpoint;
}

} // namespace r0main
} // namespace nerio
