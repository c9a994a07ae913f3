#include "bus/transaction_attributes.h"

#include "bus/access_buffer.h"

namespace pv {

namespace {

constexpr uint32_t coherentTypeCount = 24;

// Rows: non-shareable or system; inner or outer shareable.
constexpr uint8_t typeForShareability[2][coherentTypeCount] = {
    {0, 0, 0, 0, 0, 0, 6, 7, 8, 21, 21, 11, 11, 11, 11, 11, 11, 21, 18, 19, 20, 21, 22, 23},
    {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
};

} // namespace

uint32_t TransactionAttributes::accessLevel(uint32_t type, const TransactionAttributes& attributes)
{
    if (type >= coherentTypeCount)
        return type;
    const uint32_t domain = attributes.shareability();
    const bool shared = domain == 1 || domain == 2;
    return typeForShareability[shared ? 1 : 0][type];
}

uint32_t TransactionAttributes::accessLevel(const AccessBuffer& record, const TransactionAttributes& attributes)
{
    return accessLevel(static_cast<uint32_t>(record.operationCode()), attributes);
}

} // namespace pv
