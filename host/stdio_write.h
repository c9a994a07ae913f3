#pragma once
// A stdio stream's write and flush as they count for data: taken whole, or
// failed with the reason of the write that failed.
//
// A count alone does not tell. On a line-buffered stream (a terminal, or
// stdbuf -oL), fwrite of a piece that ends a line writes it through at
// once; when that write fails, glibc drops what it held and still answers
// the whole count, and the fflush after finds nothing left to write. Only
// the stream's error flag, raised by that failed write, says the bytes
// are lost. A flag already raised before the call (another writer's
// failure) says nothing of this call: it is judged by its counts alone.

#include <cstddef>
#include <cstdio>

namespace zv {

// fwrite of all `size` bytes: true when the stream took them all and no
// write failed meanwhile; false with the failed write's errno value in
// `error` (0 where the library left none). Takes the stream's lock, as
// fwrite does (a caller may hold it already: the lock is recursive).
bool stdioWrite(std::FILE* stream, const void* data, std::size_t size, int& error);
// fflush, judged the same way.
bool stdioFlush(std::FILE* stream, int& error);

} // namespace zv
