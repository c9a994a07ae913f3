#include "gen/registers/register_window.h"

#include "bus/access_buffer.h"
#include "bus/bus_decoder_factory.h"
#include "bus/slave/bus_slave_factory.h"
#include "bus/transaction_attributes.h"
#include "framework/node.h"

#include <cstdio>
#include <iostream>
#include <limits>

namespace IoT_Velmora_NMS {

namespace {

uint32_t bytesOf(const pv::AccessBuffer* record) { return record != nullptr ? record->beatBytes() : 0; }

bool served(uint8_t widths, uint32_t bytes)
{
    for (uint32_t n = 0; n < 8; ++n)
        if ((widths & (1u << n)) != 0 && bytes == (1u << n))
            return true;
    return false;
}

void sendLevelled(KelvorComponent& block, const char* text, uint32_t level, uint32_t diagnostics)
{
    if (text != nullptr && diagnostics >= level)
        block.message(ke::getRelativeHierarchicalName(block) + text, KelvorComponent::Warning);
}

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

} // namespace

uint32_t accessBytes(const pv::ReadTransaction& tx) { return bytesOf(tx.record); }
uint32_t accessBytes(const pv::WriteTransaction& tx) { return bytesOf(tx.record); }

bool admitRead(const RegisterAccessRule& rule, const pv::ReadTransaction& tx, KelvorComponent& block,
               uint32_t diagnostics, pv::Tx_Result& refusal)
{
    const uint32_t bytes = accessBytes(tx);
    refusal = pv::Tx_Result(rule.refusedStatus);
    if (bytes == 0 || tx.address % bytes != 0) {
        sendLevelled(block, rule.unalignedReadText, rule.unalignedReadLevel, diagnostics);
        return false;
    }
    if (!served(rule.readWidths, bytes)) {
        sendLevelled(block, rule.unsupportedReadText, rule.unsupportedReadLevel, diagnostics);
        return false;
    }
    return true;
}

bool admitWrite(const RegisterAccessRule& rule, const pv::WriteTransaction& tx, pv::Tx_Result& refusal)
{
    if (rule.writesIgnored) {
        refusal = pv::Tx_Result(1);
        return false;
    }
    const uint32_t bytes = accessBytes(tx);
    refusal = pv::Tx_Result(rule.refusedStatus);
    return bytes != 0 && tx.address % bytes == 0 && served(rule.writeWidths, bytes);
}

pv::Tx_Result returnReadData(pv::ReadTransaction& tx, uint64_t value)
{
    switch (accessBytes(tx)) {
    case 1:
        return tx.setReturnData8(static_cast<uint8_t>(value));
    case 2:
        return tx.setReturnData16(static_cast<uint16_t>(value));
    case 4:
        return tx.setReturnData32(static_cast<uint32_t>(value));
    default:
        return tx.setReturnData64(value);
    }
}

pv::Tx_Result returnRegisterRead(const RegisterAccessRule& rule, pv::ReadTransaction& tx, uint64_t value)
{
    if (rule.narrowRead == NarrowRead::AddressedBytes && accessBytes(tx) < 4)
        return tx.setReturnData32(static_cast<uint32_t>(value));
    return returnReadData(tx, value);
}

uint64_t writtenDoubleWord(const pv::WriteTransaction& tx)
{
    const pv::AccessBuffer* record = tx.record;
    const uint32_t bytes = bytesOf(record) < 8 ? bytesOf(record) : 8;
    uint64_t value = 0;
    for (uint32_t i = 0; record != nullptr && record->data != nullptr && i < bytes; ++i)
        value |= uint64_t(record->data[i]) << (8 * i);
    return value;
}

uint32_t writtenWord(const pv::WriteTransaction& tx)
{
    const pv::AccessBuffer* record = tx.record;
    const uint32_t bytes = bytesOf(record) < 4 ? bytesOf(record) : 4;
    uint32_t value = 0;
    for (uint32_t i = 0; record != nullptr && record->data != nullptr && i < bytes; ++i)
        value |= uint32_t(record->data[i]) << (8 * i);
    return value;
}

uint16_t writingMasterId(const pv::WriteTransaction& tx)
{
    return tx.attributes != nullptr ? static_cast<uint16_t>(tx.attributes->identifier) : uint16_t(0xFFFF);
}

void sendRegisterMessage(KelvorComponent& block, const char* text, uint32_t offset, int severity)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", offset);
    block.message(ke::getRelativeHierarchicalName(block) + text + hex + "\n", severity);
}

void sendRegisterMessage(KelvorComponent& block, const char* text, int severity)
{
    block.message(ke::getRelativeHierarchicalName(block) + text + "\n", severity);
}

const char* signalStateName(uint32_t state) { return state == 0 ? "Set" : "Clear"; }

void printBehaviourLine(KelvorComponent& block, const std::string& text)
{
    std::cout << ke::getRelativeHierarchicalName(block) << "::" << text << std::endl;
}

const ke::FilterRow registerWindowSizeFilter[] = {
    {"size", 0x9000000E, eslapi::TUVO_PARAM_INT, "Addressable range of device (0 means 2^64)",
     std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0, "0", false},
    {nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, false},
};

const ke::ChildEntry registerWindowChildren[] = {
    {"busdecoder", &pv::BusDecoderFactory::create},
    {"pvbusslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {nullptr, nullptr},
};

const KelvorComponent::Connection registerWindowWiring[] = {
    {"pvbus_s", "busdecoder.pvbus_s", 1},
    KelvorComponent::addressRange("busdecoder", 0x000, 0xFFF, 0x000, 0xFFF, "pvbusslave.pvbus_s"),
    {"pvbusslave.device", "device", 1},
    {nullptr, nullptr, 0},
};

} // namespace IoT_Velmora_NMS
