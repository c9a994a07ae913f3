#include "gen/enclave/ravik_se_ctrl_register_block.h"

#include "bus/register_write_adapters.h"
#include "framework/register_map.h"
#include "gen/registers/register_window.h"

namespace IoT_Velmora_NMS {

namespace {

typedef RavikSeCtrlRegisterBlock Block;

// Reads of 1, 2 or 4 bytes aligned to their size get the addressed bytes of
// the word; writes only as aligned words; anything else aborts, silently.
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                       NarrowRead::AddressedBytes};

} // namespace

RavikSeCtrlRegisterBlock::RavikSeCtrlRegisterBlock(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params, const PropertyEntry* properties,
                                                   const ke::DebugTable* debugTable, const ke::RegisterMap& registers)
    : KelvorComponent(name, context, params, properties, debugTable), registers_(registers)
{
}

RavikSeCtrlRegisterBlock::~RavikSeCtrlRegisterBlock() = default;

void RavikSeCtrlRegisterBlock::attachDevice(PVDevice_03& device)
{
    device.read.bind<&Block::read>(this);
    device.write.bind<&Block::write>(this);
    device.debugRead.bind<&Block::read>(this);
    device.debugWrite.bind<&Block::write>(this);
}

pv::Tx_Result RavikSeCtrlRegisterBlock::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, diagnostics, refusal))
        return refusal;
    return returnRegisterRead(accessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result RavikSeCtrlRegisterBlock::write(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(accessRule, tx, refusal))
        return refusal;
    return pv::writeRegisterWord(tx, *this);
}

uint32_t RavikSeCtrlRegisterBlock::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    if (!registers_.read(*this, offset, value))
        sendRegisterMessage(*this, ": Read access error: Invalid address 0x", offset);
    return value;
}

void RavikSeCtrlRegisterBlock::registerWrite(uint32_t offset, uint32_t value)
{
    if (!registers_.write(*this, offset, value))
        sendRegisterMessage(*this, ": Write access error: Invalid address 0x", offset);
}

void RavikSeCtrlRegisterBlock::reportInvalidWrite(const ke::RegisterRow& row, uint32_t)
{
    sendRegisterMessage(*this, ": Write access error: Invalid address 0x", row.offset);
}

} // namespace IoT_Velmora_NMS
