#pragma once
// The access record that travels with every bus access. The defaults are
// those a transaction generator gives a fresh record.

#include "bus/host_region.h"

#include <cstdint>
#include <cstring>

namespace pv {

class UserPayloadBase;

class AccessBuffer {
public:
    // Bits 2 and 3 of the flags byte: the two response bits.
    static constexpr uint8_t responseBitsMask = 0x0C;
    // The transaction-type code of a fresh record ("Default").
    static constexpr uint64_t defaultOperation = 18;

    uint64_t operation = defaultOperation; // low 32 bits: the operation code
    uint32_t second = 0;
    uint8_t flags = 0;
    uint8_t* data = nullptr; // the current beat's data
    UserPayloadBase* userPayload = nullptr;
    uint8_t* hostWrite = nullptr;
    uint8_t* hostRead = nullptr;
    uint64_t spare = 0;
    uint64_t hostRangeFirst = 1;
    uint64_t hostRangeLast = 0;
    uint8_t hostRangeFlag = 0;     // a direct-access range is offered
    uint8_t watchWrites = 0;
    uint8_t hostRangeAnswered = 0; // the third grant flag
    uint8_t readResponse = 0;      // read granted
    uint8_t writeResponse = 0;     // write granted
    void* metadata = nullptr;
    uint64_t metadataWord = 0;
    HostRegion hostRegion;
    uint64_t carriedValue = 0;
    uint64_t further[2] = {0, 0};
    uint32_t beatCount = 1;
    uint8_t* beatStatus = nullptr;
    uint32_t completedBeats = 0; // also the current beat index
    int32_t accessSize = -1;     // log2 of the bytes per beat; -1: no bytes

    int32_t operationCode() const { return static_cast<int32_t>(static_cast<uint32_t>(operation)); }
    void setOperationCode(int32_t code)
    {
        operation = (operation & ~static_cast<uint64_t>(0xFFFFFFFFu)) | static_cast<uint32_t>(code);
    }
    uint32_t responseBits() const { return (flags >> 2) & 3u; }
    void setResponseBits(uint32_t bits)
    {
        flags = static_cast<uint8_t>((flags & ~responseBitsMask) | ((bits & 3u) << 2));
    }

    // Bytes per beat: 1 << accessSize, 0 for -1.
    uint32_t beatBytes() const { return accessSize < 0 ? 0 : (1u << accessSize); }
    // All the bytes of the access, in 64 bits so that no count wraps.
    uint64_t accessBytes() const { return static_cast<uint64_t>(beatCount) * beatBytes(); }
    ke::range_t<uint64_t> hostRange() const { return ke::range_t<uint64_t>(hostRangeFirst, hostRangeLast); }
    void setHostRange(const ke::range_t<uint64_t>& range)
    {
        hostRangeFirst = range.first;
        hostRangeLast = range.last;
    }

    // The direct-access window of a valid grant (flag set, range not
    // empty): the grant's range, the host region's when the grant's is
    // empty, otherwise their intersection; `pointer` is the direction's
    // host pointer moved to the window's first address (null without one).
    // Without a valid grant: null and the empty range.
    ke::range_t<uint64_t> directAccessWindow(bool read, uint8_t*& pointer) const;

    // Records the current beat's status and moves to the next beat; false
    // when no beat is left, the data pointer back at the first beat.
    bool appendByte(uint8_t status);
    // Moves to a beat: back to the first beat while beats remain, then on.
    void seekBeat(uint32_t index);
    // 1, 2, 4, 8 or 16 bytes; any other size gives -1.
    void setBeatSize(uint32_t bytes);
    // Every beat completed, each beat status (when there are any) `status`.
    void finishWithStatus(uint8_t status)
    {
        completedBeats = beatCount;
        if (beatStatus != nullptr)
            std::memset(beatStatus, status, beatCount);
    }
    // Every beat completed; the statuses are left alone.
    void finish() { completedBeats = beatCount; }
};

} // namespace pv
