#include "framework/debug/breakpoint.h"

#include "framework/debug/tuvo_base.h"

#include <cstring>

namespace ke {

namespace {

uint64_t littleEndian(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

uint64_t Breakpoint::GetCurrentValue(TUVOBase& owner) const
{
    if (request.type == eslapi::TUVO_BPT_MEMORY) {
        uint8_t buffer[64] = {};
        uint32_t done = 0;
        if (owner.TUVOMemRead(request.address, 1, valueSize, buffer, &done, 0) != eslapi::TUVO_STATUS_OK) {
            owner.reportError("Breakpoint::GetCurrentValue: Could not read memory value");
            return 0;
        }
        return littleEndian(buffer);
    }
    if (request.type == eslapi::TUVO_BPT_REGISTER) {
        eslapi::TUVORegisterValue_t entry;
        std::memset(&entry, 0, sizeof entry);
        entry.regNumber = request.registerNumber;
        uint32_t done = 0;
        if (owner.TUVORegRead(1, &entry, &done, 0) != eslapi::TUVO_STATUS_OK) {
            owner.reportError("Breakpoint::GetCurrentValue: Could not read register value");
            return 0;
        }
        return littleEndian(entry.bytes);
    }
    return 0;
}

} // namespace ke
