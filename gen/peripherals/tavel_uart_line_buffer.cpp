/*
 * Shortens long lines: 255 characters come back whole, 256 as 259 with the dots.
 */
#include "gen/peripherals/tavel_uart_line_buffer.h"

namespace IoT_Velmora_NMS {

std::string TavelUartLineBuffer::cutLine() const
{
    if (text_.size() < kTracedLength)
        return text_;
    return text_.substr(0, kTracedLength) + "...";
}

} // namespace IoT_Velmora_NMS
