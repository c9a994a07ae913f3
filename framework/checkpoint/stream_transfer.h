#pragma once
// Whole-stream and exact-count transfers between memory and checkpoint
// streams. Failures are reported by the result only; nothing is thrown or
// printed. A read or write that makes no progress (answers 0, or an
// impossible count) while bytes remain counts as a failure, so no loop
// spins on a stalled stream.

#include <cstdint>
#include <sstream>

namespace cp {

class StreamProvider;

// True when exactly `count` bytes were read from the open handle.
bool readFully(StreamProvider* streams, int32_t handle, void* buffer, uint32_t count);
// True when exactly `count` bytes were written to the open handle.
bool writeFully(StreamProvider* streams, int32_t handle, const void* buffer, uint32_t count);
// Opens the stream for reading, reads it to its end and closes it. On
// success `text` holds the whole content; on failure it is left unchanged.
bool readStreamToString(StreamProvider* streams, const char* name, std::stringstream& text);
// Opens the stream for writing, writes the whole text and closes it.
bool writeStreamFromBuffer(StreamProvider* streams, const char* name, const std::ostringstream& text);

} // namespace cp
