#include "gen/program/vyt_report_log.h"

#include "host/library_loader.h"
#include "host/named_file_open.h"
#include "host/output_in_hand.h"
#include "host/own_text.h"
#include "host/text_utils.h"

#include <systemc>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vyt {

namespace {

using sc_core::sc_report_handler;

struct report_log {
    std::string name;
    int fd = -1;
    zv::NamedFileTarget file; // where the name led, for its removal
    bool made = false;        // the run created the file
    bool started = false;     // emptied for this run
    // The log could not be emptied or written: written no more, it leaves
    // the run's reports on the console, as where no log is named.
    bool on_console = false;
    bool lifted_display = false;
    std::string failure; // the first write (or the emptying) that failed, its reason
    bool told = false;   // the failure is said on standard error already
    // The reports that came before the run started: the file is neither
    // emptied nor written before the run's files are known not to clash
    // (the log may name the run's own configuration). Each also as the
    // console shows it, for a log that then cannot take them.
    std::string held;
    std::string held_shown;
    bool refused = false; // the command line was refused: nothing is written
};

// Reports may be logged on the asynchronous worker's thread.
std::mutex g_log_mutex;
report_log g_log;

void record_failure(report_log& log, int error)
{
    if (log.failure.empty())
        log.failure = zv::systemErrorText(uint32_t(error != 0 ? error : EIO));
}

void say_failure(report_log& log)
{
    log.told = true;
    zv::putOwnText(std::cerr, "ERROR: option '--log': cannot write log file '" + zv::echoText(log.name) +
                                  "': " + log.failure + "\n");
}

// The log cannot be written: the line that says so, then the reports go
// to the console from here on, as where no log is named, so that none is
// lost (the one that ends a run, "stopped by user", among them). A report
// written to the file in part is shown whole.
void fail_over_to_console(report_log& log)
{
    if (log.on_console)
        return;
    log.on_console = true;
    say_failure(log);
}

// Removes the file the run made (through links too) while it is still the
// one open (a file renamed or replaced meanwhile is left alone).
void remove_if_made(report_log& log)
{
    struct stat open_file {};
    if (log.made && ::fstat(log.fd, &open_file) == 0)
        zv::removeNamedFileTarget(log.file, open_file);
}

// False when the write failed (its reason kept).
bool write_all(report_log& log, const std::string& text)
{
    // A FIFO's stalled reader holds the write here.
    zv::OutputInHand in_hand(log.fd, log.name);
    if (const int error = zv::writeNamedFile(log.fd, text.data(), text.size())) {
        record_failure(log, error);
        in_hand.failed(zv::systemErrorText(uint32_t(error)), zv::FileLeft::partly);
        return false;
    }
    in_hand.finished();
    return true;
}

// Empties a file log for this run: false, with the reason kept, when it
// cannot be emptied (an append-only file, a file sealed against shrinking).
bool empty_for_the_run(report_log& log)
{
    // A log on standard output or error is the shell's file: never emptied.
    if (zv::isStandardStreamOutput(log.fd))
        return true;
    struct stat status {};
    if (::fstat(log.fd, &status) != 0) {
        record_failure(log, errno);
        return false;
    }
    if (!S_ISREG(status.st_mode) || status.st_size == 0 || ::ftruncate(log.fd, 0) == 0)
        return true;
    record_failure(log, errno);
    return false;
}

// Empties the log for this run and writes the reports held till now. A
// log that cannot be emptied is written no more (appended to, it would
// hold an older text and this run's reports): the console shows them.
void start(report_log& log)
{
    if (log.fd < 0 || log.started)
        return;
    log.started = true;
    const bool written = empty_for_the_run(log) && (log.held.empty() || write_all(log, log.held));
    if (!written) {
        fail_over_to_console(log);
        zv::putOwnText(std::cout, log.held_shown);
    }
    log.held.clear();
    log.held_shown.clear();
}

// A report's line (`shown` as the console shows it): held till the run
// starts, then written. False when it is the console's to show: the log
// cannot be written.
bool take(report_log& log, const std::string& line, const std::string& shown)
{
    if (!log.started) {
        log.held += line;
        log.held_shown += shown;
        return true;
    }
    if (!log.on_console && !write_all(log, line))
        fail_over_to_console(log);
    return !log.on_console;
}

// Closes the log. A run that never started writes the reports it held
// (help, a listing, the version), unless its command line was refused;
// the run's file is removed when nothing is written to it.
void close_log(report_log& log)
{
    if (log.fd < 0)
        return;
    if (!log.started && !log.held.empty() && !log.refused)
        start(log);
    if (!log.started)
        remove_if_made(log);
    if (zv::closeNamedFile(log.fd) != 0 && log.started)
        record_failure(log, errno);
    log.fd = -1;
}

// A run refused on its command line (or --help, a listing) ends with exit
// before it starts: it leaves no log file that it made.
void remove_unstarted_log_at_exit()
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    if (g_log.fd >= 0 && !g_log.started) {
        remove_if_made(g_log);
        zv::closeNamedFile(g_log.fd);
        g_log.fd = -1;
    }
}

// An existing file is opened as it is (a reused log is emptied only once
// the run starts); a missing one, or the missing file a link names, is
// made, and so known as the run's.
int open_log_file(report_log& log, std::string& reason)
{
    const int fd = zv::openNamedFile(log.name, O_WRONLY | O_APPEND | O_CREAT, reason, 0666, &log.file);
    log.made = fd >= 0 && !log.file.exists;
    return fd;
}

// How standard output ended: whether a write to it failed, and why.
struct output_end {
    bool failed = false;
    int error = 0; // 0 when the failed write's reason is not known
};

// Flushes standard output. The reason of a failure is that of this flush
// when it fails, else that of the program's own write that failed, kept
// from that write (host/own_text.h). stdio dropped what it could not
// write; the system is never asked again with bytes of our own, which
// would go into the user's output. A failed write of another writer's
// leaves no reason. An end signal's release (host/standard_streams.h)
// makes no write fail (a stream cut takes every write), so a failure is
// the stream's, signal or not.
output_end standard_output_end()
{
    output_end end;
    errno = 0;
    if (std::fflush(stdout) != 0) {
        end.failed = true;
        end.error = errno;
    }
    std::cout.flush();
    if (!end.failed && (!std::cout.good() || std::ferror(stdout) != 0)) {
        end.failed = true;
        end.error = zv::ownTextWriteFailure(STDOUT_FILENO);
    }
    return end;
}

} // namespace

std::string vyt_report_log_open(const char* file)
{
    static const bool registered = (std::atexit(remove_unstarted_log_at_exit), true);
    (void)registered;
    std::lock_guard<std::mutex> lock(g_log_mutex);
    close_log(g_log);
    g_log.failure.clear();
    g_log.told = false;
    g_log.started = false;
    g_log.on_console = false;
    g_log.held.clear();
    g_log.held_shown.clear();
    g_log.refused = false;
    g_log.name = file;
    if (g_log.name.empty()) {
        // No log: the console shows the reports again.
        sc_report_handler::set_log_file_name(nullptr);
        sc_report_handler::suppress(sc_report_handler::suppress() & ~sc_core::SC_DISPLAY);
        if (g_log.lifted_display)
            sc_report_handler::force(sc_report_handler::force() | sc_core::SC_DISPLAY);
        g_log.lifted_display = false;
        return std::string();
    }
    std::string reason;
    g_log.fd = open_log_file(g_log, reason);
    if (g_log.fd < 0)
        return reason;
    // SystemC adds the forced actions after taking the suppressed ones
    // away, so the display that sc_main forces would still reach the
    // console: the log lifts it from the forced actions before suppressing
    // it. SystemC keeps the name but never opens it: the handler below
    // writes the log.
    sc_report_handler::set_log_file_name(file);
    const sc_core::sc_actions forced = sc_report_handler::force(0);
    g_log.lifted_display = g_log.lifted_display || (forced & sc_core::SC_DISPLAY) != 0;
    sc_report_handler::force(forced & ~sc_core::SC_DISPLAY);
    sc_report_handler::suppress(sc_core::SC_DISPLAY);
    if (sc_report_handler::get_handler() == &sc_report_handler::default_handler)
        sc_report_handler::set_handler(vyt_report_log_show);
    return std::string();
}

void vyt_report_log_start()
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    start(g_log);
}

void vyt_report_log_refused()
{
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.refused = true;
    g_log.held.clear();
    g_log.held_shown.clear();
}

void vyt_report_log_show(const sc_core::sc_report& report, const unsigned& actions)
{
    bool logging = false;
    bool shown = (actions & sc_core::SC_DISPLAY) != 0;
    const std::string message =
        shown || (actions & sc_core::SC_LOG) != 0 ? sc_core::sc_report_compose_message(report) : std::string();
    // The display as SystemC's default handler writes it.
    const std::string display = "\n" + message + "\n";
    {
        // First: the default handler may end the process or throw.
        std::lock_guard<std::mutex> lock(g_log_mutex);
        logging = g_log.fd >= 0;
        if (logging && (actions & sc_core::SC_LOG) != 0) {
            std::ostringstream line;
            line << report.get_time() << ": " << message << "\n";
            // The display is taken away while a log is named: a log that
            // cannot be written hands the report back to the console.
            if (!take(g_log, line.str(), display))
                shown = true;
        }
    }
    // In pieces (host/own_text.h); the rest of the actions are SystemC's.
    if (shown)
        zv::putOwnText(std::cout, display);
    const unsigned rest = actions & ~unsigned(sc_core::SC_DISPLAY);
    sc_report_handler::default_handler(report, logging ? rest & ~sc_core::SC_LOG : rest);
}

vyt_outputs_at_end vyt_report_outputs_at_end(int exitcode, bool reader_may_go)
{
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        const bool logged = g_log.fd >= 0;
        close_log(g_log);
        // SystemC would open the name itself for a later report.
        if (logged)
            sc_report_handler::set_log_file_name(nullptr);
        // Said once: when it happened, or here (the final close).
        if (!g_log.failure.empty()) {
            if (!g_log.told)
                say_failure(g_log);
            failed = true;
        }
    }
    vyt_outputs_at_end end;
    const output_end output = standard_output_end();
    end.reader_gone = reader_may_go && output.failed && output.error == EPIPE;
    if (output.failed && !end.reader_gone) {
        zv::putOwnText(std::cerr, "ERROR: cannot write standard output" +
                                      (output.error != 0 ? ": " + zv::systemErrorText(uint32_t(output.error)) : "") +
                                      "\n");
        failed = true;
    }
    std::fflush(stderr);
    end.exitcode = failed && exitcode < 1 ? 1 : exitcode;
    return end;
}

} // namespace vyt
