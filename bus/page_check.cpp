/*
 * Refuses an access that would run past its 4 KiB page: four bytes at offset 4092 pass, at 4093
 * they fail.
 */
#include "bus/page_check.h"

#include "bus/access_buffer.h"
#include "bus/response_status.h"

namespace pv {

bool passesPageCheck(uint64_t address, AccessBuffer& buffer)
{
    const uint64_t offset = address & (pageSize - 1);
    if (offset + buffer.accessBytes() <= pageSize)
        return true;
    buffer.finishWithStatus(ResponseStatus::ABORT);
    return false;
}

} // namespace pv
