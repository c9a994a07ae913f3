#pragma once
// The generator a channel handler hands to its remap intermediary: the
// intermediary decides about an access and carries it further down by
// calling `access`.

#include "bus/mapper/remap_request_attributes.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;

class RemapContextTransactionGenerator : public RemapRequestAttributes {
public:
    // Writes the status to `status` and answers it too.
    virtual Tx_Result access(Tx_Result& status, uint64_t address, AccessBuffer& buffer, bool keepDirectAccess) = 0;
    virtual void retain() = 0;
    virtual void release() = 0;
    virtual ~RemapContextTransactionGenerator() = default;
};

} // namespace pv
