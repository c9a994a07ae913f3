#include "bus/transaction_attributes.h"

#include "bus/access_buffer.h"

namespace pv {

uint32_t TransactionAttributes::accessLevel(const AccessBuffer& record, const TransactionAttributes& attributes)
{
    return accessLevel(static_cast<uint32_t>(record.operationCode()), attributes);
}

} // namespace pv
