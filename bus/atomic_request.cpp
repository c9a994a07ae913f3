/*
 * Applies one far atomic operation to bytes in memory and keeps its outcome. The constructor
 * copies the operands in; then apply, or completeAsRead for a slave that cannot write, may save
 * the prior bytes and sets the status. apply takes a narrow path of 1, 2, 4 or 8 bytes, or a
 * 16-byte path on raw bytes. The stream operator prints the state these calls leave, together with
 * the serviced flag, which is set separately.
 */
#include "bus/atomic_request.h"

#include "bus/byte_order.h"
#include "bus/response_status.h"
#include "host/hex_dump.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace pv {

namespace {

using far_atomic::far_atomic_op_t;

const char* const operationNames[] = {
    "atomic_add", "atomic_bit_clear", "atomic_exclusive_or", "atomic_bit_set", "atomic_signed_max",
    "atomic_signed_min", "atomic_unsigned_max", "atomic_unsigned_min", "atomic_swap", "atomic_compare_and_swap",
};

// The text of each status in the text form, by code.
const char* const statusTexts[] = {
    "", "-OK", "-SLVERR", "-UNKNOWN-RESPONSE", "-UNKNOWN-RESPONSE", "-WONT_PREFETCH",
    "-DECERR", "-EXABORT", "-UNKNOWN-RESPONSE", "-UNKNOWN-RESPONSE", "-RESET_OCCURRED",
};

bool isNarrow(unsigned size) { return size == 1 || size == 2 || size == 4 || size == 8; }

void writeHex(std::ostream& out, const uint8_t* bytes, unsigned count)
{
    ke::hexDump(out, bytes, count, "", false, false);
}

} // namespace

AtomicRequest::AtomicRequest(far_atomic_op_t operation, bool bigEndian, bool returnsPriorValue,
                             const void* operandSource, uint8_t size)
    : operation_(operation),
      size_(size),
      returnsPriorValue_(returnsPriorValue || alwaysReturnsPriorValue(operation)),
      bigEndian_(bigEndian && usesByteOrder(operation))
{
    // The size limit keeps the copy inside operand_: compare-and-swap brings two values, so size
    // 16 takes 2 * 16 = 32 bytes, the whole buffer. With a null source or a larger size the
    // operand stays zero.
    if (size <= 16 && operandSource != nullptr) {
        const unsigned bytes = operation == far_atomic::atomic_compare_and_swap ? 2u * size : size;
        std::memcpy(operand_, operandSource, bytes);
    }
}

bool AtomicRequest::usesByteOrder(far_atomic_op_t operation)
{
    // 0xF1 has bits 0 and 4 to 7 set: the add and the four maximum and minimum operations, where
    // carries or comparisons depend on which byte is most significant. The test for below 8 also
    // keeps the shift in range.
    return operation < 8 && ((0xF1u >> operation) & 1u) != 0;
}

bool AtomicRequest::alwaysReturnsPriorValue(far_atomic_op_t operation)
{
    return operation >= 8 && operation <= 15;
}

const char* AtomicRequest::operationName(far_atomic_op_t operation)
{
    return operation < sizeof(operationNames) / sizeof(operationNames[0])
               ? operationNames[operation]
               : (operation == far_atomic::atomic_metadata_op ? "atomic_metadata_op" : "<unknown>");
}

bool AtomicRequest::isWellFormed() const
{
    switch (operation_) {
    case far_atomic::atomic_add:
    case far_atomic::atomic_exclusive_or:
    case far_atomic::atomic_signed_max:
    case far_atomic::atomic_signed_min:
    case far_atomic::atomic_unsigned_max:
    case far_atomic::atomic_unsigned_min:
        return isNarrow(size_);
    case far_atomic::atomic_bit_clear:
    case far_atomic::atomic_bit_set:
    case far_atomic::atomic_swap:
    case far_atomic::atomic_compare_and_swap:
        return isNarrow(size_) || size_ == 16;
    case far_atomic::atomic_metadata_op:
        return size_ <= 16;
    }
    return false;
}

void AtomicRequest::capturePrior(const uint8_t* memory)
{
    // The clamp keeps an ill-formed size, say 200, from writing past the 16 bytes of prior_.
    std::memcpy(prior_, memory, std::min<unsigned>(size_, sizeof prior_));
    priorCaptured_ = true;
}

Tx_Result AtomicRequest::apply(uint8_t* memory)
{
    // This must come before the operation, which overwrites the bytes in place. An operation that
    // then ends in ABORT still leaves the prior value marked as captured.
    if (returnsPriorValue_)
        capturePrior(memory);
    bool done = false;
    if (isNarrow(size_))
        done = applyNarrow(memory);
    else if (size_ == 16)
        done = applyWide(memory);
    status_ = done ? ResponseStatus::OK : ResponseStatus::ABORT;
    return Tx_Result(status_);
}

bool AtomicRequest::applyNarrow(uint8_t* memory)
{
    const unsigned size = size_;
    const uint64_t m = byte_order::load(memory, size, bigEndian_);
    const uint64_t v = byte_order::load(operand_, size, bigEndian_);
    uint64_t result;
    switch (operation_) {
    case far_atomic::atomic_add: result = m + v; break;
    case far_atomic::atomic_bit_clear: result = m & ~v; break;
    case far_atomic::atomic_exclusive_or: result = m ^ v; break;
    case far_atomic::atomic_bit_set: result = m | v; break;
    case far_atomic::atomic_signed_max:
        // Sign extension makes the top bit of the operand's size count as the sign: for size 1,
        // memory 0x80 and operand 0x01 compare as -128 and 1, so the operand wins here, while
        // atomic_unsigned_max keeps 0x80.
        result = byte_order::signExtend(m, size) >= byte_order::signExtend(v, size) ? m : v;
        break;
    case far_atomic::atomic_signed_min:
        result = byte_order::signExtend(m, size) <= byte_order::signExtend(v, size) ? m : v;
        break;
    case far_atomic::atomic_unsigned_max: result = m >= v ? m : v; break;
    case far_atomic::atomic_unsigned_min: result = m <= v ? m : v; break;
    case far_atomic::atomic_swap:
        // Swap and compare-and-swap move raw bytes, so they return early and skip the store below,
        // for which they set no result.
        std::memcpy(memory, operand_, size);
        return true;
    case far_atomic::atomic_compare_and_swap:
        // operand_ holds the compare value first and the replacement right after it. A mismatch
        // leaves memory alone and still counts as done, so the status is OK either way and the
        // prior value tells the two apart.
        if (std::memcmp(memory, operand_, size) == 0)
            std::memcpy(memory, operand_ + size, size);
        return true;
    case far_atomic::atomic_metadata_op:
        return true;
    default:
        return false;
    }
    byte_order::store(memory, size, bigEndian_, result);
    return true;
}

// Add, exclusive-or and the maximum and minimum operations fall to the default here, in line with
// isWellFormed, which refuses them at 16 bytes.
bool AtomicRequest::applyWide(uint8_t* memory)
{
    switch (operation_) {
    case far_atomic::atomic_bit_clear:
        for (unsigned i = 0; i < 16; ++i)
            memory[i] = static_cast<uint8_t>(memory[i] & ~operand_[i]);
        return true;
    case far_atomic::atomic_bit_set:
        for (unsigned i = 0; i < 16; ++i)
            memory[i] = static_cast<uint8_t>(memory[i] | operand_[i]);
        return true;
    case far_atomic::atomic_swap:
        std::memcpy(memory, operand_, 16);
        return true;
    case far_atomic::atomic_compare_and_swap:
        if (std::memcmp(memory, operand_, 16) == 0)
            std::memcpy(memory, operand_ + 16, 16);
        return true;
    default:
        return false;
    }
}

void AtomicRequest::completeAsRead(const uint8_t* memory)
{
    if (returnsPriorValue_ && (isNarrow(size_) || size_ == 16))
        capturePrior(memory);
    status_ = ResponseStatus::OK;
}

std::ostream& operator<<(std::ostream& out, const AtomicRequest& request)
{
    const far_atomic::far_atomic_op_t operation = request.operation();
    out << AtomicRequest::operationName(operation);
    if (AtomicRequest::usesByteOrder(operation))
        out << (request.bigEndian() ? "-be" : "-le");
    // An ill-formed request stops here, since the dumps below read size bytes from the fixed
    // operand and prior buffers.
    if (!request.isWellFormed()) {
        out << "-NOT-WELL-FORMED-byte_size:" << static_cast<unsigned>(request.size());
        return out;
    }
    const unsigned size = request.size();
    if (operation == far_atomic::atomic_compare_and_swap) {
        out << "-[cmp:";
        writeHex(out, request.operand(), size);
        out << " repl:";
        writeHex(out, request.operand() + size, size);
        out << "]";
    } else if (operation != far_atomic::atomic_metadata_op) {
        out << "-";
        writeHex(out, request.operand(), size);
    }
    if (request.priorValueCaptured()) {
        out << "-";
        writeHex(out, request.priorValue(), size);
    } else if (request.returnsPriorValue() && !AtomicRequest::alwaysReturnsPriorValue(operation)) {
        out << "-returns-prior-value";
    }
    if (request.serviced()) {
        const uint32_t code = request.rawStatus();
        // Code 0, a request marked serviced without an answer, prints as empty text; codes past
        // the table print as unknown.
        out << (code < sizeof(statusTexts) / sizeof(statusTexts[0]) ? statusTexts[code] : "-UNKNOWN-RESPONSE");
    } else {
        out << "-service-not-found";
    }
    return out;
}

} // namespace pv
