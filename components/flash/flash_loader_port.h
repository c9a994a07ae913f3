#pragma once
// The port through which the flash loader asks a flash device to fill its
// array from the open image ("loadFlashFile") or to hand its array to it
// ("saveFlashFile"); the device implements both and answers the bytes moved.

#include "components/board/flash_loader.h"
#include "framework/port.h"
#include "framework/slave_connector.h"

#include <cstdint>

class FlashLoaderPort : public ke::Port {
public:
    FlashLoaderPort()
    {
        addBehaviour("loadFlashFile", loadFlashFile);
        addBehaviour("saveFlashFile", saveFlashFile);
    }
    ke::SlaveConnector<uint32_t (*)(FlashLoader*)> loadFlashFile;
    ke::SlaveConnector<uint32_t (*)(FlashLoader*)> saveFlashFile;
};
