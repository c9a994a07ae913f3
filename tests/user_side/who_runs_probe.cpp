// Preloaded into a run of the test cases as root, this tells which of them
// depend on who runs them, so that they can be run again as an ordinary
// user (scripts/user-side/run-cases). A case counts when its test program asks
// who it is or what it may do (a tool's or the program's own asking, as
// every shell does at its start, says nothing of the case), or when any of
// its processes changes its user or groups, makes a namespace, mounts or
// unmounts, or changes a file's owner. Each call goes on to the C
// library's own; nothing else changes.
//
// The case is the command line ctest started, as ctest prints it
// (`program "argument" ...`, a space in the program's path escaped by a
// backslash, `/my\ clone/...`): the test program's own, found by its
// --gtest_filter, and inherited by every process it starts through
// VELMORA_WHO_RUNS_CASE, with the test program in VELMORA_WHO_RUNS_PROGRAM.
// A process of a case appends one line for each kind of call it makes,
// "<case>\t<call>\t<program>", to the file named by
// VELMORA_WHO_RUNS_RECORD; without it (or empty) nothing is recorded. The
// record is root's alone (scripts/user-side/record-cases): a case's process that
// runs as another user may not open it and records nothing, and loses
// nothing so, as it got there by a change of user that a root process of
// the case made, which that process recorded. A link at the record's name
// is not followed.
//
// The record is written with open, write and close alone, which a signal
// handler may call too; errno is kept, and no line is written past the
// process's file size limit.

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char* const caseVariable = "VELMORA_WHO_RUNS_CASE";
const char* const programVariable = "VELMORA_WHO_RUNS_PROGRAM";

char theCase[4096];
char recordName[4096];
// The process's own program.
char program[4096];
bool ownProgram = false;
std::atomic<bool> recorded[32];

// Appends `text` to `buffer` of `size`, which it keeps ended; false when it
// does not fit.
bool append(char* buffer, size_t size, size_t& used, const char* text, size_t length)
{
    if (used + length + 1 > size)
        return false;
    std::memcpy(buffer + used, text, length);
    used += length;
    buffer[used] = '\0';
    return true;
}

// Appends `program` to `buffer` as ctest prints a test's program: each
// space not escaped already gets a backslash before it.
bool appendProgram(char* buffer, size_t size, size_t& used, const char* program)
{
    char previous = '\0';
    for (const char* c = program; *c != '\0'; ++c) {
        const bool escaped = *c == ' ' && previous != '\\';
        if ((escaped && !append(buffer, size, used, "\\", 1)) || !append(buffer, size, used, c, 1))
            return false;
        previous = *c;
    }
    return true;
}

// The test program's command line as ctest prints it, from the process's
// own; empty when it is not a test program's.
void caseFromCommandLine()
{
    static char arguments[16384];
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t got = 0;
    for (ssize_t n; got < sizeof arguments - 1 && (n = ::read(fd, arguments + got, sizeof arguments - 1 - got)) > 0;)
        got += size_t(n);
    ::close(fd);
    arguments[got] = '\0';
    bool filtered = false;
    size_t used = 0;
    bool fits = true;
    for (size_t at = 0; at < got && fits; at += std::strlen(arguments + at) + 1) {
        const char* argument = arguments + at;
        filtered = filtered || std::strncmp(argument, "--gtest_filter=", 15) == 0;
        if (at == 0) {
            fits = appendProgram(theCase, sizeof theCase, used, argument);
        } else {
            fits = append(theCase, sizeof theCase, used, " \"", 2) &&
                   append(theCase, sizeof theCase, used, argument, std::strlen(argument)) &&
                   append(theCase, sizeof theCase, used, "\"", 1);
        }
    }
    if (!filtered || !fits)
        theCase[0] = '\0';
}

__attribute__((constructor)) void findTheCase()
{
    const char* record = std::getenv("VELMORA_WHO_RUNS_RECORD");
    if (record == nullptr || record[0] == '\0' || std::strlen(record) >= sizeof recordName)
        return;
    std::strcpy(recordName, record);
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    // The outermost test program's: a case that runs its own program again
    // with another filter is still itself.
    const char* inherited = std::getenv(caseVariable);
    const char* testProgram = std::getenv(programVariable);
    if (inherited != nullptr && inherited[0] != '\0' && testProgram != nullptr) {
        std::strncpy(theCase, inherited, sizeof theCase - 1);
        ownProgram = std::strcmp(program, testProgram) == 0;
        return;
    }
    caseFromCommandLine();
    if (theCase[0] == '\0')
        return;
    ::setenv(caseVariable, theCase, 1);
    ::setenv(programVariable, program, 1);
    ownProgram = true;
}

enum Kind { asks, changes };

void note(int slot, const char* call, Kind kind)
{
    if (theCase[0] == '\0' || (kind == asks && !ownProgram) || recorded[slot].exchange(true))
        return;
    char line[8192];
    size_t used = 0;
    if (!append(line, sizeof line, used, theCase, std::strlen(theCase)) || !append(line, sizeof line, used, "\t", 1) ||
        !append(line, sizeof line, used, call, std::strlen(call)) || !append(line, sizeof line, used, "\t", 1) ||
        !append(line, sizeof line, used, program, std::strlen(program)) || !append(line, sizeof line, used, "\n", 1))
        return;
    const int fd = ::open(recordName, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    // A write past the process's file size limit would end it (SIGXFSZ at
    // its default): a case that runs the program under a low limit has its
    // line written by its other processes.
    // Only a regular file is a record: never a FIFO's reader or a device.
    struct rlimit limit {};
    struct stat record {};
    const bool fits = ::fstat(fd, &record) == 0 && S_ISREG(record.st_mode) && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                      (limit.rlim_cur == RLIM_INFINITY || uint64_t(record.st_size) + used <= limit.rlim_cur);
    // One write: lines of processes at once do not mix.
    if (fits) {
        const ssize_t written = ::write(fd, line, used);
        (void)written;
    }
    ::close(fd);
}

// The call's caller sees errno as the call leaves it, and nothing else.
void noteKeepingErrno(int slot, const char* call, Kind kind)
{
    const int error = errno;
    note(slot, call, kind);
    errno = error;
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Each call: noted, then passed on, its errno as the library leaves it.
#define VELMORA_PASS_ON(slot, kind, result, name, parameters, arguments)                                               \
    extern "C" result name parameters noexcept                                                                       \
    {                                                                                                                \
        static const auto original = next<result(*) parameters noexcept>(#name);                                              \
        noteKeepingErrno(slot, #name, kind);                                                                         \
        return original arguments;                                                                                   \
    }

VELMORA_PASS_ON(0, asks, uid_t, getuid, (), ())
VELMORA_PASS_ON(1, asks, uid_t, geteuid, (), ())
VELMORA_PASS_ON(2, asks, gid_t, getgid, (), ())
VELMORA_PASS_ON(3, asks, gid_t, getegid, (), ())
VELMORA_PASS_ON(4, asks, int, getresuid, (uid_t * r, uid_t* e, uid_t* s), (r, e, s))
VELMORA_PASS_ON(5, asks, int, getresgid, (gid_t * r, gid_t* e, gid_t* s), (r, e, s))
VELMORA_PASS_ON(6, asks, int, getgroups, (int size, gid_t* list), (size, list))
VELMORA_PASS_ON(7, asks, int, access, (const char* path, int mode), (path, mode))
VELMORA_PASS_ON(8, asks, int, faccessat, (int folder, const char* path, int mode, int flags), (folder, path, mode, flags))
VELMORA_PASS_ON(9, asks, int, euidaccess, (const char* path, int mode), (path, mode))
VELMORA_PASS_ON(10, changes, int, setuid, (uid_t uid), (uid))
VELMORA_PASS_ON(11, changes, int, seteuid, (uid_t uid), (uid))
VELMORA_PASS_ON(12, changes, int, setreuid, (uid_t r, uid_t e), (r, e))
VELMORA_PASS_ON(13, changes, int, setresuid, (uid_t r, uid_t e, uid_t s), (r, e, s))
VELMORA_PASS_ON(14, changes, int, setgid, (gid_t gid), (gid))
VELMORA_PASS_ON(15, changes, int, setegid, (gid_t gid), (gid))
VELMORA_PASS_ON(16, changes, int, setregid, (gid_t r, gid_t e), (r, e))
VELMORA_PASS_ON(17, changes, int, setresgid, (gid_t r, gid_t e, gid_t s), (r, e, s))
VELMORA_PASS_ON(18, changes, int, setgroups, (size_t size, const gid_t* list), (size, list))
VELMORA_PASS_ON(19, changes, int, unshare, (int flags), (flags))
VELMORA_PASS_ON(20, changes, int, setns, (int fd, int type), (fd, type))
VELMORA_PASS_ON(21, changes, int, mount,
                (const char* source, const char* target, const char* type, unsigned long flags, const void* data),
                (source, target, type, flags, data))
VELMORA_PASS_ON(22, changes, int, umount, (const char* target), (target))
VELMORA_PASS_ON(23, changes, int, umount2, (const char* target, int flags), (target, flags))
VELMORA_PASS_ON(24, changes, int, chown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
VELMORA_PASS_ON(25, changes, int, lchown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
VELMORA_PASS_ON(26, changes, int, fchown, (int fd, uid_t uid, gid_t gid), (fd, uid, gid))
VELMORA_PASS_ON(27, changes, int, fchownat, (int folder, const char* path, uid_t uid, gid_t gid, int flags),
                (folder, path, uid, gid, flags))
