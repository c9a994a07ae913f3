#pragma once
// The interface of a bus master's transaction generator: attribute setters
// (each re-keys the stored channels), reads and writes, metadata and burst
// forms, and the inline sized helpers.

#include "bus/transaction_generator_base.h"

#include <cstdint>

namespace pv {

class TransactionAttributes;

class TransactionGenerator : public TransactionGeneratorBase {
public:
    using TransactionGeneratorBase::requestDirectAccess;

    virtual void setPrivileged(bool value) = 0;
    virtual void setInstruction(bool value) = 0;
    virtual void setNonSecure(bool value) = 0;
    virtual void setSecurityState(uint32_t value) = 0;
    virtual void setAttributeBit20(bool value) = 0;
    virtual void setAttributeBit17(bool value) = 0;
    virtual void setAttributes(const TransactionAttributes& attributes) = 0;
    virtual uint32_t getUserWord() = 0;
    virtual void setUserWord(uint32_t value) = 0;
    virtual void setIdentifier(int32_t value) = 0;
    // The last accesses were granted a host pointer.
    virtual bool responseFlagged() = 0;
    virtual void setCarriedValue(uint64_t /*value*/) {}
    virtual uint64_t getCarriedValue() { return 0; }
    // True exactly when the access status is OK. `size` is log2 of the bytes.
    virtual bool read(uint64_t address, int32_t size, void* data, bool perAccessFlag, uint8_t* beatStatus) = 0;
    virtual bool write(uint64_t address, int32_t size, const void* data, bool perAccessFlag, uint8_t* beatStatus) = 0;
    virtual bool readWithMetadata(uint64_t /*address*/, int32_t /*size*/, void* /*data*/, uint8_t* /*beatStatus*/,
                                  void* /*metadata*/)
    {
        return false;
    }
    virtual bool writeWithMetadata(uint64_t /*address*/, int32_t /*size*/, const void* /*data*/,
                                   uint8_t* /*beatStatus*/, void* /*metadata*/)
    {
        return false;
    }
    virtual bool readBurst(uint64_t address, void* data, int32_t size, uint32_t beats, bool perAccessFlag,
                           uint8_t* beatStatus) = 0;
    virtual bool writeBurst(uint64_t address, const void* data, int32_t size, uint32_t beats, bool perAccessFlag,
                            uint8_t* beatStatus) = 0;

    // The value is stored only when the read succeeded.
    bool read8(uint64_t address, uint8_t& value, bool flag = false) { return readSized(address, value, 0, flag); }
    bool read16(uint64_t address, uint16_t& value, bool flag = false) { return readSized(address, value, 1, flag); }
    bool read32(uint64_t address, uint32_t& value, bool flag = false) { return readSized(address, value, 2, flag); }
    bool read64(uint64_t address, uint64_t& value, bool flag = false) { return readSized(address, value, 3, flag); }
    bool write8(uint64_t address, uint8_t value, bool flag = false) { return write(address, 0, &value, flag, nullptr); }
    bool write16(uint64_t address, uint16_t value, bool flag = false) { return write(address, 1, &value, flag, nullptr); }
    bool write32(uint64_t address, uint32_t value, bool flag = false) { return write(address, 2, &value, flag, nullptr); }
    bool write64(uint64_t address, uint64_t value, bool flag = false) { return write(address, 3, &value, flag, nullptr); }

private:
    template <typename T>
    bool readSized(uint64_t address, T& value, int32_t size, bool flag)
    {
        T local;
        if (!read(address, size, &local, flag, nullptr))
            return false;
        value = local;
        return true;
    }
};

} // namespace pv
