/*
 * Declares three interchangeable handlers behind one read/write interface, so that the choice of
 * object decides how a page's traffic is treated. They keep no state of their own: each holds
 * references to the records, and where needed the check, that it works with. Those objects are
 * supplied at construction and must outlive the handler. In each class the two public overrides
 * funnel into one private method that takes the direction as a flag.
 */
#pragma once
// The three intermediaries a firewall component's remap answer may put in
// a page's path: the checking one (every transaction is checked against
// the regions, refusals logged as faults), the aborting one (every
// transaction refused and logged) and the allowed one (every transaction
// forwarded; errors from downstream logged while monitoring).

#include "bus/mapper/remap_transaction_intermediary.h"

namespace FirewallComponent_ns {

// Forward declarations are enough because the classes below hold only references; the source file
// includes the full definitions.
class FaultRecord;
class MonitorRecord;
class TransactionCheck;

// The only one of the three that needs both records: faults for what it refuses itself, the
// monitor for errors that come back on what it let through.
class TransactionIntermediary : public pv::RemapTransactionIntermediary {
public:
    TransactionIntermediary(const TransactionCheck& check, MonitorRecord& monitor, FaultRecord& fault)
        : check_(check), monitor_(monitor), fault_(fault)
    {
    }
    pv::Tx_Result* read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                        pv::RemapContextTransactionGenerator* generator) override;
    pv::Tx_Result* write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                         pv::RemapContextTransactionGenerator* generator) override;

private:
    pv::Tx_Result* access(bool read, pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                          pv::RemapContextTransactionGenerator* generator);

    // Const, so deciding on a transaction cannot change the check through this reference.
    const TransactionCheck& check_;
    MonitorRecord& monitor_;
    FaultRecord& fault_;
};

// Has no reference to a check or a monitor, since nothing it receives is ever forwarded.
class TransactionIntermediaryAbort : public pv::RemapTransactionIntermediary {
public:
    explicit TransactionIntermediaryAbort(FaultRecord& fault) : fault_(fault) {}
    pv::Tx_Result* read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                        pv::RemapContextTransactionGenerator* generator) override;
    pv::Tx_Result* write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                         pv::RemapContextTransactionGenerator* generator) override;

private:
    pv::Tx_Result* abort(bool read, pv::Tx_Result* result, uint64_t address,
                         pv::RemapContextTransactionGenerator* generator);

    FaultRecord& fault_;
};

// Has no fault record, because it refuses nothing.
class TransactionIntermediaryAllowed : public pv::RemapTransactionIntermediary {
public:
    explicit TransactionIntermediaryAllowed(MonitorRecord& monitor) : monitor_(monitor) {}
    pv::Tx_Result* read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                        pv::RemapContextTransactionGenerator* generator) override;
    pv::Tx_Result* write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                         pv::RemapContextTransactionGenerator* generator) override;

private:
    pv::Tx_Result* forward(bool read, pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                           pv::RemapContextTransactionGenerator* generator);

    MonitorRecord& monitor_;
};

} // namespace FirewallComponent_ns
