/*
 * Derives baud divisors and FIFO trigger levels in integer arithmetic.
 */
#include "gen/peripherals/tavel_uart_timing.h"

namespace IoT_Velmora_NMS {

bool computeTavelUartDivisors(uint32_t clockRate, uint32_t baudRate, TavelUartDivisors& divisors)
{
    divisors = TavelUartDivisors();
    const uint64_t sixteenBaud = 16ull * baudRate;
    if (baudRate == 0 || sixteenBaud > 0xFFFFFFFFull)
        return false;
    divisors.ibrd = static_cast<uint16_t>(clockRate / sixteenBaud);
    // 64-bit product: eight times a remainder near 2^32 would wrap.
    const uint64_t x = ((clockRate % sixteenBaud) * 8) / baudRate;
    // x counts steps of 1/128, so adding its low bit rounds to 1/64: clock 24000000 and baud 38400
    // give ibrd 39, x 8 and fbrd 4.
    divisors.fbrd = static_cast<uint8_t>((x >> 1) + (x & 1));
    return true;
}

std::array<uint32_t, 8> tavelUartTriggerLevels(uint32_t depth)
{
    // Depth 16 gives 2, 4, 8, 12 and then 14 four times.
    const uint32_t sevenEighths = 7 * depth / 8;
    return {{depth / 8, depth / 4, depth / 2, 3 * depth / 4, sevenEighths, sevenEighths, sevenEighths,
             sevenEighths}};
}

} // namespace IoT_Velmora_NMS
