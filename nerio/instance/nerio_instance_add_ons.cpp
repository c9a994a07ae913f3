#include "nerio/instance/nerio_instance_add_ons.h"

#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"

namespace nerio {
namespace r0main {

NerioInstanceAddOns::NerioInstanceAddOns(NerioInstance& instance) : instance(instance) { createEvent(); }

NerioInstanceAddOns::~NerioInstanceAddOns()
{
    // Reverse slot order; the event add-on holds the first slot.
    event.reset();
}

NerioInstanceEvent& NerioInstanceAddOns::createEvent()
{
    if (!event) {
        event.reset(new NerioInstanceEvent(&instance));
        instance.setEventAddOn(event.get());
    }
    return *event;
}

} // namespace r0main
} // namespace nerio
