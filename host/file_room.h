#pragma once
// Room on the file system for writes that reach a file through a shared
// mapping. A store into a mapped page whose file blocks do not exist yet
// (a hole of a sparse file, a file just grown by ftruncate) makes the file
// system allocate them at that moment; when it has none left (a full disk,
// a full tmpfs, a quota) the process gets SIGBUS. Reserving the range first
// turns that into an error code a caller can report.

#include <cstdint>

namespace zv {

// Allocates the file blocks of [offset, offset + length) of the open file
// `fd`; the file's size and contents stay as they are, and nothing beyond
// the range is allocated, so a sparse file stays sparse. Where the file
// system cannot allocate without writing (EOPNOTSUPP), the part of the
// range inside the file is written back through the descriptor with the
// bytes it holds. 0, or the errno of the refusal (ENOSPC, EDQUOT, EIO...).
int reserveFileRoom(int fd, uint64_t offset, uint64_t length);

// The fallback above on its own: reads the part of the range inside the
// file and writes the same bytes back at their place. 0 or the errno.
int rewriteFileRange(int fd, uint64_t offset, uint64_t length);

// Grows the file to `size` bytes when it is shorter, with room for every
// byte added (a file already that long is left alone). 0 or the errno.
int growFileWithRoom(int fd, uint64_t size);

} // namespace zv
