#include "host/named_file_open.h"

#include "host/library_loader.h"
#include "host/output_in_hand.h"
#include "host/run_ending.h"
#include "host/stdio_write.h"
#include "host/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <istream>
#include <linux/magic.h>
#include <poll.h>
#include <streambuf>
#include <sys/vfs.h>
#include <unistd.h>

namespace zv {

namespace {

// Answers -1 with `error` in errno and its text (and `detail`) as the reason.
int refused(int error, std::string& reason, const char* detail = "")
{
    reason = systemErrorText(uint32_t(error)) + detail;
    errno = error;
    return -1;
}

// Reads a descriptor it owns. A failed read throws, which the stream reading
// through it turns into badbit.
class DescriptorInputBuffer : public std::streambuf {
public:
    explicit DescriptorInputBuffer(int fd) : fd_(fd) {}
    ~DescriptorInputBuffer() override { ::close(fd_); }
    DescriptorInputBuffer(const DescriptorInputBuffer&) = delete;
    DescriptorInputBuffer& operator=(const DescriptorInputBuffer&) = delete;

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const ssize_t got = readNamedFile(fd_, buffer_, sizeof buffer_);
        if (got < 0)
            throw std::ios_base::failure(readFailureText(errno));
        if (got == 0)
            return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    int fd_;
    char buffer_[65536];
};

class DescriptorInputStream : public std::istream {
public:
    explicit DescriptorInputStream(int fd) : std::istream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

private:
    DescriptorInputBuffer buffer_;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool walkRefused(int error, std::string& reason, const char* detail = "")
{
    refused(error, reason, detail);
    return false;
}

// Whether `folder` is a sticky folder anyone may write and `owner` is
// neither the user nor the folder's owner: a file or link of such an owner
// there may have been put in the user's way by anyone. 0 or the errno value
// in `error`.
bool sharedFolderOfAnother(int folder, uid_t owner, int& error)
{
    error = 0;
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        error = errno;
        return false;
    }
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (status.st_mode & shared) == shared && owner != ::geteuid() && owner != status.st_uid;
}

// Refuses `what` at `path` as lying in another user's way (EACCES), the
// path shown as a message shows a user's text: it may hold anything the
// other user chose.
bool refusedAsAnothers(const char* what, const std::string& path, std::string& reason)
{
    refused(EACCES, reason);
    reason += std::string(" (the ") + what + " '" + echoText(path) +
              "' lies in a sticky folder anyone may write and belongs to another user)";
    return false;
}

// The kernel's rule for following a link in a sticky folder that anyone may
// write (fs.protected_symlinks): only the link's owner or the folder's owner
// may have it followed. Another user's link there could name any file that
// the user who follows it may write.
bool mayFollowLink(int folder, const struct stat& link, const std::string& linkPath, std::string& reason)
{
    int error = 0;
    if (!sharedFolderOfAnother(folder, link.st_uid, error))
        return error == 0 || walkRefused(error, reason);
    return refusedAsAnothers("link", linkPath, reason);
}

// The kernel's rule for opening a file there to write (fs.protected_regular
// and fs.protected_fifos, which act only on an open that may create):
// another user's regular file or FIFO there, made before the user's run,
// would receive what the run writes, for that user to read.
bool mayWriteFile(const NamedFileTarget& target, std::string& reason)
{
    const mode_t type = target.status.st_mode & S_IFMT;
    if (!target.exists || target.followedByTheKernel || (type != S_IFREG && type != S_IFIFO))
        return true;
    int error = 0;
    if (!sharedFolderOfAnother(target.folder, target.status.st_uid, error))
        return error == 0 || walkRefused(error, reason);
    return refusedAsAnothers("file", target.path, reason);
}

bool isProcFolder(int folder)
{
    struct statfs system {};
    return ::fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// What the link open as `link` (O_PATH) holds: 0, or the errno value.
int readHeldLink(int link, std::string& held)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(link, "", buffer, sizeof buffer);
    if (n < 0)
        return errno;
    if (size_t(n) == sizeof buffer)
        return ENAMETOOLONG;
    held.assign(buffer, size_t(n));
    return 0;
}

const int maxLinks = 40; // as the kernel follows

// What the name holds, as `now` shows it (null: nothing), against `file`.
NameHolds nameHolds(const struct stat* now, const struct stat* file)
{
    if (now == nullptr)
        return NameHolds::free;
    const bool same = file != nullptr && now->st_dev == file->st_dev && now->st_ino == file->st_ino;
    return same ? NameHolds::theFile : NameHolds::anotherFile;
}

// The standard stream (1 or 2) that writes the file `target` found, -1 for
// none. The name's own descriptor first (/dev/stderr, /dev/fd/2), so that
// where both streams are one file each name keeps its stream. A descriptor
// open only to read (`1<file`) writes nothing: the file is opened anew.
int standardStreamOf(const NamedFileTarget& target)
{
    if (!target.exists)
        return -1;
    const bool second = target.followedByTheKernel && target.leaf == "2";
    for (const int fd : {second ? STDERR_FILENO : STDOUT_FILENO, second ? STDOUT_FILENO : STDERR_FILENO}) {
        struct stat stream {};
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && ::fstat(fd, &stream) == 0 &&
            nameHolds(&stream, &target.status) == NameHolds::theFile)
            return fd;
    }
    return -1;
}

std::FILE* standardStreamFile(int fd)
{
    return fd == STDOUT_FILENO ? stdout : fd == STDERR_FILENO ? stderr : nullptr;
}

const char changedDetail[] = " (the file changed while it was opened)";
const char endedDetail[] = " (the run is ending, and nobody has opened the FIFO to write)";
const char readEndedDetail[] = " (the run is ending, and the input has given nothing more to read)";

// How often a wait for a FIFO's writer, or for an input's data, looks
// again: the kernel tells when data comes or when a writer has come and
// gone, but not when a writer opens and writes nothing yet, nor when the
// run is to end.
constexpr int writerLookMs = 10;

// Whether the FIFO `fd` reads (opened without waiting, nothing in it) has a
// writer now, asked by copying a byte of it to `scratch` (tee, which takes
// nothing from the FIFO): with no writer there is nothing to copy, with one
// that writes nothing yet the copy would wait.
bool fifoHasAWriter(int fd, int scratch)
{
    const ssize_t copied = ::tee(fd, scratch, 1, SPLICE_F_NONBLOCK);
    return copied > 0 || (copied < 0 && errno == EAGAIN);
}

// Waits until the FIFO `fd` reads, opened without waiting, has had a
// writer, as an open that waits would: one that is there, writing or not,
// or one that came and went (what it wrote, or the end of the stream, is
// then read). Gives up once the run is ending (ECANCELED), so the end of a
// run is never held here. 0, or the errno value.
int waitForFifoWriter(int fd)
{
    // Where the copies that ask for a writer go; without one (no
    // descriptor left) a writer is seen once it writes or leaves.
    Descriptor scratch[2];
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        scratch[0].reset(ends[0]);
        scratch[1].reset(ends[1]);
    }
    for (int timeout = 0;; timeout = writerLookMs) {
        struct pollfd fifo = {fd, POLLIN, 0};
        const int ready = ::poll(&fifo, 1, timeout);
        if (ready < 0 && errno != EINTR)
            return errno;
        if (ready > 0)
            return 0; // data, or a writer that has come and gone
        if (scratch[1].get() >= 0 && fifoHasAWriter(fd, scratch[1].get()))
            return 0;
        if (runEnding())
            return ECANCELED;
    }
}

} // namespace

NamedFileTarget::~NamedFileTarget()
{
    if (folder >= 0)
        ::close(folder);
    if (file >= 0)
        ::close(file);
}

bool findNamedFileTarget(const std::string& name, NamedFileTarget& target, std::string& reason)
{
    if (target.folder >= 0)
        ::close(target.folder);
    if (target.file >= 0)
        ::close(target.file);
    target.folder = -1;
    target.file = -1;
    target.leaf.clear();
    target.followedByTheKernel = false;
    target.exists = false;
    target.status = {};
    target.standardStream = -1;
    target.path = name;
    if (name.empty())
        return walkRefused(ENOENT, reason);
    if (name.size() >= PATH_MAX)
        return walkRefused(ENAMETOOLONG, reason);
    // `text` is the name with the links met so far replaced; the parts
    // before `at` are behind `folder`.
    std::string& text = target.path;
    Descriptor folder(::open(name[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return walkRefused(errno, reason);
    int links = 0;
    size_t at = 0;
    for (;;) {
        while (at < text.size() && text[at] == '/')
            ++at;
        if (at == text.size()) {
            // The name ends with a folder: that folder is the file.
            target.leaf = ".";
            if (::fstat(folder.get(), &target.status) != 0)
                return walkRefused(errno, reason);
            target.exists = true;
            break;
        }
        const size_t end = std::min(text.find('/', at), text.size());
        const std::string part = text.substr(at, end - at);
        const bool last = end == text.size();
        Descriptor found(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (found.get() < 0) {
            if (last && errno == ENOENT) {
                target.leaf = part;
                break;
            }
            return walkRefused(errno, reason);
        }
        struct stat status {};
        if (::fstat(found.get(), &status) != 0)
            return walkRefused(errno, reason);
        if (S_ISLNK(status.st_mode)) {
            // Checked before the link is read, so a dangling one is refused too.
            if (!mayFollowLink(folder.get(), status, text.substr(0, end), reason))
                return false;
            if (links == maxLinks)
                return walkRefused(ELOOP, reason);
            ++links;
            if (isProcFolder(folder.get())) {
                // What such a link holds may be no name at all ("pipe:[…]").
                if (last) {
                    if (::fstatat(folder.get(), part.c_str(), &target.status, 0) != 0)
                        return walkRefused(errno, reason);
                    target.leaf = part;
                    target.followedByTheKernel = true;
                    target.exists = true;
                    break;
                }
                Descriptor next(::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (next.get() < 0)
                    return walkRefused(errno, reason);
                folder = std::move(next);
                at = end;
                continue;
            }
            std::string held;
            if (const int error = readHeldLink(found.get(), held))
                return walkRefused(error, reason);
            if (held[0] == '/') {
                text = held + text.substr(end);
                at = 0;
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (folder.get() < 0)
                    return walkRefused(errno, reason);
            } else {
                text = text.substr(0, at) + held + text.substr(end);
            }
            continue;
        }
        if (last) {
            target.leaf = part;
            target.status = status;
            target.exists = true;
            target.file = found.release();
            break;
        }
        if (!S_ISDIR(status.st_mode))
            return walkRefused(ENOTDIR, reason);
        folder = std::move(found);
        at = end;
    }
    target.folder = folder.release();
    target.standardStream = standardStreamOf(target);
    return true;
}

int openNamedFileTarget(const NamedFileTarget& target, int flags, std::string& reason, mode_t mode)
{
    if (target.folder < 0)
        return refused(EBADF, reason);
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    int how = (flags & (O_ACCMODE | O_CREAT | O_EXCL | O_TRUNC | O_APPEND | O_NONBLOCK)) | O_NOCTTY | O_CLOEXEC;
    if (!target.followedByTheKernel)
        how |= O_NOFOLLOW;
    if (writing)
        how |= O_NONBLOCK;
    // An input from a FIFO waits for its writer below, where the end of the
    // run ends the wait; the kernel's open would wait beyond any signal.
    const bool waitsForAWriter =
        !writing && (flags & O_NONBLOCK) == 0 && target.exists && S_ISFIFO(target.status.st_mode);
    if (waitsForAWriter)
        how |= O_NONBLOCK;
    const bool create = (how & O_CREAT) != 0;
    if (writing && !mayWriteFile(target, reason))
        return -1;
    if (target.exists) {
        if (create && (how & O_EXCL) != 0)
            return refused(EEXIST, reason);
        // O_CREAT stays, so that the host's own protections of shared
        // folders apply as well; it would make a file where the one found
        // has gone, which is told first below.
    } else if (create) {
        how |= O_EXCL; // what is made here is known to be the caller's
    }
    if ((flags & O_ACCMODE) == O_WRONLY && target.standardStream >= 0) {
        // The stream itself: a new open would be a second offset over the
        // shell's, and O_TRUNC would empty what the stream wrote.
        struct stat stream {};
        if (::fstat(target.standardStream, &stream) == 0 && nameHolds(&stream, &target.status) == NameHolds::theFile)
            return target.standardStream;
        return refused(EAGAIN, reason, changedDetail);
    }
    const char* const leaf = target.leaf.c_str();
    if (target.exists && create && (how & O_EXCL) == 0) {
        // A try with O_EXCL first: EEXIST is the file found still there
        // (or something that took its place, told below). A file it makes
        // is ours, where the one found has gone: removed again, so that
        // the open refused as changed leaves nothing it made.
        const int made = ::openat(target.folder, leaf, how | O_EXCL, mode);
        if (made >= 0) {
            struct stat status {};
            if (::fstat(made, &status) == 0)
                removeNamedFileTarget(target, status);
            ::close(made);
            return refused(EAGAIN, reason, changedDetail);
        }
    }
    const int fd = ::openat(target.folder, leaf, how, mode);
    if (fd < 0) {
        const int error = errno;
        // A link where the walk saw none (O_NOFOLLOW), a file gone or made.
        const bool changed = error == ELOOP || (target.exists && error == ENOENT) ||
                             (!target.exists && create && error == EEXIST && (flags & O_EXCL) == 0);
        if (changed)
            return refused(EAGAIN, reason, changedDetail);
        struct stat status {};
        // Only a FIFO without a reader answers ENXIO to an open that does not
        // wait; the system's text alone does not say so.
        if (writing && error == ENXIO &&
            ::fstatat(target.folder, leaf, &status, target.followedByTheKernel ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISFIFO(status.st_mode))
            return refused(error, reason, " (nobody reads the FIFO)");
        return refused(error, reason);
    }
    struct stat status {};
    int error = 0;
    const char* detail = "";
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (target.exists && nameHolds(&status, &target.status) != NameHolds::theFile) {
        // What the name held at the open is not the file found.
        error = EAGAIN;
        detail = changedDetail;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR; // a folder opens for reading, but is no file to read
    } else if (waitsForAWriter && S_ISFIFO(status.st_mode)) {
        error = waitForFifoWriter(fd);
        if (error == ECANCELED)
            detail = endedDetail;
    }
    if (error == 0 && (how & O_NONBLOCK) != 0) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error == 0)
        return fd;
    ::close(fd);
    return refused(error, reason, detail);
}

bool lookAtTheName(const NamedFileTarget& target, const struct stat* file, NameHolds& holds)
{
    if (target.folder < 0) {
        errno = EBADF;
        return false;
    }
    struct stat now {};
    const int follow = target.followedByTheKernel ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(target.folder, target.leaf.c_str(), &now, follow) == 0) {
        holds = nameHolds(&now, file);
        return true;
    }
    if (errno != ENOENT)
        return false;
    holds = nameHolds(nullptr, file);
    return true;
}

bool removeNamedFileTarget(const NamedFileTarget& target, const struct stat& file)
{
    NameHolds holds = NameHolds::free;
    return !target.followedByTheKernel && lookAtTheName(target, &file, holds) && holds == NameHolds::theFile &&
           ::unlinkat(target.folder, target.leaf.c_str(), 0) == 0;
}

int openNamedFile(const std::string& name, int flags, std::string& reason, mode_t mode, NamedFileTarget* found)
{
    NamedFileTarget own;
    NamedFileTarget& target = found != nullptr ? *found : own;
    for (int tries = 1;; ++tries) {
        if (!findNamedFileTarget(name, target, reason))
            return -1;
        const int fd = openNamedFileTarget(target, flags, reason, mode);
        if (fd >= 0 || errno != EAGAIN || tries == namedFileTries)
            return fd;
    }
}

namespace {

// A stream that reads a descriptor through readNamedFile; the descriptor is
// the cookie.
ssize_t readCookie(void* cookie, char* data, size_t size)
{
    return readNamedFile(int(reinterpret_cast<intptr_t>(cookie)), data, size);
}

int closeCookie(void* cookie) { return ::close(int(reinterpret_cast<intptr_t>(cookie))); }

// Whether a read of `fd` may wait for data to come: only a regular file's
// or a block device's never does.
bool readsMayWait(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
}

} // namespace

ssize_t readNamedFile(int fd, void* data, size_t size)
{
    for (;;) {
        struct pollfd input = {fd, POLLIN, 0};
        int ready = ::poll(&input, 1, 0);
        while (ready == 0 && !runEnding())
            ready = ::poll(&input, 1, writerLookMs);
        if (ready == 0) {
            errno = ECANCELED;
            return -1;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll that fails (a file that cannot be polled) leaves it to the
        // read, which says why.
        const ssize_t got = ::read(fd, data, size);
        // EAGAIN: another reader took what the poll saw.
        if (got >= 0 || (errno != EINTR && errno != EAGAIN))
            return got;
    }
}

std::string readFailureText(int error)
{
    return systemErrorText(uint32_t(error)) + (error == ECANCELED ? readEndedDetail : "");
}

int closeNamedFile(int fd)
{
    if (!isStandardStreamOutput(fd))
        return ::close(fd);
    std::fflush(standardStreamFile(fd)); // its failure is the stream's, checked at the end
    return 0;
}

bool isStandardStreamOutput(int fd)
{
    return fd == STDOUT_FILENO || fd == STDERR_FILENO;
}

std::FILE* openNamedStream(const std::string& name, const char* mode, std::string& reason)
{
    const bool both = mode[0] != '\0' && (mode[1] == '+' || (mode[1] != '\0' && mode[2] == '+'));
    int flags = 0;
    switch (mode[0]) {
    case 'r': flags = both ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: refused(EINVAL, reason); return nullptr;
    }
    NamedFileTarget target;
    const int fd = openNamedFile(name, flags, reason, 0666, &target);
    if (fd < 0)
        return nullptr;
    if (fd == target.standardStream)
        return standardStreamFile(fd);
    std::FILE* stream = nullptr;
    if (flags == O_RDONLY && readsMayWait(fd)) {
        const cookie_io_functions_t reading = {readCookie, nullptr, nullptr, closeCookie};
        stream = ::fopencookie(reinterpret_cast<void*>(intptr_t(fd)), "r", reading);
    } else {
        stream = ::fdopen(fd, mode);
    }
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        refused(error, reason);
    }
    return stream;
}

namespace {

bool isStandardStreamFile(std::FILE* stream)
{
    return stream == stdout || stream == stderr;
}

// A stream's call failed with `error`: the system's reason, or a plain I/O
// error when the call left none.
bool streamFailed(int error, std::string& reason)
{
    refused(error != 0 ? error : EIO, reason);
    return false;
}

} // namespace

bool writeNamedStream(std::FILE* stream, const void* data, size_t size, std::string& reason)
{
    int error = 0;
    return stdioWrite(stream, data, size, error) || streamFailed(error, reason);
}

bool flushNamedStream(std::FILE* stream, std::string& reason)
{
    int error = 0;
    return stdioFlush(stream, error) || streamFailed(error, reason);
}

bool closeNamedStream(std::FILE* stream, std::string& reason)
{
    int error = 0;
    if (isStandardStreamFile(stream))
        return stdioFlush(stream, error) || streamFailed(error, reason);
    // What the stream holds is written first, judged as every write; the
    // close then only closes.
    const bool flushed = stdioFlush(stream, error);
    errno = 0;
    if (std::fclose(stream) != 0 && flushed)
        return streamFailed(errno, reason);
    return flushed || streamFailed(error, reason);
}

bool writeAndCloseNamedStream(std::FILE* stream, const void* data, size_t size, const std::string& name,
                              std::string& reason)
{
    OutputInHand inHand(stream, name);
    std::string closing;
    const bool written = writeNamedStream(stream, data, size, reason);
    const bool closed = closeNamedStream(stream, written ? reason : closing) && written;
    if (closed)
        inHand.finished();
    else
        inHand.failed(reason, FileLeft::partly);
    return closed;
}

namespace {

// Goes on after an interrupted or partial write; `step(done)` writes what
// is left after the first `done` bytes.
template <class Step>
int writeWhole(size_t size, Step step)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

} // namespace

int writeNamedFile(int fd, const void* data, size_t size)
{
    if (isStandardStreamOutput(fd))
        std::fflush(standardStreamFile(fd)); // its failure is the stream's, checked at the end
    const char* bytes = static_cast<const char*>(data);
    return writeWhole(size, [&](size_t done) { return ::write(fd, bytes + done, size - done); });
}

int writeNamedFileAt(int fd, const void* data, size_t size, uint64_t offset)
{
    const char* bytes = static_cast<const char*>(data);
    return writeWhole(size, [&](size_t done) {
        return ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    });
}

std::unique_ptr<std::istream> openNamedInputStream(const std::string& name, std::string& reason)
{
    const int fd = openNamedFile(name, O_RDONLY, reason);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DescriptorInputStream>(fd);
}

} // namespace zv
