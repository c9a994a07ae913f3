#include "components/flash/flash_loader_component.h"

FlashLoaderComponent::FlashLoaderComponent(const std::string& name, ke::SimulationContext* context,
                                           const ke::Params&)
    : ke::Component(name, context)
{
    publishMasterPort("flash_device0", &flashDevice0_);
}

FlashLoaderComponent::~FlashLoaderComponent() = default;
