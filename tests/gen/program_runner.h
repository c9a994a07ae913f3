#pragma once
// Runs a program as a user would: posix_spawn with an argument vector and
// an environment, standard output and error captured, the exit status read.
// The program starts with every signal at its default and none blocked, as
// ctest starts a case, whatever the test program inherited or did with them
// (tests/host/default_signals.h). Neither it nor what it starts outlives
// the run, nor the test process, however that ends: the program is in a
// process group of its run's (or, given a terminal, leads a session of its
// own), which a watcher ends with the test process (tests/host/group_watcher.h)
// and the run ends as it goes.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hosttest {
class LentFolder;
}

namespace programtest {

struct program_result {
    int exit_code = -1; // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
    double cpu_seconds = 0.0; // user and system time the program used
    long peak_memory_kib = 0; // the most memory it held at once (resident)
};

// Descriptors the program gets as its standard output and error in place
// of the pipes program_run reads (-1: the pipe). The caller keeps them
// open, and reads them itself.
struct given_streams {
    int output = -1;
    int error = -1;
    // A terminal (its path) the program gets as standard input and as its
    // controlling terminal, in a session of its own, as a login shell's
    // command has one: its /dev/tty. Empty: /dev/null, no terminal.
    std::string terminal;
    // The folder the program starts in; empty: the test's own (ctest's
    // working folder in the build tree).
    std::string working_folder;
};

class program_run {
public:
    // `environment` entries NAME=VALUE are added (replacing the inherited
    // value); every inherited ZM_*, VYT_* and ZOLVAR_* variable is dropped
    // first, so the program sees only what the test sets.
    program_run(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}, const given_streams& given = {});
    // Kills the program, if it still runs, and what it started in its
    // group.
    ~program_run();
    program_run(const program_run&) = delete;
    program_run& operator=(const program_run&) = delete;

    // Reads output until standard output holds `text`; false when the
    // program ends first or `timeout_ms` passes.
    bool wait_for_output(const std::string& text, int timeout_ms);
    // The same for standard error.
    bool wait_for_error_output(const std::string& text, int timeout_ms);
    // Reads output until `ready` answers true or the program has ended
    // (false then, and after `timeout_ms`).
    bool wait_until(const std::function<bool()>& ready, int timeout_ms);
    void send_signal(int signal);
    // Sends `signal` and waits until the program has taken it: it is no
    // longer pending. The same signal sent after it is then a delivery of
    // its own, where two sent blind, however far apart, may meet as one
    // pending signal when the program runs late. (Another signal sent
    // after it may still be handled first, by another thread, while the
    // one that took this waits to run: wait for what its handler does.)
    // False when it is still pending after `timeout_ms`.
    bool send_signal_and_wait_taken(int signal, int timeout_ms);
    // Closes the reading end of standard output (and of standard error),
    // as a reader such as `head` does once it has what it wants: the
    // program's later writes there fail.
    void close_output(bool standard_error_too);
    // Stops reading standard output (and standard error) and fills what
    // is left of its pipe, as a reader that has stopped reading leaves it
    // (a pager left open, a stopped job): the program's next write there
    // waits. Nothing more is read from it until the program has ended.
    // Filled through a writing end the runner opens from its own reading
    // end, never through the program's descriptors, which are the
    // program's to change. False when the pipe could not be filled.
    bool stall_output(bool standard_error_too);
    // Stops reading standard output, as a reader that reads nothing from
    // the start, and makes its pipe hold `room` bytes (rounded up to whole
    // pages): once the program has written that much, its next write
    // there waits. False when the pipe cannot be made so.
    bool hold_output(int room);
    // The program's main thread waits in a write to standard output.
    bool waits_on_output() const;
    // What has been read from standard error so far.
    const std::string& error_output() const { return result_.err; }
    pid_t pid() const { return pid_; }
    // Reads to the end and waits for the exit; kills the program after
    // `timeout_ms`.
    program_result finish(int timeout_ms = 60000);

private:
    // One round of reading; false when both streams are closed.
    bool read_some(int timeout_ms);
    // Kills the program, if it has not been waited for, with what it
    // started in its group, and its watcher.
    void end_the_group();

    pid_t pid_ = -1;
    pid_t watcher_ = -1;       // leads the program's group, or watches its session
    int watch_ = -1;           // the watch's writing end
    bool own_session_ = false; // the program leads a session of its own
    int out_fd_ = -1;
    int err_fd_ = -1;
    bool out_stalled_ = false;
    bool err_stalled_ = false;
    program_result result_;
};

// In a forked child: becomes `program` with `arguments`, the environment
// as it is; exits with 121 when it cannot.
[[noreturn]] void exec_program(const std::string& program, const std::vector<std::string>& arguments);

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {}, const given_streams& given = {});

// The program `pid` holds an open file whose name begins with `name` (a
// memory file shows as "/memfd:<name> (deleted)").
bool holds_file(pid_t pid, const std::string& name);

// The names in `folder` that begin with `stem` and a dot: a save's
// temporary beside the file `stem`.
std::vector<std::string> temporaries(const std::string& folder, const std::string& stem);
// The same in a folder another user may change (lent to the program's
// user), listed through the descriptor it holds from before the lending:
// in the folder `in` of it ("": itself), none of its names followed.
std::vector<std::string> temporaries(const hosttest::LentFolder& folder, const std::string& stem,
                                     const std::string& in = "");

// A pty whose slave reads and writes raw bytes (no echo, no line ends
// changed), both ends closed on exec; the slave opened with `slave_mode`
// (O_RDWR, O_RDONLY, O_WRONLY). False when one cannot be made so.
bool open_raw_pty(int& master, int& slave, int slave_mode);

} // namespace programtest
