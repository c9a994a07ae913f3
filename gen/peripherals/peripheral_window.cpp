#include "gen/peripherals/peripheral_window.h"

#include "bus/access_buffer.h"

#include <cstring>
#include <limits>

namespace IoT_Velmora_NMS {

namespace {

bool admitted(uint8_t widths, const pv::AccessBuffer* record, uint64_t address)
{
    if (record == nullptr || record->accessSize < 0 || record->accessSize > 3)
        return false;
    const uint32_t bytes = 1u << record->accessSize;
    return (widths & bytes) != 0 && (address & (bytes - 1)) == 0;
}

} // namespace

const PeripheralAccessRule laskoAccessRule = {width1 | width2 | width4, width4, NarrowRead::AddressedBytes};

uint32_t accessBytes(const pv::ReadTransaction& tx) { return tx.record != nullptr ? tx.record->beatBytes() : 0; }
uint32_t accessBytes(const pv::WriteTransaction& tx) { return tx.record != nullptr ? tx.record->beatBytes() : 0; }

bool peripheralReadAdmitted(const PeripheralAccessRule& rule, const pv::ReadTransaction& tx)
{
    return admitted(rule.readWidths, tx.record, tx.address);
}

bool peripheralWriteAdmitted(const PeripheralAccessRule& rule, const pv::WriteTransaction& tx)
{
    return admitted(rule.writeWidths, tx.record, tx.address);
}

pv::Tx_Result returnRegisterValue(const PeripheralAccessRule& rule, pv::ReadTransaction& tx, uint64_t value)
{
    switch (accessBytes(tx)) {
    case 1:
        return rule.narrowRead == NarrowRead::LowBits ? tx.setReturnData8(static_cast<uint8_t>(value))
                                                      : tx.setReturnData32(static_cast<uint32_t>(value));
    case 2:
        return rule.narrowRead == NarrowRead::LowBits ? tx.setReturnData16(static_cast<uint16_t>(value))
                                                      : tx.setReturnData32(static_cast<uint32_t>(value));
    case 4:
        return tx.setReturnData32(static_cast<uint32_t>(value));
    default:
        return tx.setReturnData64(value);
    }
}

uint64_t writtenValue(const pv::WriteTransaction& tx)
{
    uint64_t value = 0;
    const uint32_t bytes = accessBytes(tx) < 8 ? accessBytes(tx) : 8;
    if (tx.record != nullptr && tx.record->data != nullptr)
        std::memcpy(&value, tx.record->data, bytes);
    return value;
}

WindowSizeFilter::WindowSizeFilter()
{
    table_["size"] = eslapi::TUVOParameterInfo_t(0x9000000Eu, "size", eslapi::TUVO_PARAM_INT,
                                                 "Addressable range of device (0 means 2^64)", 0,
                                                 std::numeric_limits<int64_t>::min(),
                                                 std::numeric_limits<int64_t>::max(), 0, "0");
}

ParameterFilter* WindowSizeFilter::make() { return new WindowSizeFilter(); }

} // namespace IoT_Velmora_NMS
