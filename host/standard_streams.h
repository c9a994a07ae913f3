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
//   always reads 0, and its reader's taking frees room only in the
//   kernel's buffers, two of which it has to take (512 bytes for writes up
//   to 256 bytes, twice that up to 512) before a write goes on; so a
//   terminal counts as stopped after terminalStoppedAfterMs, in which a
//   reader that takes 100 bytes a second frees them. The write that goes
//   on then is the main thread's, where the program's own lines are
//   written: the checks' signal reaches it, and a write to a terminal
//   tries again only when something interrupts it.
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
// The same for a terminal, whose reader is seen taking only a pair of the
// kernel's buffers at a time (above): over twice the 5.1 s a reader at 100
// bytes a second needs for the 512 bytes the program's lines fill.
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
