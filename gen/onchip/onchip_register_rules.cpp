#include "gen/onchip/onchip_register_rules.h"

#include "framework/register_map.h"

namespace IoT_Velmora_NMS {

const RegisterAccessRule onchipRegisterAccessRule = {bytes1 | bytes2 | bytes4, bytes4, 2, false, nullptr, 0,
                                                     nullptr, 0, NarrowRead::AddressedBytes};

void warnInvalidWriteAddress(KelvorComponent& block, uint32_t offset)
{
    sendRegisterMessage(block, ": Write access error: Invalid address 0x", offset);
}

void writeRegisterOrWarn(KelvorComponent& block, const ke::RegisterMap& map, uint32_t offset, uint32_t value,
                         const ke::RegisterMap* quiet)
{
    if (!map.write(block, offset, value) && (quiet == nullptr || !quiet->write(block, offset, value)))
        warnInvalidWriteAddress(block, offset);
}

} // namespace IoT_Velmora_NMS
