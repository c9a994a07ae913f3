#pragma once
// Checks the tags stored for a chunk of a transaction against the tags the
// transaction expects (its tag buffer). `result` is sticky: 0 nothing
// checked yet, 1 every checked tag matched, 2 a mismatch was found.
// With a fault map (one byte per transaction byte) every mismatching
// granule's bytes of the chunk are marked 2 and the check goes on;
// without one it stops at the first mismatch.

#include <cstdint>
#include <iosfwd>

namespace pv {

struct HostRegion;

enum class TagCheckResult : uint32_t { UNUSED = 0, SUCCESS = 1, FAILURE = 2 };
// "UNUSED", "SUCCESS", "FAILURE", or "ERROR" for any other value.
std::ostream& operator<<(std::ostream& out, TagCheckResult result);

struct TagChecker {
    const uint8_t* expected = nullptr;
    uint32_t result = 0;
    uint8_t* faultMap = nullptr;

    // `stored` holds the tag of the chunk's first granule and those after
    // it. True when this call found no mismatch.
    bool check(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size);
    // The fault-map form: 2 when this call found a mismatch, 0 otherwise.
    uint32_t checkWithFaultMap(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size);

    // The chunk's stored tags from a host region. A region without tags
    // (flags bit 0 clear) compares nothing, leaves `result` and answers
    // true (1); so does a region whose tags do not cover the chunk.
    bool check(const HostRegion& region, uint64_t address, uint64_t offset, uint64_t size);
    uint32_t checkWithFaultMap(const HostRegion& region, uint64_t address, uint64_t offset, uint64_t size);

    // Bursts: beats << log2BeatSize bytes, none for log2BeatSize -1.
    static uint64_t burstSize(uint32_t beats, int32_t log2BeatSize)
    {
        return log2BeatSize < 0 ? 0 : static_cast<uint64_t>(beats) << log2BeatSize;
    }
    bool checkBurst(const HostRegion& region, uint64_t address, uint64_t offset, uint32_t beats,
                    int32_t log2BeatSize)
    {
        return check(region, address, offset, burstSize(beats, log2BeatSize));
    }
    uint32_t checkBurstWithFaultMap(const HostRegion& region, uint64_t address, uint64_t offset, uint32_t beats,
                                    int32_t log2BeatSize)
    {
        return checkWithFaultMap(region, address, offset, burstSize(beats, log2BeatSize));
    }

private:
    bool compare(const uint8_t* stored, uint64_t address, uint64_t offset, uint64_t size);
    const uint8_t* storedTags(const HostRegion& region, uint64_t address, uint64_t size) const;
};

} // namespace pv
