#pragma once
// SipHash-2-4, the keyed hash of the TCP proxy's initial sequence numbers:
// without its 128-bit key, no value of it tells anything of another.

#include <cstddef>
#include <cstdint>

namespace usernet_hash {

// Of `length` bytes at `data` under the 16 bytes at `key`; both read as
// the algorithm's own little-endian words, on any host.
uint64_t sip_hash_2_4(const uint8_t key[16], const uint8_t* data, size_t length);

} // namespace usernet_hash
