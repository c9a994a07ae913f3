#include "program_runner.h"

#include "tests/host/default_signals.h"
#include "tests/host/group_watcher.h"
#include "tests/host/lent_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace programtest {

namespace {

bool dropped(const std::string& entry)
{
    for (const char* prefix : {"ZM_", "VYT_", "ZOLVAR_"}) {
        if (entry.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    }
    return false;
}

std::string name_of(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

program_run::program_run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const given_streams& given)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (dropped(entry))
            continue;
        bool replaced = false;
        for (const std::string& set : environment)
            replaced = replaced || name_of(set) == name_of(entry);
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());

    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    int watch[2];
    // Close-on-exec: another program the test starts must not hold them open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0 || ::pipe2(watch, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    watch_ = watch[1];
    own_session_ = !given.terminal.empty();
    // The program's group is its watcher's, made before the program joins
    // it (by both, so that neither waits for the other). The program never
    // leads it: a group's leader may not make a session (setsid(1) would
    // fork, and its pid would not be the program's).
    if (!own_session_) {
        watcher_ = ::fork();
        if (watcher_ == 0) {
            ::setpgid(0, 0);
            hosttest::watchThenEndTheGroup(::getpid(), watch[0]);
        }
        if (watcher_ < 0)
            throw std::runtime_error("fork failed");
        ::setpgid(watcher_, watcher_);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, given.output >= 0 ? given.output : out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, given.error >= 0 ? given.error : err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    // The session is made before the file actions: the terminal, opened
    // without O_NOCTTY by the session's leader, becomes its own.
    if (given.terminal.empty())
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, given.terminal.c_str(), O_RDWR, 0);
    if (!given.working_folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, given.working_folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    hosttest::putSignalsToDefault(attributes);
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    if (own_session_) {
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSID));
    } else {
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
        posix_spawnattr_setpgroup(&attributes, watcher_);
    }
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // A program of a session of its own is watched by one that holds it
    // by a pidfd, taken before anyone could reap it.
    if (own_session_ && spawned == 0) {
        const int pidfd = int(::syscall(SYS_pidfd_open, pid_, 0));
        const pid_t program_pid = pid_;
        watcher_ = ::fork();
        if (watcher_ == 0) {
            ::setpgid(0, 0);
            hosttest::watchThenEndTheGroup(::getpid(), watch[0], pidfd, program_pid);
        }
        if (pidfd >= 0)
            ::close(pidfd);
    }
    ::close(watch[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
    for (int* given_one : {given.output >= 0 ? &out_fd_ : nullptr, given.error >= 0 ? &err_fd_ : nullptr}) {
        if (given_one != nullptr) {
            ::close(*given_one);
            *given_one = -1;
        }
    }
    if (spawned != 0) {
        pid_ = -1;
        end_the_group();
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
}

program_run::~program_run()
{
    end_the_group();
    if (out_fd_ >= 0)
        ::close(out_fd_);
    if (err_fd_ >= 0)
        ::close(err_fd_);
}

void program_run::end_the_group()
{
    // The group's number is the watcher's until this process reaps it, and
    // the session's the program's until it is reaped: neither can be
    // another's here.
    if (watcher_ > 0 && !own_session_)
        ::kill(-watcher_, SIGKILL);
    if (pid_ > 0) {
        ::kill(own_session_ ? -pid_ : pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (watcher_ > 0) {
        ::kill(watcher_, SIGKILL);
        ::waitpid(watcher_, nullptr, 0);
        watcher_ = -1;
    }
    if (watch_ >= 0) {
        ::close(watch_);
        watch_ = -1;
    }
}

bool program_run::read_some(int timeout_ms)
{
    struct pollfd fds[2];
    int count = 0;
    // A stalled stream is read once the program has ended.
    siginfo_t ended {};
    const bool running = pid_ > 0 && ::waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                         ended.si_pid != pid_;
    for (int fd : {out_fd_, err_fd_}) {
        const bool stalled = fd == out_fd_ ? out_stalled_ : err_stalled_;
        if (fd >= 0 && !(stalled && running))
            fds[count++] = {fd, POLLIN, 0};
    }
    if (count == 0) {
        if (!running || (out_fd_ < 0 && err_fd_ < 0))
            return false;
        ::usleep(useconds_t(std::min(timeout_ms, 5)) * 1000);
        return true;
    }
    if (::poll(fds, count, timeout_ms) <= 0)
        return true;
    for (int i = 0; i < count; ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        std::string& sink = fds[i].fd == out_fd_ ? result_.out : result_.err;
        if (n > 0) {
            sink.append(buffer, static_cast<size_t>(n));
        } else {
            int& fd = fds[i].fd == out_fd_ ? out_fd_ : err_fd_;
            ::close(fd);
            fd = -1;
        }
    }
    return true;
}

bool program_run::wait_for_output(const std::string& text, int timeout_ms)
{
    return wait_until([&] { return result_.out.find(text) != std::string::npos; }, timeout_ms);
}

bool program_run::wait_for_error_output(const std::string& text, int timeout_ms)
{
    return wait_until([&] { return result_.err.find(text) != std::string::npos; }, timeout_ms);
}

bool program_run::wait_until(const std::function<bool()>& ready, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ready()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Short rounds: `ready` may look at more than the output.
        if (!read_some(static_cast<int>(std::min<long long>(left, 5)))) {
            if (ready())
                return true;
            // Both streams closed: the program is ending; a look outside
            // may still change, so go on until it has ended.
            siginfo_t ended {};
            if (::waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_)
                return ready();
            ::usleep(5000);
        }
    }
    return true;
}

void program_run::send_signal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

namespace {

// `signal` waits in the pending set of the whole process `pid`, where
// kill(2) puts it ("ShdPnd" of its status) till one of its threads takes
// it. False once taken, or when the process has gone.
bool pending_for(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string field = "ShdPnd:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0)
            return ((std::strtoull(line.c_str() + field.size(), nullptr, 16) >> (signal - 1)) & 1) != 0;
    }
    return false;
}

} // namespace

bool program_run::send_signal_and_wait_taken(int signal, int timeout_ms)
{
    if (pid_ <= 0 || ::kill(pid_, signal) != 0)
        return false;
    return wait_until([&] { return !pending_for(pid_, signal); }, timeout_ms);
}

void program_run::close_output(bool standard_error_too)
{
    for (int* fd : {&out_fd_, standard_error_too ? &err_fd_ : nullptr}) {
        if (fd != nullptr && *fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

namespace {

// Fills the pipe `reader` reads, through a writing end opened from that
// descriptor of this process's own: the program's descriptors are its to
// change (one of another user may put any file it can open at its
// standard output), so none of them is opened again. Bounded by the
// pipe's room: a reader of the same pipe elsewhere may take as fast as
// this writes. False when the pipe is not full at the end.
bool fill_pipe(int reader)
{
    const std::string own = "/proc/self/fd/" + std::to_string(reader);
    const int writer = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0)
        return false;
    struct stat read_end {}, write_end {};
    const int capacity = ::fcntl(writer, F_GETPIPE_SZ);
    if (::fstat(reader, &read_end) != 0 || ::fstat(writer, &write_end) != 0 || !S_ISFIFO(write_end.st_mode) ||
        write_end.st_dev != read_end.st_dev || write_end.st_ino != read_end.st_ino || capacity <= 0) {
        ::close(writer);
        return false;
    }
    // Whole pages first, then single bytes for the last page's room.
    const std::string page(4096, '.');
    bool full = false;
    for (size_t chunk : {page.size(), size_t(1)}) {
        const size_t most = chunk == 1 ? page.size() : size_t(capacity) / page.size() + 1;
        size_t done = 0;
        while (done < most && ::write(writer, page.data(), chunk) > 0)
            ++done;
        full = done < most && errno == EAGAIN;
    }
    ::close(writer);
    return full;
}

} // namespace

bool program_run::stall_output(bool standard_error_too)
{
    bool filled = true;
    for (int stream : {1, standard_error_too ? 2 : 0}) {
        const int reader = stream == 1 ? out_fd_ : stream == 2 ? err_fd_ : -1;
        if (reader < 0)
            continue;
        (stream == 1 ? out_stalled_ : err_stalled_) = true;
        filled = fill_pipe(reader) && filled;
    }
    return filled;
}

bool program_run::hold_output(int room)
{
    if (out_fd_ < 0)
        return false;
    out_stalled_ = true;
    return ::fcntl(out_fd_, F_SETPIPE_SZ, room) >= room;
}

bool program_run::waits_on_output() const
{
    // The main thread's system call: its number, then its arguments.
    std::ifstream call("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string fd;
    call >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

program_result program_run::finish(int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const bool reading = read_some(100);
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            break;
        }
        if (reading)
            continue;
        // Nothing left to read (both streams closed, or given to the
        // program): the exit is waited for within the same time.
        siginfo_t ended {};
        if (pid_ <= 0 ||
            (::waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_))
            break;
        ::usleep(5000);
    }
    // What a program of its own session left there goes now: its number
    // is known to be the session's only until the program is reaped.
    if (own_session_ && pid_ > 0)
        ::kill(-pid_, SIGKILL);
    int status = 0;
    struct rusage usage {};
    if (pid_ > 0 && ::wait4(pid_, &status, 0, &usage) == pid_) {
        result_.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        result_.peak_memory_kib = usage.ru_maxrss;
        if (WIFEXITED(status))
            result_.exit_code = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result_.signal = WTERMSIG(status);
    }
    pid_ = -1;
    return result_;
}

void exec_program(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(121);
}

program_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const given_streams& given)
{
    program_run run(program, arguments, environment, given);
    return run.finish();
}

bool holds_file(pid_t pid, const std::string& name)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    bool found = false;
    if (DIR* dir = ::opendir(fds.c_str())) {
        while (const struct dirent* entry = ::readdir(dir)) {
            char target[256];
            const ssize_t n = ::readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
            found = found || (n > 0 && std::string(target, size_t(n)).compare(0, name.size(), name) == 0);
        }
        ::closedir(dir);
    }
    return found;
}

namespace {

std::vector<std::string> beside(const std::vector<std::string>& names, const std::string& stem)
{
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (name.compare(0, stem.size() + 1, stem + ".") == 0)
            found.push_back(name);
    return found;
}

} // namespace

std::vector<std::string> temporaries(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* entry = ::readdir(dir))
            names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return beside(names, stem);
}

std::vector<std::string> temporaries(const hosttest::LentFolder& folder, const std::string& stem,
                                     const std::string& in)
{
    return beside(folder.names(in), stem);
}

bool open_raw_pty(int& master, int& slave, int slave_mode)
{
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return false;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios raw {};
    if (slave < 0 || ::tcgetattr(slave, &raw) != 0)
        return false;
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave, TCSANOW, &raw) != 0)
        return false;
    if (slave_mode != O_RDWR) {
        ::close(slave);
        slave = ::open(::ptsname(master), slave_mode | O_NOCTTY | O_CLOEXEC);
    }
    return slave >= 0;
}

} // namespace programtest
