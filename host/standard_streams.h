#pragma once
// The program's standard streams at the two ends of a run.
//
// At the start, a standard stream the program was started without (a
// launcher that closed it) is opened on /dev/null, so that no file, pipe
// or socket the program opens later takes its number and receives what is
// meant for standard output or error.
//
// Once the user has asked for the end, no write to standard output or
// error may hold the program: its saves still have to be made. The signal
// handler (vyt/vyt_run_guard) calls giveUpStalledStandardStreams, which
// takes the rule for every writer at once, whoever it is (the message
// printer, SystemC's report handler, the parameter log, an exception's
// line), so no writer checks anything before its write:
// - a standard stream whose reader has stopped reading (no room at the
//   signal) is given up at once: it is put on /dev/null, so its reader
//   gets the stream cut there, and a write waiting on it ends;
// - any other stream that could wait (a pipe, FIFO, socket or terminal)
//   takes further writes as far as it has room and never waits: what
//   does not fit is not written and the writer sees the failure. It gets
//   a description of its own that never waits; where none can be opened
//   (a socket, another user's pipe) its shared one is made so until
//   handBackSharedStandardStreams;
// - a regular file (or /dev/null) is written as before.
// Each thread of the program that waits in a write is woken, so the write
// goes on through the new descriptor.

#include <cstddef>

namespace zv {

// Opens each of descriptors 0, 1 and 2 that is not open on /dev/null.
void openClosedStandardStreams();

// Makes ready what giveUpStalledStandardStreams needs (the wake-up of the
// program's threads). Not async-signal-safe; call it before the handler
// that uses giveUpStalledStandardStreams is installed.
void prepareStandardStreamRelease();

// Which streams a call found without room, and so gave up at once.
enum : unsigned { standardOutputGivenUp = 1u, standardErrorGivenUp = 2u };

// Async-signal-safe. The rule above, taken once: later calls do nothing
// and answer 0.
unsigned giveUpStalledStandardStreams();

// Standard output or error (1 or 2) no longer waits: a failed write to it
// after this is the rule above, not the reader's fault.
bool standardStreamReleased(int fd);

// Async-signal-safe. A description others share, which the release made
// non-blocking, waits again: at the program's very end, once nothing more
// is written (the program's own streams stay as the release left them).
void handBackSharedStandardStreams();

// Puts standard output and error back as they were before the release
// (for test programs that run several simulations in one process).
void restoreStandardStreams();

} // namespace zv
