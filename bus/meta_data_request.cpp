/*
 * Carries 64 tag bytes between a requester and a target's storage, with the operation number
 * choosing the direction and the outcome kept as a status.
 */
#include "bus/meta_data_request.h"

#include "bus/response_status.h"

#include <cstring>

namespace pv {

MetaDataRequest::MetaDataRequest(uint8_t operation, const void* metadataSource) : operation_(operation)
{
    // Without a source, or for a read, the buffer keeps its zeros; a write built from null
    // therefore stores 64 zero bytes.
    if (operation <= 1 && metadataSource != nullptr)
        std::memcpy(metadata_, metadataSource, metadataBytes);
}

Tx_Result MetaDataRequest::service(uint8_t* targetStorage)
{
    if (operation_ <= 1) {
        std::memcpy(targetStorage, metadata_, metadataBytes);
        status_ = ResponseStatus::OK;
    } else if (operation_ == 2) {
        std::memcpy(metadata_, targetStorage, metadataBytes);
        status_ = ResponseStatus::OK;
    } else {
        status_ = ResponseStatus::ABORT;
    }
    return Tx_Result(status_);
}

} // namespace pv
