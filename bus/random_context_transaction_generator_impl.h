#pragma once
// The random-context generator of a bus master. An access that lies in one
// FastRAM page of an enabled master is copied straight from or to the
// store's slab (no record, no channel, no outputs written); everything else
// goes through the master's channel tables, cut at 4 KiB pages.

#include "bus/access_buffer.h"
#include "bus/fastram/dmi_master.h"
#include "bus/master/fast_ram_bus_master.h"
#include "bus/random_context_transaction_generator.h"

#include <cstdint>
#include <cstring>

namespace pv {

class ChannelBusMaster;
class RandomContextTransactionGeneratorFactory;

class RandomContextTransactionGeneratorImpl : public RandomContextTransactionGenerator, public FastRAM::DMI::Master {
public:
    RandomContextTransactionGeneratorImpl(RandomContextTransactionGeneratorFactory* factory, ChannelBusMaster* channelSide);
    ~RandomContextTransactionGeneratorImpl() override;

    using RandomContextTransactionGenerator::read;
    using RandomContextTransactionGenerator::write;

    bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                             uint64_t address, DirectAccessDescriptor& descriptor) override;
    bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                             uint64_t address, DirectAccessDescriptor& descriptor, UserPayloadBase* payload) override;
    void setRevokeObserver(BusMasterObserver* observer) override;
    void reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset) override;
    void setGeneratorParameter(uint32_t) override {}
    Tx_Result read(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                   AccessDescriptor& descriptor) override;
    Tx_Result write(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                    AccessDescriptor& descriptor) override;
    bool sendPayload(uint64_t first, uint64_t second, const TransactionAttributes& attributes, uint64_t address,
                     const RequestHead& head) override;
    Tx_Result readRecord(const TransactionAttributes& attributes, uint64_t address, AccessBuffer& record) override;
    Tx_Result writeRecord(const TransactionAttributes& attributes, uint64_t address, AccessBuffer& record) override;
    bool supportsRecordAccess() override { return true; }

    // FastRAM::CallBack::DMIManagement: the platform memory of a slab.
    uint8_t* getDMI(uint64_t base, uint64_t size) override;

    // The page splitter: sends the record in pieces that each fit one page
    // of `pageSize` bytes; answers the worst piece status.
    Tx_Result splitAcrossPages(bool isRead, AccessBuffer& record, uint64_t pageSize, uint64_t address,
                               const TransactionAttributes& attributes);

private:
    // The FastRAM step; false when the access must go to the bus.
    bool fastRead(const TransactionAttributes& attributes, uint64_t address, const AccessDescriptor& descriptor);
    bool fastWrite(const TransactionAttributes& attributes, uint64_t address, const AccessDescriptor& descriptor);
    // Out of line, so that the common case saves no registers.
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    Tx_Result readSlow(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                       AccessDescriptor& descriptor);
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    Tx_Result writeSlow(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                        AccessDescriptor& descriptor);
    Tx_Result busAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                        AccessDescriptor& descriptor);
    Tx_Result sendOnePage(bool isRead, AccessBuffer& record, uint64_t address, const TransactionAttributes& attributes);

    RandomContextTransactionGeneratorFactory* factory_;
    ChannelBusMaster* directMaster_;
    ChannelBusMaster* master_;
    FastRAM::BusMaster* store_;
    const TransactionAttributes* lastAttributes_ = nullptr;
};

} // namespace pv
