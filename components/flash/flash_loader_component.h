#pragma once
// The flash loader, so far its parameters and its ports "flash_device0" to
// "flash_device3", through which it asks a flash device to load or save an
// image ("loadFlashFile", "saveFlashFile"). It loads nothing yet: reading
// and writing the image files comes with the loader itself.

#include "components/board/flash_loader.h"
#include "framework/component.h"
#include "framework/slave_connector.h"
#include "framework/port.h"

#include <cstdint>
#include <string>

namespace ke {
class Params;
}

class FlashLoaderComponent : public ke::Component {
public:
    class FlashDevicePort : public ke::Port {
    public:
        FlashDevicePort()
        {
            addBehaviour("loadFlashFile", loadFlashFile);
            addBehaviour("saveFlashFile", saveFlashFile);
        }
        ke::SlaveConnector<uint32_t (*)(FlashLoader*)> loadFlashFile;
        ke::SlaveConnector<uint32_t (*)(FlashLoader*)> saveFlashFile;
    };

    FlashLoaderComponent(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~FlashLoaderComponent() override;

    static constexpr uint32_t deviceCount = 4;

    FlashDevicePort& getFlashDevicePort(uint32_t index = 0) { return flashDevices_[index]; }

private:
    FlashDevicePort flashDevices_[deviceCount];
};
