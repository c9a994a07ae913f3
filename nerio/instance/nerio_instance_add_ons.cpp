#include "nerio/instance/nerio_instance_add_ons.h"

#include "nerio/addons/nerio_instance_breakpoint.h"
#include "nerio/addons/nerio_instance_checkpoint.h"
#include "nerio/addons/nerio_instance_debuggable_state.h"
#include "nerio/addons/nerio_instance_disassembler.h"
#include "nerio/addons/nerio_instance_image.h"
#include "nerio/addons/nerio_instance_image_callback.h"
#include "nerio/addons/nerio_instance_memory.h"
#include "nerio/addons/nerio_instance_per_instance_execution.h"
#include "nerio/addons/nerio_instance_resource.h"
#include "nerio/addons/nerio_instance_semihosting.h"
#include "nerio/addons/nerio_instance_step.h"
#include "nerio/addons/nerio_instance_table.h"
#include "nerio/addons/register_event_source.h"
#include "nerio/events/nerio_instance_event.h"
#include "nerio/instance/nerio_instance.h"

namespace nerio {
namespace r0main {

NerioInstanceAddOns::NerioInstanceAddOns(NerioInstance& instance)
    : instance(instance), resource(*this, &NerioInstanceAddOns::createResource),
      event(*this, &NerioInstanceAddOns::createEvent), breakpoint(*this, &NerioInstanceAddOns::createBreakpoint),
      memory(*this, &NerioInstanceAddOns::createMemory), image(*this, &NerioInstanceAddOns::createImage),
      imageCallback(*this, &NerioInstanceAddOns::createImageCallback), step(*this, &NerioInstanceAddOns::createStep),
      perInstanceExecution(*this, &NerioInstanceAddOns::createPerInstanceExecution),
      table(*this, &NerioInstanceAddOns::createTable),
      disassembler(*this, &NerioInstanceAddOns::createDisassembler),
      debuggableState(*this, &NerioInstanceAddOns::createDebuggableState),
      semihosting(*this, &NerioInstanceAddOns::createSemihosting),
      checkpoint(*this, &NerioInstanceAddOns::createCheckpoint)
{
    event.store(NerioInstanceAddOns::createEvent());
    instance.setEventAddOn(event.peek());
}

NerioInstanceAddOns::~NerioInstanceAddOns()
{
    registerEventEmitters.clear();
    RegisterEventList().swap(updateEvents);
    RegisterEventList().swap(readEvents);
    // Reverse slot order: the breakpoint and semihosting add-ons go before
    // the event add-on they hold.
    checkpoint.destroy();
    semihosting.destroy();
    debuggableState.destroy();
    disassembler.destroy();
    table.destroy();
    perInstanceExecution.destroy();
    step.destroy();
    imageCallback.destroy();
    image.destroy();
    memory.destroy();
    breakpoint.destroy();
    if (instance.getEventAddOn() == event.peek())
        instance.setEventAddOn(nullptr);
    event.destroy();
    resource.destroy();
}

NerioInstanceResource& NerioInstanceAddOns::getResource()
{
    return resource.get();
}

NerioInstanceEvent& NerioInstanceAddOns::getEvent()
{
    return event.get();
}

NerioInstanceBreakpoint& NerioInstanceAddOns::getBreakpoint()
{
    return breakpoint.get();
}

NerioInstanceMemory& NerioInstanceAddOns::getMemory()
{
    return memory.get();
}

NerioInstanceImage& NerioInstanceAddOns::getImage()
{
    return image.get();
}

NerioInstanceImage_Callback& NerioInstanceAddOns::getImageCallback()
{
    return imageCallback.get();
}

NerioInstanceStep& NerioInstanceAddOns::getStep()
{
    return step.get();
}

NerioInstancePerInstanceExecution& NerioInstanceAddOns::getPerInstanceExecution()
{
    return perInstanceExecution.get();
}

NerioInstanceTable& NerioInstanceAddOns::getTable()
{
    return table.get();
}

NerioInstanceDisassembler& NerioInstanceAddOns::getDisassembler()
{
    return disassembler.get();
}

NerioInstanceDebuggableState& NerioInstanceAddOns::getDebuggableState()
{
    return debuggableState.get();
}

NerioInstanceSemihosting& NerioInstanceAddOns::getSemihosting()
{
    return semihosting.get();
}

NerioInstanceCheckpoint& NerioInstanceAddOns::getCheckpoint()
{
    return checkpoint.get();
}

bool NerioInstanceAddOns::isCreated(Slot slot) const
{
    switch (slot) {
    case Slot::Resource:
        return resource.peek() != nullptr;
    case Slot::Event:
        return event.peek() != nullptr;
    case Slot::Breakpoint:
        return breakpoint.peek() != nullptr;
    case Slot::Memory:
        return memory.peek() != nullptr;
    case Slot::Image:
        return image.peek() != nullptr;
    case Slot::ImageCallback:
        return imageCallback.peek() != nullptr;
    case Slot::Step:
        return step.peek() != nullptr;
    case Slot::PerInstanceExecution:
        return perInstanceExecution.peek() != nullptr;
    case Slot::Table:
        return table.peek() != nullptr;
    case Slot::Disassembler:
        return disassembler.peek() != nullptr;
    case Slot::DebuggableState:
        return debuggableState.peek() != nullptr;
    case Slot::Semihosting:
        return semihosting.peek() != nullptr;
    case Slot::Checkpoint:
        return checkpoint.peek() != nullptr;
    }
    return false;
}

NerioInstanceResource* NerioInstanceAddOns::createResource()
{
    return new NerioInstanceResource(&instance);
}

NerioInstanceEvent* NerioInstanceAddOns::createEvent()
{
    return new NerioInstanceEvent(&instance);
}

NerioInstanceBreakpoint* NerioInstanceAddOns::createBreakpoint()
{
    std::unique_ptr<NerioInstanceBreakpoint> created(new NerioInstanceBreakpoint(&instance));
    created->setEventHandler(&getEvent());
    created->setDelegate1(NerioInstanceBreakpoint::SetDelegate::bind<NerioInstanceAddOns,
                                                                     &NerioInstanceAddOns::handleBreakpointSet>(this));
    created->setDelegate2(
        NerioInstanceBreakpoint::DeleteDelegate::bind<NerioInstanceAddOns, &NerioInstanceAddOns::handleBreakpointDelete>(
            this));
    return created.release();
}

NerioInstanceMemory* NerioInstanceAddOns::createMemory()
{
    return new NerioInstanceMemory(&instance);
}

NerioInstanceImage* NerioInstanceAddOns::createImage()
{
    return new NerioInstanceImage(&instance);
}

NerioInstanceImage_Callback* NerioInstanceAddOns::createImageCallback()
{
    return new NerioInstanceImage_Callback(&instance);
}

NerioInstanceStep* NerioInstanceAddOns::createStep()
{
    return new NerioInstanceStep(&instance);
}

NerioInstancePerInstanceExecution* NerioInstanceAddOns::createPerInstanceExecution()
{
    return new NerioInstancePerInstanceExecution(&instance);
}

NerioInstanceTable* NerioInstanceAddOns::createTable()
{
    return new NerioInstanceTable(&instance);
}

NerioInstanceDisassembler* NerioInstanceAddOns::createDisassembler()
{
    return new NerioInstanceDisassembler(&instance);
}

NerioInstanceDebuggableState* NerioInstanceAddOns::createDebuggableState()
{
    return new NerioInstanceDebuggableState(&instance);
}

NerioInstanceSemihosting* NerioInstanceAddOns::createSemihosting()
{
    return new NerioInstanceSemihosting(&instance, &getEvent());
}

NerioInstanceCheckpoint* NerioInstanceAddOns::createCheckpoint()
{
    return new NerioInstanceCheckpoint(&instance);
}

} // namespace r0main
} // namespace nerio
