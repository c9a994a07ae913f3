#pragma once
// The UART's character timing as arithmetic: the baud divisors a clock and
// a baud rate give, the clock divider's ratio they program, the bit times
// of one character and the FIFO trigger levels.

#include <array>
#include <cstdint>

namespace IoT_Velmora_NMS {

struct TavelUartDivisors {
    uint16_t ibrd = 0;
    uint8_t fbrd = 0;
};

// ibrd = clock / (16 baud), fbrd the remainder in 1/64 rounded to nearest.
// False (divisors left 0) when baud is 0 or 16 baud does not fit 32 bits.
bool computeTavelUartDivisors(uint32_t clockRate, uint32_t baudRate, TavelUartDivisors& divisors);

// The divider runs at input * 64 / divisor, one tick per bit time; only the
// low six bits of fbrd are the fraction.
constexpr uint32_t kTavelUartDividerMultiplier = 64;
constexpr uint32_t tavelUartDividerDivisor(uint16_t ibrd, uint8_t fbrd)
{
    return ((static_cast<uint32_t>(ibrd) << 6) + (fbrd & 0x3Fu)) << 4;
}

// Start bit, data bits and stop bits; parity is not counted.
constexpr uint32_t tavelUartCharacterBits(uint8_t wordLength, uint8_t stopBits)
{
    return static_cast<uint32_t>(wordLength) + stopBits + 1;
}

// Trigger level per level-select code: d/8, d/4, d/2, 3d/4, then 7d/8.
std::array<uint32_t, 8> tavelUartTriggerLevels(uint32_t depth);

} // namespace IoT_Velmora_NMS
