#include "gen/peripherals/tavel_uart_checkpoint_record.h"

#include "gen/peripherals/component_tavel_uart.h"

namespace IoT_Velmora_NMS {

TavelUartCheckpointRecord::TavelUartCheckpointRecord(Component__Tavel_Uart& uart, eslapi::CAInterface* owner)
    : cp::BaseCheckpoint(owner), uart_(uart)
{
}

void TavelUartCheckpointRecord::checkpoint(cp::StreamProvider*, int)
{
    if (cp::SerializationInterface* root = openStream("root"))
        uart_.serialize("root", root);
}

} // namespace IoT_Velmora_NMS
