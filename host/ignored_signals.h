#pragma once
// The signals the program ignores for itself, so that the write they would
// end the process at takes its caller's failure path instead: SIGXFSZ (a
// write past a file-size limit fails with EFBIG) and SIGPIPE (a write to a
// pipe or socket whose reader is gone fails with EPIPE). A program the
// simulator starts gets them back at their default, as from a shell.

#include <signal.h>

namespace zv {

// Ignores each of them in this process.
void ignoreProgramSignals();

// Adds each of them to `signals` (for posix_spawnattr_setsigdefault).
void addIgnoredProgramSignals(sigset_t& signals);

} // namespace zv
