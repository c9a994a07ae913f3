#pragma once
// What the timers and watchdogs share about their 4 KiB bus windows: the
// device port's access rule as data (the widths a read or a write may have,
// aligned to their size, and what a narrow read returns) and the filter that
// hides the window slave's "size".

#include "bus/read_transaction.h"
#include "bus/tx_result.h"
#include "bus/write_transaction.h"
#include "framework/parameter_filter.h"

#include <cstdint>

namespace IoT_Velmora_NMS {

// Widths as a mask: bit n set serves accesses of 2^n bytes.
enum PeripheralWidthBits : uint8_t { width1 = 1u << 0, width2 = 1u << 1, width4 = 1u << 2, width8 = 1u << 3 };

// What a read narrower than the register returns.
enum class NarrowRead : uint8_t {
    AddressedBytes, // the bytes of the word that lie at the accessed address
    LowBits,        // the register's low bits, whatever the byte offset
};

struct PeripheralAccessRule {
    uint8_t readWidths;
    uint8_t writeWidths;
    NarrowRead narrowRead;
};

// The bytes of an access, 0 without data.
uint32_t accessBytes(const pv::ReadTransaction& tx);
uint32_t accessBytes(const pv::WriteTransaction& tx);
// True when the access has a width of the rule, aligned to it.
bool peripheralReadAdmitted(const PeripheralAccessRule& rule, const pv::ReadTransaction& tx);
bool peripheralWriteAdmitted(const PeripheralAccessRule& rule, const pv::WriteTransaction& tx);
// Completes a read with a register's value by the rule's narrow-read form;
// an 8-byte read gets it zero-extended.
pv::Tx_Result returnRegisterValue(const PeripheralAccessRule& rule, pv::ReadTransaction& tx, uint64_t value);
// The written value: the access's bytes, least significant first (up to 8).
uint64_t writtenValue(const pv::WriteTransaction& tx);

// The Lasko blocks: reads of 1, 2 or 4 bytes get the addressed bytes;
// writes are aligned words.
extern const PeripheralAccessRule laskoAccessRule;

// A window slave's "size" (0x9000000E), fixed by the parent and hidden.
class WindowSizeFilter : public ParameterFilter {
public:
    WindowSizeFilter();
    static ParameterFilter* make();
};

} // namespace IoT_Velmora_NMS
