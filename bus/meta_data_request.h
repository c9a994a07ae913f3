#pragma once
// The request a metadata access hangs on the access record's user payload:
// operations 0 and 1 write the carried 64 tag bytes to the target,
// operation 2 reads the target's into the request.

#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class MetaDataRequest {
public:
    static constexpr unsigned metadataBytes = 64;

    // Operations 0 and 1 copy the 64 bytes from the source (may be null).
    MetaDataRequest(uint8_t operation, const void* metadataSource);

    // Serves the request on the target's 64 bytes of metadata storage;
    // answers the status (ABORT for an unknown operation, nothing copied).
    Tx_Result service(uint8_t* targetStorage);
    void setStatus(Tx_Result value) { status_ = value.status; }
    // ABORT while never answered.
    Tx_Result status() const { return Tx_Result(status_ == 0 ? 2u : status_); }
    uint8_t operation() const { return operation_; }
    const uint8_t* metadata() const { return metadata_; }

    uint8_t serviced = 0;
    // Cleared by a target that serves operation 1.
    uint64_t word = 0;

private:
    uint8_t operation_;
    uint32_t status_ = 0;
    uint8_t metadata_[metadataBytes] = {};
};

} // namespace pv
