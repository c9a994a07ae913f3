#pragma once
// A generator for a master that reads an address range front to back: set
// the range, seek, then ask again and again for the next bytes, receiving a
// host pointer and a byte count each time.

#include <cstdint>

namespace pv {

class TransactionAttributes;

class StreamingTransactionGenerator {
public:
    virtual ~StreamingTransactionGenerator() = default;
    virtual void setCarriedValue(uint64_t /*value*/) {}
    virtual uint64_t getCarriedValue() { return 0; }
    virtual void setRange(uint64_t base, uint64_t size) = 0;
    virtual void seek(uint64_t address) = 0;
    // `length` in: the bytes wanted; out: the bytes valid at `data`.
    // A delivered pointer stays valid until the next call on this
    // generator or a revocation of its region, whichever comes first.
    // False (data null, length 0) without data at the cursor.
    virtual bool next(const uint8_t*& data, uint32_t& length) = 0;
    virtual void setAttributes(const TransactionAttributes& attributes) = 0;
    virtual void setWriteWatchDisabled(bool disabled) = 0;
};

} // namespace pv
