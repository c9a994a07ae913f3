#pragma once
// A program the tests run under strace (some of its calls logged, stopped
// or delayed), and the process strace started. Neither outlives the case,
// whatever ends it. strace running a command ignores the end signals (HUP,
// INT, QUIT, PIPE, TERM), and does not take its tracee with it when it is
// killed: a program it stopped then stays stopped for good, as only the case
// would have let it go on. So strace ends with the thread that started it,
// and the program with strace: each gets SIGKILL when its parent ends, set by
// setpriv just before it becomes the one or the other (for the program after
// the change of user, which would clear it); what the program starts, which
// has no such signal, goes with the run's process group (program_runner.h).
// An end signal to the case's group, ctest's SIGKILL at its time bound, the
// run's destructor after a failed assertion: each ends all of them.

#include "another_user.h"
#include "program_runner.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace programtest {

// strace with `options` tracing `program` with `arguments`, or, where
// `user` is given, its copy of the program as that user; started as
// program_run starts a program, with `environment`, from the thread that
// waits for it (the case's own: strace ends when that thread does). pid()
// is strace's; `given` as program_run takes it. Throws std::runtime_error
// when setpriv is not installed.
program_run traced_run(const std::string& strace, const std::vector<std::string>& options,
                       const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const another_user* user = nullptr,
                       const given_streams& given = {});

// strace may trace a program here (a container may refuse ptrace).
bool strace_traces_here();

// The one child of `tracer` (the program strace started); -1 while it has
// none.
pid_t traced_child(pid_t tracer);

} // namespace programtest
