#pragma once
// What a page of a page store asks of the slave that holds it: the slave's
// options and widest access, the storage region of an address, the
// peripheral behind its "device" port and the slave's trace points.

#include "bus/slave/slave_config_t.h"
#include "bus/slave/storage_region.h"
#include "bus/tx_result.h"

#include <cstdint>

namespace pv {

class AccessBuffer;
class AtomicRequest;
class TransactionAttributes;

class PageAccessOwner {
public:
    virtual ~PageAccessOwner() = default;
    // Checked by the pages before the DMI trace point (it sits on every
    // grant): the source's activation, mirrored, and its bypass printing.
    bool dmiTraced() const { return (dmiActivation_ | dmiBypass_) != 0; }
    // The one storage region over the whole space, or null when there are
    // several (then storageRegionAt decides).
    const StorageRegion* soleRegion() const { return soleRegion_; }

    virtual const slave_config_t& options() const = 0;
    // log2 of the widest beat served in one piece.
    virtual int32_t maxAccessShift() const = 0;
    // The storage region (and so the latencies per byte) holding `address`.
    virtual const StorageRegion& storageRegionAt(uint64_t address) const = 0;
    // The peripheral's "read" / "write", or their debug forms.
    virtual Tx_Result deviceRead(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                 bool debug) = 0;
    virtual Tx_Result deviceWrite(const TransactionAttributes& attributes, AccessBuffer& record, uint64_t address,
                                  bool debug) = 0;

    // Trace points; they cost nothing while nobody listens.
    // `mask` bit i: byte i of the access was never written.
    virtual void traceUninitialisedRead(uint64_t /*address*/, uint8_t /*widthBits*/, uint16_t /*mask*/) {}
    // `direction` 1 for a read, 0 for a write.
    virtual void traceUnmonitoredExclusive(uint64_t /*address*/, bool /*nonSecure*/, uint32_t /*direction*/) {}
    // After a far atomic operation changed `memory`.
    virtual void traceAtomicAccess(const TransactionAttributes& /*attributes*/, uint64_t /*address*/,
                                   const AtomicRequest& /*operation*/, const uint8_t* /*memory*/)
    {
    }
    // Operations: 0-3 storage handed to a channel (read channel read /
    // write, write channel read / write), 4 withdrawn, 5 storage installed.
    virtual void traceDmi(uint32_t /*operation*/, uint64_t /*address*/, uint32_t /*size*/, const void* /*storage*/) {}

protected:
    uint8_t dmiActivation_ = 0;
    uint8_t dmiBypass_ = 0;
    const StorageRegion* soleRegion_ = nullptr;
};

} // namespace pv
