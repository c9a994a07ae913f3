#pragma once
// The legacy transaction generator: the master's current attributes, one
// access record it fills for every access, and one stored channel per
// direction. As long as the stored channel serves the address, an access
// goes straight to that channel's head handler.

#include "bus/access_buffer.h"
#include "bus/channel/access_direction.h"
#include "bus/stored_channel.h"
#include "bus/transaction_attributes.h"
#include "bus/transaction_generator.h"

#include <cstdint>

namespace pv {

class ChannelBusMaster;
class LegacyTransactionGeneratorFactory;

class TransactionGeneratorImpl : public TransactionGenerator {
public:
    using TransactionGenerator::requestDirectAccess;

    // `factory` (may be null) keeps the list of generators it created.
    TransactionGeneratorImpl(LegacyTransactionGeneratorFactory* factory, ChannelBusMaster* channelSide);
    // Leaves the factory's list, then lets go of the write and the read
    // stored channel.
    ~TransactionGeneratorImpl() override;

    bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                             uint64_t address, DirectAccessDescriptor& descriptor) override;
    bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                             uint64_t address, DirectAccessDescriptor& descriptor,
                             UserPayloadBase* payload) override;
    void setRevokeObserver(BusMasterObserver* observer) override;
    void reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset) override;

    void setPrivileged(bool value) override;
    void setInstruction(bool value) override;
    void setNonSecure(bool value) override;
    void setSecurityState(uint32_t value) override;
    void setAttributeBit20(bool value) override;
    void setAttributeBit17(bool value) override;
    void setAttributes(const TransactionAttributes& attributes) override;
    uint32_t getUserWord() override { return attributes_.userWord; }
    void setUserWord(uint32_t value) override;
    void setIdentifier(int32_t value) override;
    bool responseFlagged() override { return readResponseFlagged() || writeResponseFlagged(); }
    bool readResponseFlagged() const { return buffer_.readResponse != 0; }
    bool writeResponseFlagged() const { return buffer_.writeResponse != 0; }
    void setCarriedValue(uint64_t value) override { buffer_.carriedValue = value; }
    uint64_t getCarriedValue() override { return buffer_.carriedValue; }

    bool read(uint64_t address, int32_t size, void* data, bool perAccessFlag, uint8_t* beatStatus) override;
    bool write(uint64_t address, int32_t size, const void* data, bool perAccessFlag, uint8_t* beatStatus) override;
    bool readWithMetadata(uint64_t address, int32_t size, void* data, uint8_t* beatStatus, void* metadata) override;
    bool writeWithMetadata(uint64_t address, int32_t size, const void* data, uint8_t* beatStatus,
                           void* metadata) override;
    bool readBurst(uint64_t address, void* data, int32_t size, uint32_t beats, bool perAccessFlag,
                   uint8_t* beatStatus) override;
    bool writeBurst(uint64_t address, const void* data, int32_t size, uint32_t beats, bool perAccessFlag,
                    uint8_t* beatStatus) override;

    const TransactionAttributes& attributes() const { return attributes_; }
    const AccessBuffer& accessBuffer() const { return buffer_; }
    const StoredChannel<AccessRead>& readChannel() const { return readChannel_; }
    const StoredChannel<AccessWrite>& writeChannel() const { return writeChannel_; }

private:
    // Both stored channels take the current attributes as key.
    void rekey();
    void setAttributeBit(uint32_t bit, bool value);
    void usePerAccessFlag(bool flag)
    {
        if (attributes_.bit(TransactionAttributes::bitPerAccess) != flag) {
            attributes_.setBit(TransactionAttributes::bitPerAccess, flag);
            rekey();
        }
    }
    // The record's host fields before an access; `keptPermissions` selects
    // the permission bits that stay.
    void prepareRecord(int32_t size, void* data, uint8_t* beatStatus, uint64_t keptPermissions);

    LegacyTransactionGeneratorFactory* factory_;
    ChannelBusMaster* master_;
    AccessBuffer buffer_;
    TransactionAttributes attributes_;
    ChannelBusMaster* directMaster_;
    StoredChannel<AccessRead> readChannel_;
    StoredChannel<AccessWrite> writeChannel_;
};

} // namespace pv
