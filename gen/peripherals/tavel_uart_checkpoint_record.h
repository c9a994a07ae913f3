#pragma once
// The UART's checkpoint object, registered as "CheckpointInterface0" with
// its debug adaptor at init: saving and restoring run the UART's one
// serialization over the stream "root".

#include "framework/checkpoint/base_checkpoint.h"

namespace IoT_Velmora_NMS {

class Component__Tavel_Uart;

class TavelUartCheckpointRecord : public cp::BaseCheckpoint {
public:
    static constexpr const char* kInterfaceName = "CheckpointInterface0";

    // `owner` is the UART's debug adaptor as "eslapi.CAInterface".
    TavelUartCheckpointRecord(Component__Tavel_Uart& uart, eslapi::CAInterface* owner);

protected:
    void checkpoint(cp::StreamProvider* streams, int mode) override;

private:
    Component__Tavel_Uart& uart_;
};

} // namespace IoT_Velmora_NMS
