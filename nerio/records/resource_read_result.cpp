#include "nerio/records/resource_read_result.h"

#include "nerio/support/nerio_error_code.h"

namespace nerio {
namespace r0main {

uint32_t ResourceReadResult::getErrorCode(uint64_t rscId) const
{
    for (size_t i = 0; i + 1 < error.size(); i += 2) {
        if (error[i] == rscId)
            return static_cast<uint32_t>(error[i + 1]);
    }
    return 0;
}

std::string ResourceReadResult::getErrorText(uint64_t rscId) const
{
    const uint32_t code = getErrorCode(rscId);
    if (code == 0)
        return std::string();
    return nerioErrorCodeName(static_cast<NerioErrorCode>(static_cast<int32_t>(code)));
}

} // namespace r0main
} // namespace nerio
