/*
 * Declares the accesses a master can make when it supplies the whole context each time. The short
 * forms of read and write report through the descriptor whether direct access is allowed, the long
 * forms through a separate pointer as well. Payload and record access are optional, and their
 * defaults decline.
 */
#pragma once
// A generator whose context (attributes, request head, per-access
// parameters) comes with every call; it keeps no channels of its own.
// Each pair of forms turns one into the other; an implementation overrides
// one form of each.

#include "bus/access_descriptor.h"
#include "bus/transaction_generator_base.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class TransactionAttributes;
struct RequestHead;

class RandomContextTransactionGenerator : public TransactionGeneratorBase {
public:
    using TransactionGeneratorBase::requestDirectAccess;
    ~RandomContextTransactionGenerator() override = default;

    virtual void setGeneratorParameter(uint32_t value) = 0;
    // Overriding neither form of a pair would leave the two defaults calling each other without
    // end.
    virtual Tx_Result read(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                           AccessDescriptor& descriptor)
    {
        // The descriptor's own field serves as the output, so the answer of the long form ends up
        // where users of the short form look.
        return read(attributes, head, address, descriptor, &descriptor.directAccessAllowed);
    }
    virtual Tx_Result read(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                           AccessDescriptor& descriptor, uint8_t* directAccessAllowed)
    {
        const Tx_Result status = read(attributes, head, address, descriptor);
        if (directAccessAllowed != nullptr)
            *directAccessAllowed = descriptor.directAccessAllowed;
        return status;
    }
    virtual Tx_Result write(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                            AccessDescriptor& descriptor)
    {
        return write(attributes, head, address, descriptor, &descriptor.directAccessAllowed);
    }
    virtual Tx_Result write(const TransactionAttributes& attributes, RequestHead& head, uint64_t address,
                            AccessDescriptor& descriptor, uint8_t* directAccessAllowed)
    {
        // Unlike read, this default works on a copy: the caller's descriptor stays unchanged, and
        // only the direct-access answer gets out, if a pointer was given for it.
        AccessDescriptor copy = descriptor;
        const Tx_Result status = write(attributes, head, address, copy);
        if (directAccessAllowed != nullptr)
            *directAccessAllowed = copy.directAccessAllowed;
        return status;
    }
    virtual bool sendPayload(uint64_t /*first*/, uint64_t /*second*/, const TransactionAttributes& /*attributes*/,
                             uint64_t /*address*/, const RequestHead& /*head*/)
    {
        return false;
    }
    virtual Tx_Result readRecord(const TransactionAttributes& /*attributes*/, uint64_t /*address*/,
                                 AccessBuffer& /*record*/)
    {
        return Tx_Result(2);
    }
    virtual Tx_Result writeRecord(const TransactionAttributes& /*attributes*/, uint64_t /*address*/,
                                  AccessBuffer& /*record*/)
    {
        return Tx_Result(2);
    }
    // This matches the refusing defaults of readRecord and writeRecord, so an implementation that
    // overrides those has to override this too.
    virtual bool supportsRecordAccess() { return false; }
};

} // namespace pv
