/*
 * Supplies the payload-carrying direct access request that refuses unless overridden, leaving head
 * and descriptor untouched, and the destructor.
 */
#include "bus/transaction_generator_base.h"

namespace pv {

bool TransactionGeneratorBase::requestDirectAccess(bool, const TransactionAttributes&, RequestHead&, uint64_t,
                                                   DirectAccessDescriptor&, UserPayloadBase*)
{
    return false;
}

TransactionGeneratorBase::~TransactionGeneratorBase() = default;

} // namespace pv
