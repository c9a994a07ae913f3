/*
 * Serves a bus port's read, write and debug behaviours by reissuing each transaction through a
 * pvbusmaster_t. The four handlers end in issue, which copies the access record's fields into a
 * descriptor, sends it and finishes the record. The master is built on first use from the stored
 * port, name and owner, so these must be set before the first transaction arrives.
 */
#include "bus/legacy_transaction_adapter.h"

#include "bus/access_buffer.h"
#include "bus/access_descriptor.h"
#include "bus/bus.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"

namespace pv {

LegacyTransactionAdapter::LegacyTransactionAdapter() = default;

// Only stores its arguments; unlike init it does not bind the port, so bindTo has to be called
// separately.
LegacyTransactionAdapter::LegacyTransactionAdapter(Bus* port, const std::string& name, ke::Component* owner)
    : port_(port), name_(name), owner_(owner)
{
}

LegacyTransactionAdapter::~LegacyTransactionAdapter() = default;

void LegacyTransactionAdapter::init(Bus* port, const std::string& name, ke::Component* owner)
{
    // A master that already exists is not rebuilt, so calling this after the first transaction
    // leaves it connected to the earlier port.
    port_ = port;
    name_ = name;
    owner_ = owner;
    bindTo(*port);
}

void LegacyTransactionAdapter::bindTo(Bus& port)
{
    port.read.bind<&LegacyTransactionAdapter::read>(this);
    port.write.bind<&LegacyTransactionAdapter::write>(this);
    port.debugRead.bind<&LegacyTransactionAdapter::debugRead>(this);
    port.debugWrite.bind<&LegacyTransactionAdapter::debugWrite>(this);
}

pvbusmaster_t* LegacyTransactionAdapter::master()
{
    if (!master_) {
        master_.reset(new pvbusmaster_t());
        master_->init(0, name_, owner_, nullptr);
        // Read and write are enough, because debug accesses use them too and differ only by an
        // attribute bit.
        master_->connectBehaviours(*port_, Bus::bitDoReadAccess | Bus::bitDoWriteAccess);
        master_->setGeneratorParameter(1000);
    }
    return master_.get();
}

template <bool Write, class X>
Tx_Result LegacyTransactionAdapter::issue(const X& transaction, bool debug)
{
    AccessBuffer& record = *transaction.record;
    RequestHead head;
    AccessDescriptor descriptor;
    descriptor.accessSize = record.accessSize;
    descriptor.data = record.data;
    descriptor.beatCount = record.beatCount;
    descriptor.beatStatus = record.beatStatus;
    descriptor.metadata = record.metadata;
    TransactionAttributes attributes;
    // Working on a copy keeps the bit changes below away from the caller's attributes; a null
    // pointer leaves the defaults.
    if (transaction.attributes != nullptr)
        attributes = *transaction.attributes;
    // Set or cleared on each access, so a value brought in by the caller does not survive.
    attributes.setBit(TransactionAttributes::bitPerAccess, debug);
    attributes.setBit(TransactionAttributes::bit19, false);
    const Tx_Result result = Write ? master()->write(attributes, head, transaction.address, descriptor)
                                   : master()->read(attributes, head, transaction.address, descriptor);
    // Comes after the master's call, which works with the record's data and beat status, and runs
    // whatever result was returned.
    record.finish();
    return result;
}

Tx_Result LegacyTransactionAdapter::read(ReadTransaction transaction) { return issue<false>(transaction, false); }

Tx_Result LegacyTransactionAdapter::write(WriteTransaction transaction) { return issue<true>(transaction, false); }

Tx_Result LegacyTransactionAdapter::debugRead(ReadTransaction transaction) { return issue<false>(transaction, true); }

Tx_Result LegacyTransactionAdapter::debugWrite(WriteTransaction transaction) { return issue<true>(transaction, true); }

} // namespace pv
