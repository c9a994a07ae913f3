#pragma once
// A run that runs out of memory while it reads a user's file ends with one
// line that says so, naming what it was reading, and exit code 1, never
// with an uncaught std::bad_alloc. Every such reader is bounded by the
// whole file, so this is a machine short of memory or a cap on the
// program's memory (prlimit --as) set close to what it needs.

#include <string>

namespace zv {

// "ERROR: out of memory reading <what>" on standard error, then the end of
// the process with exit code 1 through ProcessSingleton::exitProcess, so
// that it may be called inside a singleton's construction. `what` names the
// kind of file and the file as echoText shows it.
[[noreturn]] void exitOutOfMemory(const std::string& what);

} // namespace zv
