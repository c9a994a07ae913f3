#pragma once
// SipHash-2-4, the keyed hash behind the TCP proxy's initial sequence
// numbers: a 64-bit value of a short message that tells nothing of the
// 128-bit key, so no one who sees some values can work out another.

#include <cstddef>
#include <cstdint>

namespace usernet_hash {

// Of `length` bytes at `data` under the 16 bytes at `key`; both read as
// the algorithm's own little-endian words, on any host.
uint64_t sip_hash_2_4(const uint8_t key[16], const uint8_t* data, size_t length);

} // namespace usernet_hash
