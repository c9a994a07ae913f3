/*
 * Copies in a loop of contiguous runs, asking the slave for a fresh storage pointer at the start
 * of each run.
 */
#include "gen/kit/debug_memory.h"

#include "bus/slave/bus_slave_control.h"

namespace IoT_Velmora_NMS {

uint32_t copyDebugMemory(pv::BusSlaveControl& control, uint64_t size, uint64_t address, uint32_t cellCount,
                         uint64_t* cells, const uint32_t* access, bool write)
{
    if (cells == nullptr || access == nullptr)
        return 0;
    uint64_t remaining = static_cast<uint64_t>(access[0]) * access[1];
    // One byte per cell word: never more words than the caller gave.
    if (remaining > cellCount)
        remaining = cellCount;
    uint64_t position = size == 0 ? address : address % size;
    uint64_t done = 0;
    while (remaining != 0) {
        // Starting the limit at the position makes a call that leaves it untouched count as an
        // empty run.
        uint64_t limit = position;
        uint8_t* writable = nullptr;
        const uint8_t* readable = nullptr;
        if (write)
            readable = writable = control.getWriteStorage(position, &limit);
        else
            readable = control.getReadStorage(position, &limit);
        if (readable == nullptr || limit <= position)
            break;
        uint64_t run = limit - position;
        if (run > remaining)
            run = remaining;
        for (uint64_t i = 0; i < run; ++i) {
            if (write)
                writable[i] = static_cast<uint8_t>(cells[done + i]);
            else
                cells[done + i] = readable[i];
        }
        done += run;
        remaining -= run;
        position += run;
        // Wraps to the start: with size 0x1000, 32 bytes from address 0x1FF0 begin at 0xFF0, take
        // 16 bytes there and go on at 0.
        if (size != 0)
            position %= size;
    }
    return 0;
}

} // namespace IoT_Velmora_NMS
