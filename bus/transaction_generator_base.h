#pragma once
// The root of the transaction generators through which bus masters issue
// accesses.

#include <cstdint>

namespace pv {

class BusMasterObserver;
class TransactionAttributes;
class UserPayloadBase;
struct DirectAccessDescriptor;
struct RequestHead;

class TransactionGeneratorBase {
public:
    // Asks for direct host access to the memory at the address; answers
    // whether it was granted. This form answers false.
    virtual bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                                     uint64_t address, DirectAccessDescriptor& descriptor,
                                     UserPayloadBase* payload);
    virtual bool requestDirectAccess(bool isRead, const TransactionAttributes& attributes, RequestHead& head,
                                     uint64_t address, DirectAccessDescriptor& descriptor) = 0;
    // Put on every channel the master's tables hold and create later.
    virtual void setRevokeObserver(BusMasterObserver* observer) = 0;
    virtual void reportBusDeadlock(bool slaveReset, bool interconnectReset, bool masterReset) = 0;
    virtual ~TransactionGeneratorBase();
};

} // namespace pv
