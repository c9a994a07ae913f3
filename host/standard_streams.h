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
// line), so no writer checks anything before its write. The streams'
// descriptions are shared with the parent and its other children (a
// terminal, a launcher's socket, a pipe), so the rule changes none of
// them and opens nothing: it only changes which description the program's
// own descriptor 1 or 2 leads to.
// - A pipe, FIFO, socket or terminal is left as it is and checked every
//   tickPeriodMs from then on: one look tells no slow reader from one
//   that stopped. It is cut once its reader has stopped: for
//   stoppedAfterMs of checks in a row it had no room and nothing was taken
//   from it (its queue did not shrink, and no write of the program
//   returned, which a writer that waits on it does whenever its reader
//   takes a part). A pseudo-terminal tells its writer less: its queue
//   always reads 0 (what its reader has not taken waits on the other
//   side), and its reader's taking makes room only once it has taken two
//   of the kernel's buffers (512 bytes for writes of up to 256 bytes, as
//   the program's own text is written, host/own_text.h, 1 KiB up to 512,
//   2 KiB and more for a large one); a write waiting on it tries
//   again only when a signal interrupts it: the checks' signal, which goes
//   to the main thread, where the program's own lines are written (the
//   thread that checks without a timer interrupts it). So a terminal
//   counts as stopped after terminalStoppedAfterMs, in which a reader that
//   takes 100 bytes a second makes room at least once for writes of up to
//   512 bytes.
//   Cut, descriptor 1 or 2 is put on /dev/null, held open
//   from the start, so its reader gets the stream cut there and every
//   later write goes nowhere; a cut of standard output is said on
//   standard error when that has room.
// - A stream a user's output is written to at the moment (a flash image,
//   a log named /dev/stdout, host/output_in_hand.h) is not cut by the
//   checks: that save is finished at the first signal, as a save to any
//   pipe, and a second signal cuts it.
// - After each cut every thread of the program is woken (SIGURG, handled
//   with SA_RESTART, unblocked from the start), so that a write waiting on
//   the old description starts again on /dev/null; the wake is repeated at
//   the next checks, for a thread that was between the two.
// - What the checks need is made at the start, each with a way of its own
//   should it fail: without a POSIX timer (no queued signal left to the
//   user) a thread made then checks; without /dev/null the stream is put
//   on a pipe whose reader is gone, whose writes fail; without
//   /proc/self/task the main thread alone is woken; without /proc/self/io
//   only the queue tells what the reader took.
// - A regular file, a device such as /dev/full, or a descriptor that was
//   never writable (a terminal or a FIFO opened to read) is left alone: a
//   write to it fails or succeeds as before, and a failure is the run's.

#include <cstddef>

namespace zv {

// Opens each of descriptors 0, 1 and 2 that is not open on /dev/null.
void openClosedStandardStreams();

// Takes what giveUpStalledStandardStreams needs, so that the handler
// needs nothing it may not get: /dev/null, /proc/self/task and
// /proc/self/io held open, the wake's handler, SIGURG unblocked on the
// calling thread (every thread made after it inherits that), the checks'
// timer or thread. Not
// async-signal-safe; call it before the handler that uses
// giveUpStalledStandardStreams is installed, and before any thread.
void prepareStandardStreamRelease();

// The time between two checks of a stream left as it was.
constexpr int tickPeriodMs = 50;
// How long a stream has no room and nothing taken from it before its
// reader counts as stopped.
constexpr int stoppedAfterMs = 3000;
// The same for a terminal, whose reader is seen taking only two of the
// kernel's buffers at a time (above): over twice the 5.1 s a reader at 100
// bytes a second needs for the 512 bytes of the program's own text, written
// in pieces of at most 256 bytes (host/own_text.h).
constexpr int terminalStoppedAfterMs = 12000;

// Async-signal-safe. The rule above, taken once: later calls do nothing.
void giveUpStalledStandardStreams();

// For test programs that run several simulations in one process: a cut
// keeps a copy of the stream's description (one descriptor more, which
// the program itself does not spend), so that restoreStandardStreams can
// put it back.
void keepStandardStreamsRestorable();

// Ends the checks and puts standard output and error back as they were
// before the release, where a copy was kept.
void restoreStandardStreams();

} // namespace zv
