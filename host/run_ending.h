#pragma once
// The user has asked the run to end (an end signal, the time limit). A wait
// that is no work of the run, but only of what it may be given (an input's
// open that waits for a FIFO's writer, host/named_file_open.h), gives up
// once this is noted, so it never holds the end of the run. The owner of
// the end signals (vyt/vyt_run_guard) notes it; nothing in host/ decides
// when a run ends.

namespace zv {

// Async-signal-safe.
void noteRunEnding();
// Async-signal-safe.
bool runEnding();
// A new run of the same process is not ending (for test programs that run
// several simulations in one process).
void clearRunEnding();

// The exit code of a process that ends now with `code` from wherever it
// is (ProcessSingleton::exitProcess), as the owner of the end signals
// gives it after one came (at least 128 + the signal, as from the end of
// the program); `code` itself while that owner has set no rule.
int exitCodeAtRunEnd(int code);
// That owner's rule; null for none.
void setExitCodeAtRunEnd(int (*rule)(int code));

} // namespace zv
