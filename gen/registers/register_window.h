#pragma once
// What the register blocks with a 4 KiB bus window share: the two children
// (`busdecoder` mapping 0x000-0xFFF onto `pvbusslave`, whose "size" the
// block fixes at 4096 and hides from its parameters), the wiring that joins
// the block's bus port, the decoder, the slave and the block's device port,
// and the device port's access rule as data: which widths a read or a write
// may have, what a refused access answers, and the texts it may send.
// The registers themselves are the block's ke::RegisterMap.

#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/child_entry.h"
#include "framework/table_parameter_filter.h"

#include <cstdint>
#include <string>

namespace IoT_Velmora_NMS {

// Widths as a mask: bit n set serves accesses of 2^n bytes.
enum AccessWidthBits : uint8_t {
    bytes1 = 1u << 0,
    bytes2 = 1u << 1,
    bytes4 = 1u << 2,
    bytes8 = 1u << 3,
};

// What a read narrower than the 32-bit register gets.
enum class NarrowRead : uint8_t {
    LowBits,        // the register's low bits, whatever the byte offset
    AddressedBytes, // the bytes of the word that lie at the accessed address
};

struct RegisterAccessRule {
    uint8_t readWidths;
    uint8_t writeWidths;
    // What a refused access answers: 2 ABORT or 0 Undefined.
    uint32_t refusedStatus;
    // Every write answers OK and reaches nothing.
    bool writesIgnored;
    // Sent (after the block's name) when a read is not aligned to its width,
    // when diagnostics is at least the level; null for no text.
    const char* unalignedReadText;
    uint32_t unalignedReadLevel;
    // The same for a read of a width the rule does not serve.
    const char* unsupportedReadText;
    uint32_t unsupportedReadLevel;
    NarrowRead narrowRead = NarrowRead::LowBits;
};

// The bytes of an access (0 without data).
uint32_t accessBytes(const pv::ReadTransaction& tx);
uint32_t accessBytes(const pv::WriteTransaction& tx);

// True when the read may reach the registers; otherwise `refusal` is its
// answer, after the rule's text when diagnostics reaches its level.
bool admitRead(const RegisterAccessRule& rule, const pv::ReadTransaction& tx, KelvorComponent& block,
               uint32_t diagnostics, pv::Tx_Result& refusal);
// True when the write may reach the registers; otherwise `refusal` is its
// answer (OK for a rule that ignores writes). Refused writes send nothing.
bool admitWrite(const RegisterAccessRule& rule, const pv::WriteTransaction& tx, pv::Tx_Result& refusal);

// Completes a read with `value` at the access's width (an 8-byte read gets
// it zero-extended).
pv::Tx_Result returnReadData(pv::ReadTransaction& tx, uint64_t value);
// Completes a read with a register's value by the rule's narrow-read form:
// the low bits at the access's width (returnReadData) or the addressed
// bytes of the 32-bit word.
pv::Tx_Result returnRegisterRead(const RegisterAccessRule& rule, pv::ReadTransaction& tx, uint64_t value);
// The written value, its low 32 bits, least significant byte first.
uint32_t writtenWord(const pv::WriteTransaction& tx);
// The same for up to 64 bits.
uint64_t writtenDoubleWord(const pv::WriteTransaction& tx);
// The 16-bit id of the master that issued the write.
uint16_t writingMasterId(const pv::WriteTransaction& tx);

// Sends the block's name, `text` and, when given, the offset in lower-case
// hexadecimal, then a line end, as one message.
void sendRegisterMessage(KelvorComponent& block, const char* text, uint32_t offset,
                         int severity = KelvorComponent::Warning);
void sendRegisterMessage(KelvorComponent& block, const char* text, int severity = KelvorComponent::Warning);
// "Set" for 0, "Clear" otherwise.
const char* signalStateName(uint32_t state);
// Prints the block's name, "::", the behaviour and " enter" or the given
// tail on standard output, one line.
void printBehaviourLine(KelvorComponent& block, const std::string& text);

// The window's children in creation order, as the block makes them and
// as its factory lists them: `busdecoder`, then `pvbusslave` with "size"
// 4096, listed through the window's filter, which hides "size"
// (0x9000000E). The filter is one table for every block with a window
// (each names it ParameterFilter_pvbusslave_of_PVBusSlave_to_<block>).
extern const ke::ChildEntry registerWindowChildren[];
extern const ke::FilterRow registerWindowSizeFilter[];

// The internal wiring (KelvorComponent::wirePorts), once the children
// exist: `pvbus_s` to the decoder's "pvbus_s"; 0x000-0xFFF of the decoder
// onto the slave's "pvbus_s" through the block's address-map port; the
// slave's "device" to the block's internal port "device".
extern const KelvorComponent::Connection registerWindowWiring[];

} // namespace IoT_Velmora_NMS
