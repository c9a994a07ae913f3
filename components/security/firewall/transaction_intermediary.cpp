/*
 * Carries a page's bus transactions down one of three paths: check first, refuse outright, or
 * forward without a check. The read and write overrides differ only in the flag they hand to one
 * shared routine per class, which combines it with the generator's attributes into an access kind.
 * Forwarding ends in forwardAndMonitor, which sends the access on and then looks at the answer.
 * Refusing logs a fault and sets an abort status without calling the generator's access. Each path
 * returns the result pointer the caller passed in.
 */
#include "components/security/firewall/transaction_intermediary.h"

#include "bus/access_buffer.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "components/security/firewall/fault_record.h"
#include "components/security/firewall/monitor_record.h"
#include "components/security/firewall/transaction_check.h"

namespace FirewallComponent_ns {

namespace {

// Both refusing paths, the checked one and the aborting one, store this same value, so a requester
// cannot tell them apart by status.
constexpr uint32_t abortStatus = 2;

bool instructionOf(const pv::RemapContextTransactionGenerator* generator)
{
    return generator->attributes.bit(pv::TransactionAttributes::bitInstruction);
}

// Down the path; an answer other than OK is the monitor's to log.
pv::Tx_Result* forwardAndMonitor(MonitorRecord& monitor, const AccessKind& kind, pv::Tx_Result* result,
                                 uint64_t address, pv::AccessBuffer* transaction,
                                 pv::RemapContextTransactionGenerator* generator)
{
    // The generator fills in *result, so the test below has to come after this call. The monitor
    // gets the address as the requester gave it.
    generator->access(*result, address, *transaction, false);
    if (!result->isOK())
        monitor.report(kind, instructionOf(generator), address);
    return result;
}

} // namespace

pv::Tx_Result* TransactionIntermediary::access(bool read, pv::Tx_Result* result, uint64_t address,
                                               pv::AccessBuffer* transaction,
                                               pv::RemapContextTransactionGenerator* generator)
{
    // The kind is worked out once, so the check, the monitor and the fault record all see the same
    // classification.
    const AccessKind kind = classifyAccess(read, generator->attributes);
    const uint64_t last = address + transaction->accessBytes();
    // Only Refused stops the transaction; any other answer of the check goes forward, so a new
    // enumerator would be let through unless it is handled here.
    if (check_.check(address, last, kind, kind.secure()) != TransactionCheck::Refused)
        return forwardAndMonitor(monitor_, kind, result, address, transaction, generator);
    // On refusal the transaction's buffer is not written here, so a reader has to go by the status
    // and not by the data.
    fault_.report(kind, instructionOf(generator), address, 0);
    result->status = abortStatus;
    return result;
}

pv::Tx_Result* TransactionIntermediary::read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                                             pv::RemapContextTransactionGenerator* generator)
{
    return access(true, result, address, transaction, generator);
}

pv::Tx_Result* TransactionIntermediary::write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer* transaction,
                                              pv::RemapContextTransactionGenerator* generator)
{
    return access(false, result, address, transaction, generator);
}

// Needs no buffer and no check: the attributes serve only to describe the access in the fault
// record, and the outcome is the same for reads and writes.
pv::Tx_Result* TransactionIntermediaryAbort::abort(bool read, pv::Tx_Result* result, uint64_t address,
                                                   pv::RemapContextTransactionGenerator* generator)
{
    fault_.report(classifyAccess(read, generator->attributes), instructionOf(generator), address, 0);
    result->status = abortStatus;
    return result;
}

pv::Tx_Result* TransactionIntermediaryAbort::read(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer*,
                                                  pv::RemapContextTransactionGenerator* generator)
{
    return abort(true, result, address, generator);
}

pv::Tx_Result* TransactionIntermediaryAbort::write(pv::Tx_Result* result, uint64_t address, pv::AccessBuffer*,
                                                   pv::RemapContextTransactionGenerator* generator)
{
    return abort(false, result, address, generator);
}

// Never refuses by itself. A failing status can only come from further down the path, and it is
// returned unchanged after being reported.
pv::Tx_Result* TransactionIntermediaryAllowed::forward(bool read, pv::Tx_Result* result, uint64_t address,
                                                       pv::AccessBuffer* transaction,
                                                       pv::RemapContextTransactionGenerator* generator)
{
    return forwardAndMonitor(monitor_, classifyAccess(read, generator->attributes), result, address, transaction,
                             generator);
}

pv::Tx_Result* TransactionIntermediaryAllowed::read(pv::Tx_Result* result, uint64_t address,
                                                    pv::AccessBuffer* transaction,
                                                    pv::RemapContextTransactionGenerator* generator)
{
    return forward(true, result, address, transaction, generator);
}

pv::Tx_Result* TransactionIntermediaryAllowed::write(pv::Tx_Result* result, uint64_t address,
                                                     pv::AccessBuffer* transaction,
                                                     pv::RemapContextTransactionGenerator* generator)
{
    return forward(false, result, address, transaction, generator);
}

} // namespace FirewallComponent_ns
