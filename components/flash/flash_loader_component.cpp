/*
 * Publishes the flash device ports as master ports under fixed names, index 2 being
 * "flash_device2", and ignores the parameter map.
 */
#include "components/flash/flash_loader_component.h"

FlashLoaderComponent::FlashLoaderComponent(const std::string& name, ke::SimulationContext* context,
                                           const ke::Params&)
    : ke::Component(name, context)
{
    // Needs one name per device: raising deviceCount alone would leave null entries.
    static const char* const names[deviceCount] = {"flash_device0", "flash_device1", "flash_device2",
                                                   "flash_device3"};
    for (uint32_t i = 0; i < deviceCount; ++i)
        publishMasterPort(names[i], &flashDevices_[i]);
}

FlashLoaderComponent::~FlashLoaderComponent() = default;
