#pragma once
// The program's report log (--log FILE) and the check of its outputs at
// the end of the run. SystemC's own log would open the file only at the
// first report (waiting there for a FIFO's reader), keep an older run's
// contents when this run reports nothing, and drop a report it cannot
// write in silence. This log is opened when the option is read, through
// the named-file helper (a FIFO nobody reads is refused at once); it holds
// this run's reports only (emptied once the simulation is to start; the
// reports before that are held till then, so a log that names a file of
// the run's own is refused before it touches it); a run that never starts
// writes what it held then (help, a listing, --version), or, refused on
// its command line or having reported nothing, removes the file it made,
// also through a link, and leaves an older log as it was. A file that
// cannot be emptied (append-only, sealed against shrinking), or whose
// write fails, is written no more and keeps what it held: the program says
// so on standard error at once, and the reports from there on go to the
// console as where no log is named (the failed one and those held whole);
// the end of the run fails (a failure of the final close is named there).

#include <string>

namespace sc_core {
class sc_report;
}

namespace vyt {

// Makes `file` the log: the reason it cannot be written, empty when it can.
// An empty name is no log: the reports stay on the console. The file an
// earlier call made, and nothing was written to, is removed.
std::string vyt_report_log_open(const char* file);

// The simulation is to start: the log starts empty, then takes the
// reports that came before; one that cannot be emptied takes none of this
// run's reports, which go to the console.
void vyt_report_log_start();

// The command line was refused (a file named twice among the reasons): the
// log is not written, and a file the run made for it is removed.
void vyt_report_log_refused();

// SystemC's report handler once the program's report handler is made, or
// the log opened, and the display and log step of the program's own
// handlers: the display as SystemC's default handler writes it, in pieces
// (host/own_text.h), the report written to the log when its actions log
// it, then the default handler's other actions. `actions` is an
// sc_core::sc_actions.
void vyt_report_log_show(const sc_core::sc_report& report, const unsigned& actions);

struct vyt_outputs_at_end {
    int exitcode = 0;         // raised to 1 when an output failed
    bool reader_gone = false; // standard output's reader has gone, and that is no failure
};

// At the end of the run: names on standard error, with the system's
// reason, a log whose final close failed (a log that failed before is
// named once, when it did) or a standard output whose write or final
// flush failed, and answers the exit code raised to 1 when one did. With
// `reader_may_go` (the run only showed information: help, a listing, the
// version) a standard output whose reader has gone (EPIPE) is not named,
// and the answer says so.
vyt_outputs_at_end vyt_report_outputs_at_end(int exitcode, bool reader_may_go);

} // namespace vyt
