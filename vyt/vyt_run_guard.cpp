#include "vyt/vyt_run_guard.h"

#include "host/output_in_hand.h"
#include "host/run_ending.h"
#include "host/standard_streams.h"
#include "host/thread_helpers.h"
#include "vyt/vyt_layer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <type_traits>
#include <unistd.h>

namespace vyt {

static_assert(std::is_same<vyt_run_guard::clock::period, std::nano>::value &&
                  vyt_run_guard::clock::duration::max().count() == static_cast<int64_t>(vyt_host_clock_max_ticks),
              "the host clock's count is the one the time limit is read in");

namespace {

constexpr char k_interrupt = 'i';
constexpr char k_quit = 'q';

// The signals taken over, when their action is the default at the start:
// those that end a run, then SIGQUIT, which ends the program at once.
const struct {
    int number;
    const char* name;
} k_signals[] = {{SIGINT, "SIGINT"},       {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
                 {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"},
                 {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},     {SIGQUIT, "SIGQUIT"}};
constexpr size_t k_signal_count = sizeof k_signals / sizeof k_signals[0];

// Where the run is; each change the handler and the program's threads
// make is one compare-exchange, so no order of the two loses a decision.
enum : int {
    k_free,     // not caught
    k_before,   // the run has not started: a first signal keeps it from starting
    k_refused,  // a signal came before the start: the run does not start
    k_started,  // a first signal ends the run, which is saved
    k_stopping, // the run is ending after a signal
    k_holding,  // the saves run: a file is carried to its end, a stream may be cut
    k_dying,    // a handler ends the program
};
std::atomic<int> g_state{k_free};
// The first signal taken; SIGQUIT, when it came first, is no end signal
// (the program ends at once) but still the first whose handler acts.
std::atomic<int> g_end_signal{0};
// The first signal's line: k_line_due until its handler has said it, then
// k_line_said. A later signal that comes before is noted here instead of
// acting (one, SIGQUIT before any other), and the first's handler acts on
// it once the line is out: nothing ends the program before the line that
// names the first signal, and no other handler says a first line.
constexpr int k_line_due = 0;
constexpr int k_line_said = -1;
std::atomic<int> g_first_line{k_line_due};
// The pipe's writing end, -1 when there is none.
std::atomic<int> g_signal_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads and writes them");

// Between the program's threads, never the handler.
std::mutex g_mutex;
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[k_signal_count];
// At their default when the program started, and so taken over.
bool g_taken[k_signal_count] = {};

const char k_not_starting[] = "the run does not start and nothing is saved; a second signal ends the program at once";
const char k_ending[] = "the run ends once it is saved; a second signal ends it at once";
const char k_finishing[] = "the saves are finishing, then the program ends; ";

void put(char*& at, const char* end, const char* text)
{
    while (*text != '\0' && at < end)
        *at++ = *text++;
}

const char* name_of(int signal)
{
    for (const auto& s : k_signals) {
        if (s.number == signal)
            return s.name;
    }
    return "signal";
}

// How long a line waits for room on standard error: a slow reader gets
// it, one that has stopped does not hold the handler.
constexpr int k_line_wait_ms = 200;

// "INFO: <signal> received: " and the parts, in one write, so that the line
// is not split by another thread's output. Standard error may be a stream
// whose reader has stopped (its release cuts it only later, or not while a
// save is written there): without room the line goes nowhere. Never inside
// a user's output in hand (a save on /dev/stderr, or on standard output
// that is standard error's stream too): on the other stream then, or after
// the output; with `cutting`, the program ends now and cuts it.
void say(bool cutting, int signal, std::initializer_list<const char*> parts)
{
    char line[zv::outputInHandNameSize + zv::outputInHandReasonSize + 256];
    char* at = line;
    const char* const end = line + sizeof line - 1;
    for (const char* part : {"INFO: ", name_of(signal), " received: "})
        put(at, end, part);
    for (const char* part : parts)
        put(at, end, part);
    *at++ = '\n';
    zv::sayBesideOutputs(line, size_t(at - line), k_line_wait_ms, cutting);
}

// What became of a file whose writing failed, as the end's line says it.
const char* left_text(zv::FileLeft left)
{
    switch (left) {
    case zv::FileLeft::kept: return "it keeps what it held";
    case zv::FileLeft::notMade: return "no file is made";
    case zv::FileLeft::removed: return "the file it was to make is removed";
    case zv::FileLeft::partly: break;
    }
    return "it may hold a part of what was written";
}

// Set by the one handler that ends the program.
std::atomic<bool> g_ending{false};

// Ends the program with `signal`'s own status: a save's temporary is
// removed first (the old file stays), each file whose writing this cuts
// is named (one not yet touched, as not saved), and each whose writing
// ended once a second signal had come, by how it ended. One handler does:
// another that comes meanwhile (two files released at once, on two
// threads, each raise the end) waits for that end, saying nothing.
[[noreturn]] void end_at_once(int signal)
{
    bool none = false;
    if (!g_ending.compare_exchange_strong(none, true)) {
        // Never back into the program: that end ends this thread too, once
        // its lines have had their bounded waits.
        for (;;)
            ::pause();
    }
    // The first signal's line, held while its stream carried a save, is
    // not lost with the program.
    zv::sayHeldLines(k_line_wait_ms);
    char name[zv::outputInHandNameSize];
    if (zv::removeTemporaryInHand(name, sizeof name))
        say(true, signal, {"'", name, "' is not saved and keeps what it held; the program ends"});
    bool regular = false;
    bool untouched = false;
    for (size_t i = 0; zv::outputInHand(i, regular, name, sizeof name, &untouched); ++i) {
        if (untouched)
            say(true, signal, {"'", name, "' is not saved and keeps what it held; the program ends"});
        else
            say(true, signal, {"the writing of '", name, "' is cut; the program ends"});
    }
    // The files a second signal waited for, whose own lines do not follow.
    zv::FileEnded ended;
    while (zv::takeFileEnded(ended)) {
        if (ended.whole)
            say(true, signal, {"the writing of '", ended.name, "' is finished; the program ends"});
        else if (ended.reason[0] == '\0')
            say(true, signal,
                {"the writing of '", ended.name, "' failed; ", left_text(ended.left), "; the program ends"});
        else
            say(true, signal,
                {"the writing of '", ended.name, "' failed (", ended.reason, "); ", left_text(ended.left),
                 "; the program ends"});
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &pending, nullptr);
    ::_exit(128 + signal);
}

// An end signal while the saves run: the first is noted; a further one
// ends the program at once, cutting a stream in hand (its reader gets a
// cut stream whatever happens) and the program's own lines still to be
// written, unless a file is being written (a save from its first step to
// its last, whichever way it writes): its writing is never cut, and the
// program ends as soon as no file is, saying how each ended, the saves
// after it not begun (output_in_hand raises the signal again at that
// file's end).
void hold(int signal, bool first)
{
    char name[zv::outputInHandNameSize];
    bool regular = false;
    if (first) {
        for (size_t i = 0; zv::outputInHand(i, regular, name, sizeof name); ++i) {
            if (!regular) {
                say(false, signal, {k_finishing, "a second signal cuts the writing of '", name, "'"});
                return;
            }
        }
        say(false, signal,
            {k_finishing, "a second signal ends it at once, but a file being written is carried to its end first"});
        return;
    }
    zv::requestOutputCut(signal);
    // Nothing but a regular file holds it: not a stream, nor the
    // program's own lines waiting on a slow reader.
    if (!zv::regularFileInHand()) {
        int state = k_holding;
        if (g_state.compare_exchange_strong(state, k_dying) || state == k_dying)
            end_at_once(signal);
        return;
    }
    say(false, signal, {k_finishing, "a file being written is carried to its end first"});
}

// What `signal` does in the state the run is in; `first` for the first
// end signal, whose handler released the standard streams.
void act(int signal, bool first)
{
    if (signal == SIGQUIT) {
        if (g_state.load() != k_free)
            g_state.store(k_dying);
        end_at_once(signal);
    }
    int state = g_state.load();
    for (;;) {
        switch (state) {
        case k_before:
        case k_started: {
            const int next = state == k_before ? k_refused : k_stopping;
            if (!g_state.compare_exchange_weak(state, next))
                continue;
            say(false, signal, {next == k_refused ? k_not_starting : k_ending});
            const int fd = g_signal_pipe.load();
            if (fd >= 0) {
                const char byte = k_interrupt;
                (void)!::write(fd, &byte, 1);
            }
            break;
        }
        case k_refused:
        case k_stopping:
            if (!g_state.compare_exchange_weak(state, k_dying))
                continue;
            end_at_once(signal);
        case k_dying:
            end_at_once(signal);
        case k_holding:
            hold(signal, first);
            break;
        default:
            break;
        }
        break;
    }
}

// Every signal taken over, SIGQUIT too. The first one (SIGQUIT only when
// it comes before every end signal) releases the standard streams, so
// that its line and the saves still to come never wait on a stalled
// reader, and says its line; one that comes before that line is out waits
// for it in g_first_line.
void on_signal(int signal)
{
    const int saved_errno = errno;
    // No input's open waits for a FIFO's writer from here on.
    zv::noteRunEnding();
    int none = 0;
    if (g_end_signal.compare_exchange_strong(none, signal)) {
        zv::giveUpStalledStandardStreams();
        act(signal, true);
        const int noted = g_first_line.exchange(k_line_said);
        if (noted > 0)
            act(noted, false);
        errno = saved_errno;
        return;
    }
    int line = g_first_line.load();
    for (;;) {
        if (line == k_line_said) {
            act(signal, false);
            break;
        }
        // One noted is enough, but SIGQUIT stays the user's "at once".
        if ((line > 0 && (signal != SIGQUIT || line == SIGQUIT)) ||
            g_first_line.compare_exchange_weak(line, signal))
            break;
    }
    errno = saved_errno;
}

// With g_mutex held: ready for a run that is to come.
void start_ending()
{
    g_end_signal = 0;
    g_first_line = k_line_due;
    zv::clearRunEnding();
    zv::clearOutputCutRequest();
    zv::restoreStandardStreams();
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
    }
    g_state = k_before;
}

// With g_mutex held: a run starts, unless a signal before it refused it;
// an earlier run of this process that has ended is forgotten first. The
// state it leaves.
int start_run()
{
    int state = g_state.load();
    if (state == k_holding) {
        start_ending();
        state = k_before;
    }
    while (state == k_before) {
        if (g_state.compare_exchange_weak(state, k_started))
            return k_started;
    }
    return state;
}

void install(size_t i)
{
    struct sigaction action = {};
    action.sa_handler = &on_signal;
    sigemptyset(&action.sa_mask);
    for (const auto& s : k_signals)
        sigaddset(&action.sa_mask, s.number);
    action.sa_flags = SA_RESTART;
    ::sigaction(k_signals[i].number, &action, nullptr);
}

} // namespace

void vyt_run_guard::catch_end_signals()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state != k_free)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    for (size_t i = 0; i < k_signal_count; ++i) {
        ::sigaction(k_signals[i].number, nullptr, &g_previous[i]);
        g_taken[i] = (g_previous[i].sa_flags & SA_SIGINFO) == 0 && g_previous[i].sa_handler == SIG_DFL;
    }
    g_signal_pipe = g_pipe[1];
    zv::prepareStandardStreamRelease();
    // What ends the process from deep in the run ends it with the code the
    // first end signal leaves too.
    zv::setExitCodeAtRunEnd(&vyt_run_guard::exit_code_after_signal);
    // The state first: a signal the handler takes is never lost.
    start_ending();
    for (size_t i = 0; i < k_signal_count; ++i) {
        if (g_taken[i])
            install(i);
    }
}

bool vyt_run_guard::begin_run()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const int state = start_run();
    return state == k_free || state == k_started || state == k_stopping;
}

int vyt_run_guard::end_signal()
{
    const int signal = g_end_signal.load();
    return signal == SIGQUIT ? 0 : signal;
}

int vyt_run_guard::exit_code_after_signal(int exitcode)
{
    const int signal = end_signal();
    if (signal == 0 || signal == SIGINT)
        return exitcode;
    return std::max(exitcode, 128 + signal);
}

void vyt_run_guard::release_end_signals()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state == k_free)
        return;
    for (size_t i = 0; i < k_signal_count; ++i) {
        if (g_taken[i])
            ::sigaction(k_signals[i].number, &g_previous[i], nullptr);
        g_taken[i] = false;
    }
    g_state = k_free;
    g_end_signal = 0;
    g_first_line = k_line_due;
    zv::setExitCodeAtRunEnd(nullptr);
    zv::clearRunEnding();
    zv::clearOutputCutRequest();
    zv::restoreStandardStreams();
    g_signal_pipe = -1;
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

vyt_run_guard::vyt_run_guard(std::optional<std::chrono::nanoseconds> timelimit)
{
    catch_end_signals();
    std::lock_guard<std::mutex> lock(g_mutex);
    // Not begun through begin_run: the run starts here.
    if (start_run() == k_free)
        return; // no pipe: the signals keep their actions
    thread_ = std::thread([this, timelimit] { watch(timelimit); });
}

vyt_run_guard::~vyt_run_guard()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Held before the thread goes: a signal from here on is held. One
    // step, so a handler on another thread either took its decision first
    // (and the hold follows it) or sees the hold.
    int state = g_state.load();
    while (state != k_free && state != k_holding && state != k_dying &&
           !g_state.compare_exchange_weak(state, k_holding)) {
    }
    if (state == k_free)
        return;
    if (thread_.joinable()) {
        const char byte = k_quit;
        (void)!::write(g_pipe[1], &byte, 1);
        thread_.join();
    }
}

vyt_run_guard::clock::time_point vyt_run_guard::deadline(clock::time_point start, std::chrono::nanoseconds limit)
{
    // The sum would overflow the clock's signed count (a start at or
    // before the clock's epoch leaves room for any limit).
    if (start > clock::time_point() && limit > clock::time_point::max() - start)
        return clock::time_point::max();
    return start + limit;
}

void vyt_run_guard::watch(std::optional<std::chrono::nanoseconds> timelimit)
{
    zv::setThreadName(nullptr, "ZM RunGuard");
    const bool limited = timelimit.has_value();
    const clock::time_point deadline = vyt_run_guard::deadline(clock::now(), limited ? *timelimit : clock::duration());
    bool shut_down = false;
    for (;;) {
        int timeout_ms = -1;
        if (limited && !shut_down) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            timeout_ms = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, 1 << 30));
        }
        struct pollfd wait_for = {g_pipe[0], POLLIN, 0};
        const int ready = ::poll(&wait_for, 1, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (clock::now() < deadline)
                continue;
            shut_down = true;
            zv::noteRunEnding();
            vyt_layer::shutdown();
            continue;
        }
        char byte = 0;
        if (ready < 0)
            return;
        const ssize_t got = ::read(g_pipe[0], &byte, 1);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got != 1 || byte == k_quit)
            return;
        if (!shut_down) {
            shut_down = true;
            vyt_layer::shutdown();
        }
    }
}

} // namespace vyt
