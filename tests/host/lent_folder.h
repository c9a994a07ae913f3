#pragma once
// A folder another user may write: one a case lends to the other user for
// the program it runs as that user, or a sticky one open to all. Any process
// of that user may, while root's case works there, put a link, a FIFO or
// a folder at a name, or swap a folder for a link between root's look and
// root's use. So root works there only through the folder's descriptor,
// taken before the folder was lent, and never follows what a name holds:
// a new entry is made with O_CREAT|O_EXCL|O_NOFOLLOW, a file is read
// through a descriptor checked to be a regular file (of the owner the case
// expects) and in bounded time, and the mode, owner and status of an entry
// are those of the entry itself. Names given here may hold slashes: each
// folder on the way is opened without following a link.
//
// The system's tools take a name: HeldEntry gives one that reaches exactly
// the entry it holds (its descriptor's name in /proc).

#include "tests/host/folder_removal.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hosttest {

// No owner is expected of a file read.
constexpr uid_t kAnyOwner = static_cast<uid_t>(-1);
// The most a checked read takes: far above any image a case writes.
constexpr std::size_t kCheckedReadLimit = std::size_t(1) << 30;

// A checked read's answer: the file's bytes, or why there are none.
struct CheckedRead {
    bool read = false;
    // The name held what no read takes (a link, a FIFO, a device, a file of
    // another owner or larger than the limit), as against a name that is
    // missing or a file that may not be read.
    bool refused = false;
    std::string bytes;
    std::string failure;
};

namespace lent {

inline std::string kindOf(mode_t mode)
{
    return S_ISLNK(mode)    ? "a symbolic link"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISDIR(mode)  ? "a folder"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
                            : "a regular file";
}

// Opens the folder that holds the last part of `name` below `folder`,
// each folder on the way without following a link; `last` is that part.
// `folder` itself (taken over: it is closed or returned) for a name without
// a slash; -1 (errno says why) when a folder on the way is missing or is no
// folder.
inline int openFolderOf(int folder, const std::string& name, std::string& last)
{
    int at = folder;
    std::string::size_type begin = 0;
    for (std::string::size_type slash; at >= 0 && (slash = name.find('/', begin)) != std::string::npos;
         begin = slash + 1) {
        if (slash == begin)
            continue;
        const int next =
            ::openat(at, name.substr(begin, slash - begin).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(at);
        at = next;
        errno = error;
    }
    last = name.substr(begin);
    return at;
}

// Opens `name` in the folder `at` (AT_FDCWD: a path, its last name not
// followed) for reading without waiting: a link, a FIFO (with or without a
// writer), a device or a file of another owner than `owner` is refused,
// with why in `failure`.
inline int openChecked(int at, const std::string& name, uid_t owner, std::string& failure, bool& refused)
{
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        refused = error == ELOOP;
        failure = name + ": " + std::strerror(error) + (refused ? " (a symbolic link, not followed)" : "");
        return -1;
    }
    refused = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = name + ": " + kindOf(info.st_mode) + ", not a regular file: not read";
        ::close(fd);
        return -1;
    }
    if (owner != kAnyOwner && info.st_uid != owner) {
        failure = name + ": uid " + std::to_string(info.st_uid) + "'s, not uid " + std::to_string(owner) +
                  "'s: not read";
        ::close(fd);
        return -1;
    }
    refused = false;
    // Reads of a regular file do not wait: the flag is of no use any more.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Gives the entry `last` of `folder`, which this process has just made as a
// `kind` (S_IFDIR, S_IFIFO), exactly `mode`: the umask took bits away at its
// making. Where the name holds an entry of another kind by then (another
// user's, in a folder lent to it: a link, a file), false, errno EEXIST, and
// nothing is changed. Whose the entry is is not asked: the process asking
// who it is would have every case that makes a folder run again as an
// ordinary user (tests/user_side/who_runs_probe.cpp), and a folder or FIFO
// another user swapped in is that user's to have any mode.
inline bool giveMadeMode(int folder, const char* last, mode_t kind, mode_t mode)
{
    const int fd = ::openat(folder, last, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool made = fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == kind;
    // A path descriptor takes no fchmod: its name in /proc reaches exactly it.
    const bool given = made && ((info.st_mode & 07777) == (mode & 07777) ||
                                ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode) == 0);
    const int error = made ? errno : EEXIST;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return given;
}

// Reads the open file `fd` to its end, at most `limit` bytes.
inline CheckedRead readOpened(int fd, const std::string& name, std::size_t limit)
{
    CheckedRead answer;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            answer.failure = name + ": " + std::strerror(errno);
            return answer;
        }
        if (got == 0)
            break;
        if (answer.bytes.size() + std::size_t(got) > limit) {
            answer.refused = true;
            answer.failure = name + ": more than " + std::to_string(limit) + " bytes: not read";
            answer.bytes.clear();
            return answer;
        }
        answer.bytes.append(chunk, std::size_t(got));
    }
    answer.read = true;
    return answer;
}

inline CheckedRead readAt(int at, const std::string& name, uid_t owner, std::size_t limit)
{
    CheckedRead answer;
    const int fd = openChecked(at, name, owner, answer.failure, answer.refused);
    if (fd < 0)
        return answer;
    answer = readOpened(fd, name, limit);
    ::close(fd);
    return answer;
}

} // namespace lent

// The file at `path` read as a checked read does (LentFolder::read), its
// last name not followed: for a path whose folders no other user may
// change.
inline CheckedRead readChecked(const std::string& path, uid_t owner = kAnyOwner,
                               std::size_t limit = kCheckedReadLimit)
{
    return lent::readAt(AT_FDCWD, path, owner, limit);
}

// An entry held open as itself (O_PATH, no link followed), for a tool that
// takes a name: path() reaches exactly the entry held, whatever its name
// holds by then, for this process and the children it starts.
class HeldEntry {
public:
    // `name` in the folder `at`; AT_FDCWD: a path, its last name not
    // followed.
    HeldEntry(int at, const std::string& name)
    {
        std::string last;
        const int folder = at == AT_FDCWD ? -1 : lent::openFolderOf(::fcntl(at, F_DUPFD_CLOEXEC, 0), name, last);
        if (at != AT_FDCWD && folder < 0) {
            failure_ = name + ": " + std::strerror(errno);
            return;
        }
        fd_ = ::openat(at == AT_FDCWD ? AT_FDCWD : folder, at == AT_FDCWD ? name.c_str() : last.c_str(),
                       O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0)
            failure_ = name + ": " + std::strerror(errno);
        if (folder >= 0)
            ::close(folder);
        if (fd_ >= 0 && ::fstat(fd_, &status_) != 0)
            failure_ = name + ": " + std::strerror(errno);
        else if (fd_ >= 0 && S_ISLNK(status_.st_mode))
            failure_ = name + ": a symbolic link, not followed";
        if (!failure_.empty() && fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    explicit HeldEntry(const std::string& path) : HeldEntry(AT_FDCWD, path) {}
    ~HeldEntry()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why nothing is held (a link, a missing name).
    const std::string& failure() const { return failure_; }
    // The entry's status as it was taken.
    const struct stat& status() const { return status_; }
    std::string path() const { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
    std::string failure_;
    struct stat status_ {};
};

// A folder a case lends to another user (or opens to every user), held by
// its descriptor: what the case does there as root goes through it.
class LentFolder {
public:
    // Holds the folder at `path`, which no other user may change yet: made
    // by the case, in a folder no other user may write. held() says
    // whether it could be opened.
    explicit LentFolder(const std::string& path)
        : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
    }
    // The folder `fd` holds (a ScratchFolder's), named `path`.
    LentFolder(int fd, const std::string& path) : path_(path), fd_(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1) {}
    ~LentFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LentFolder(const LentFolder&) = delete;
    LentFolder& operator=(const LentFolder&) = delete;

    bool held() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Gives the folder to `uid` and `gid`.
    bool lend(uid_t uid, gid_t gid) const { return ::fchown(fd_, uid, gid) == 0; }
    // Takes it back (this process's user and group, mode 0700): no other
    // user may change what is in it from then on, so a name in it stays
    // what an entry's status shows.
    bool takeBack() const { return ::fchown(fd_, ::geteuid(), ::getegid()) == 0 && ::fchmod(fd_, 0700) == 0; }

    // A new file `name` holding `bytes`, of mode `mode` whatever the umask
    // (the other user reads what it is given under root's umask 077 too); a
    // regular file of this user's own and of one link there is written again,
    // its mode kept (false, errno EEXIST, for anything else).
    bool write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const
    {
        const int fd = openForWriting(name, mode);
        if (fd < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                break;
            done += std::size_t(wrote);
        }
        const int error = errno;
        ::close(fd);
        errno = error;
        return done == bytes.size();
    }
    // The descriptor write() writes through, open for writing and empty;
    // the caller closes it. -1 (errno says why) where write() fails.
    int openForWriting(const std::string& name, mode_t mode = 0644) const
    {
        std::string last;
        const int folder = lent::openFolderOf(here(), name, last);
        if (folder < 0)
            return -1;
        int fd = ::openat(folder, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 && ::fchmod(fd, mode) != 0) {
            ::close(fd);
            fd = -1;
        } else if (fd < 0 && errno == EEXIST) {
            // Not truncated on opening: only once it is known to be ours.
            fd = ::openat(folder, last.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            struct stat info {};
            if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
                            info.st_nlink != 1 || ::ftruncate(fd, 0) != 0)) {
                ::close(fd);
                fd = -1;
                errno = EEXIST;
            } else if (fd < 0) {
                errno = EEXIST;
            }
        }
        const int error = errno;
        ::close(folder);
        errno = error;
        return fd;
    }

    // What the file `name` holds, read through a descriptor checked to be
    // that of a regular file (of `owner`, unless kAnyOwner), at most
    // `limit` bytes; never a link followed, never a wait on a FIFO.
    CheckedRead read(const std::string& name, uid_t owner = kAnyOwner, std::size_t limit = kCheckedReadLimit) const
    {
        CheckedRead answer;
        const int fd = openForReading(name, owner, answer.failure, &answer.refused);
        if (fd < 0)
            return answer;
        answer = lent::readOpened(fd, name, limit);
        ::close(fd);
        return answer;
    }
    // The descriptor read() reads through; the caller closes it. -1 where
    // read() fails, with why in `failure` (and in `refused` whether the name
    // held what no read takes).
    int openForReading(const std::string& name, uid_t owner, std::string& failure, bool* refused = nullptr) const
    {
        std::string last;
        bool refusedHere = false;
        const int folder = lent::openFolderOf(here(), name, last);
        if (folder < 0) {
            refusedHere = errno == ELOOP || errno == ENOTDIR;
            failure = name + ": " + std::strerror(errno);
            if (refused != nullptr)
                *refused = refusedHere;
            return -1;
        }
        const int fd = lent::openChecked(folder, last, owner, failure, refusedHere);
        if (refused != nullptr)
            *refused = refusedHere;
        if (fd < 0)
            failure = name + failure.substr(last.size());
        ::close(folder);
        return fd;
    }

    // The status of the entry `name` itself (a link's, not its target's).
    bool status(const std::string& name, struct stat& info) const
    {
        return at(name, [&](int folder, const char* last) {
            return ::fstatat(folder, last, &info, AT_SYMLINK_NOFOLLOW);
        });
    }
    bool exists(const std::string& name) const
    {
        struct stat info {};
        return status(name, info);
    }
    // The mode of `name`, where it is no link (false, ELOOP, for a link).
    bool changeMode(const std::string& name, mode_t mode) const
    {
        const int folder = here();
        const HeldEntry entry(folder, name);
        if (folder >= 0)
            ::close(folder);
        if (!entry.held())
            errno = S_ISLNK(entry.status().st_mode) ? ELOOP : errno;
        // Through the held descriptor's name, which reaches exactly it.
        return entry.held() && ::chmod(entry.path().c_str(), mode) == 0;
    }
    // The owner and group of the entry `name` itself.
    bool changeOwner(const std::string& name, uid_t uid, gid_t gid) const
    {
        return at(name, [&](int folder, const char* last) {
            return ::fchownat(folder, last, uid, gid, AT_SYMLINK_NOFOLLOW);
        });
    }
    // A new folder, or FIFO, of mode `mode` whatever the umask.
    bool makeFolder(const std::string& name, mode_t mode = 0755) const
    {
        return at(name, [&](int folder, const char* last) {
            return ::mkdirat(folder, last, mode) == 0 && lent::giveMadeMode(folder, last, S_IFDIR, mode) ? 0 : -1;
        });
    }
    bool makeFifo(const std::string& name, mode_t mode = 0600) const
    {
        return at(name, [&](int folder, const char* last) {
            return ::mkfifoat(folder, last, mode) == 0 && lent::giveMadeMode(folder, last, S_IFIFO, mode) ? 0 : -1;
        });
    }
    // A symbolic link `name` that holds `target`.
    bool makeLink(const std::string& target, const std::string& name) const
    {
        return at(name, [&](int folder, const char* last) { return ::symlinkat(target.c_str(), folder, last); });
    }
    // A second name `name` for the entry `existing` (itself, were it a link).
    bool makeHardLink(const std::string& existing, const std::string& name) const
    {
        std::string from;
        const int source = lent::openFolderOf(here(), existing, from);
        if (source < 0)
            return false;
        const bool made =
            at(name, [&](int folder, const char* last) { return ::linkat(source, from.c_str(), folder, last, 0); });
        const int error = errno;
        ::close(source);
        errno = error;
        return made;
    }
    // What the link `name` holds; false (errno EINVAL) where it is no link.
    bool readLink(const std::string& name, std::string& target) const
    {
        char held[4096];
        ssize_t length = -1;
        const bool read = at(name, [&](int folder, const char* last) {
            length = ::readlinkat(folder, last, held, sizeof held);
            return length < 0 ? -1 : 0;
        });
        if (read)
            target.assign(held, std::size_t(length));
        return read;
    }
    // The names in the folder `name` ("": this one), but . and ..
    std::vector<std::string> names(const std::string& name = "") const
    {
        const int folder = name.empty() ? here() : openFolder(name);
        if (folder < 0)
            return {};
        std::vector<std::string> found = removal::namesIn(folder);
        ::close(folder);
        return found;
    }
    // The folder `name`, opened without following a link on the way or at
    // its end; the caller closes it. -1 (errno says why) for anything else.
    int openFolder(const std::string& name) const
    {
        std::string last;
        const int folder = lent::openFolderOf(here(), name, last);
        if (folder < 0)
            return -1;
        const int fd = ::openat(folder, last.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(folder);
        errno = error;
        return fd;
    }

private:
    // A descriptor of the folder as this thread sees it (a case's own
    // mounts in it met), for one step; the caller closes it.
    int here() const { return reopenHeldFolder(fd_, path_); }

    // `call(folder, last)` on the folder that holds `name`'s last part;
    // whether it answered 0.
    template <class Call>
    bool at(const std::string& name, Call call) const
    {
        std::string last;
        const int folder = lent::openFolderOf(here(), name, last);
        if (folder < 0)
            return false;
        const bool done = call(folder, last.c_str()) == 0;
        const int error = errno;
        ::close(folder);
        errno = error;
        return done;
    }

    std::string path_;
    int fd_;
};

} // namespace hosttest
