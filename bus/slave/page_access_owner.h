#pragma once
// What a page of a page store asks of the slave that holds it: the slave's
// options and the peripheral behind its "device" port.

#include "bus/slave/slave_config_t.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class TransactionAttributes;

class PageAccessOwner {
public:
    virtual ~PageAccessOwner() = default;
    virtual const slave_config_t& options() const = 0;
    // The peripheral's "read" / "write", or their debug forms.
    virtual Tx_Result deviceRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                 bool debug) = 0;
    virtual Tx_Result deviceWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                  bool debug) = 0;
};

} // namespace pv
