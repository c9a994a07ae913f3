#pragma once
// The options sc_main handles itself, before the export layer sees the
// command line.

namespace sc_core {
class sc_time;
}

namespace vyt {

// One tick is 10 ns: a value in ticks becomes seconds by dividing it by 1e8.
struct vyt_start_settings {
    double quantum_ticks = 10000;
    double min_sync_latency_ticks = 100;
    bool model_exitcodes = true;
    bool version_requested = false;
};

// Consumes -Q/--quantum N, -M/--min-sync-latency N, --log FILE (each also as
// option=value), --disable-model-exitcode and --version from argv[1..],
// keeps every other argument in order, nulls the freed slots at the end and
// lowers argc. A valued option without a value prints "<argv[0]>: option
// '<option>' requires an argument" on standard error and ends the process
// with exit code 1. --log sets SystemC's log file and suppresses its display
// action (also when it was forced), so the reports go to the file only
// (vyt_report_log.h); a log file that cannot be written (a directory, a
// missing folder, no permission, a FIFO nobody reads) prints "ERROR: option
// '--log': cannot write log file '<file>': <reason>" on standard error and
// ends the process with exit code 1. "--log=" with an empty name is no log:
// the reports stay on the console.
// --version removes ZM_VYT_DISABLE_BANNER from the environment.
void vyt_preparse_options(int& argc, char* argv[], vyt_start_settings& settings);

// The TLM global quantum for a quantum in ticks. A negative count (the
// options read "-5" as -5) gives no quantum rather than a wrapped-around
// huge one.
sc_core::sc_time vyt_quantum_time(double ticks);

// The process keeps only the low 8 bits of its exit code: a code outside
// 0..255 becomes 255, so that a failure never reads as success.
int vyt_exit_status_for_os(int exitcode);

} // namespace vyt
