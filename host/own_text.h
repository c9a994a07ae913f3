#pragma once
// The program's own text (its messages, --stat, the parameter log, the
// reports' display, the listings) on a standard stream, in pieces.
//
// Once an end signal came, the checks (host/standard_streams.h) judge a
// terminal's reader by whether a write of the program returns. Its writer
// gets room back only as its reader empties one of the kernel's buffers
// whole, and a write gets buffers as large as itself: up to 256 bytes one
// that holds 512, a large one buffers of 3.5 KiB, taken 2 KiB of the write
// at a time. One large write into a terminal read at 100 bytes a second
// returns nothing for 20 s and more, past terminalStoppedAfterMs, and the
// reader is cut though it reads. In pieces of at most ownTextPieceSize,
// each written through before the next, a write returns whenever that
// reader has taken 512 bytes (5.1 s at 100 bytes a second). stdio bounds
// no large write itself: one fwrite larger than the stream's buffer is one
// write(2), whatever the buffering.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace zv {

// The most one write of the program's own text holds.
constexpr std::size_t ownTextPieceSize = 256;

// Writes `size` bytes of `text` on `stream` (std::cout or std::cerr, or any
// other stream): what the stream held before is flushed first, then each
// piece is written and flushed. A piece holds whole lines, as many as fit;
// a longer line goes in pieces of ownTextPieceSize, its last part starting
// the next piece. std::cout and std::cerr keep their stdio stream locked
// throughout, so that no other thread's printf lands between two pieces.
// False once the stream has failed: the rest is not written, and the
// stream keeps its failure for whoever checks it at the end. On std::cerr
// nothing waits for standard output (the stream's tie is not flushed).
bool putOwnText(std::ostream& stream, const char* text, std::size_t size);
bool putOwnText(std::ostream& stream, const std::string& text);

// The errno value of the first write of the program's own text on
// standard output (`descriptor` 1) or error (2) that failed, kept from
// that write; 0 while none failed. stdio drops what it could not write,
// so the reason cannot be asked for again later.
int ownTextWriteFailure(int descriptor);

} // namespace zv
