#pragma once
// A far atomic operation with its operands, which a memory applies to the
// bytes at the address, with its validity rules, byte order and text form.

#include "bus/far_atomic_op.h"
#include "bus/tx_result.h"

#include <cstdint>
#include <iosfwd>

namespace pv {

class AtomicRequest {
public:
    // Returns-prior-value is forced on for codes 8 to 15; big endian is kept
    // only for the operations whose result depends on byte order. A size
    // above 16 copies no operand.
    AtomicRequest(far_atomic::far_atomic_op_t operation, bool bigEndian, bool returnsPriorValue,
                  const void* operandSource, uint8_t size);

    // The size is allowed for the operation.
    bool isWellFormed() const;
    // Applies the operation to the memory bytes in place; OK, or ABORT for
    // an operation or size it cannot do (memory unchanged).
    Tx_Result apply(uint8_t* memory);
    // For slaves that cannot change memory: captures the prior value when
    // asked; OK.
    void completeAsRead(const uint8_t* memory);
    void setStatus(Tx_Result value) { status_ = value.status; }
    // ABORT while never answered.
    Tx_Result status() const { return Tx_Result(status_ == 0 ? 2u : status_); }
    // The status as stored, 0 while never answered.
    uint32_t rawStatus() const { return status_; }
    void setServiced() { serviced_ = true; }
    bool serviced() const { return serviced_; }

    static bool usesByteOrder(far_atomic::far_atomic_op_t operation);
    static bool alwaysReturnsPriorValue(far_atomic::far_atomic_op_t operation);
    static const char* operationName(far_atomic::far_atomic_op_t operation);

    far_atomic::far_atomic_op_t operation() const { return operation_; }
    uint8_t size() const { return size_; }
    bool bigEndian() const { return bigEndian_; }
    bool returnsPriorValue() const { return returnsPriorValue_; }
    bool priorValueCaptured() const { return priorCaptured_; }
    const uint8_t* operand() const { return operand_; }
    const uint8_t* priorValue() const { return prior_; }

private:
    bool applyNarrow(uint8_t* memory);
    bool applyWide(uint8_t* memory);
    void capturePrior(const uint8_t* memory);

    uint8_t operand_[32] = {};
    uint8_t prior_[16] = {};
    uint32_t status_ = 0;
    far_atomic::far_atomic_op_t operation_;
    uint8_t size_;
    bool returnsPriorValue_;
    bool priorCaptured_ = false;
    bool bigEndian_;
    bool serviced_ = false;
};

// The text form: name, byte order, operands, prior value, service status.
std::ostream& operator<<(std::ostream& out, const AtomicRequest& request);

} // namespace pv
