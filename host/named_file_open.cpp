#include "host/named_file_open.h"

#include "host/library_loader.h"

#include <cerrno>
#include <fcntl.h>
#include <istream>
#include <streambuf>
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
        ssize_t got = 0;
        do
            got = ::read(fd_, buffer_, sizeof buffer_);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            throw std::ios_base::failure(systemErrorText(uint32_t(errno)));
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

// The kernel's rule for following a link in a sticky folder that anyone may
// write (fs.protected_symlinks): only the link's owner or the folder's owner
// may have it followed. Another user's link there could name any file that
// the user who follows it may write.
bool mayFollowLink(const NamedFileTarget& link, std::string& reason)
{
    const std::string folder = getDirectoryOfPath(link.path);
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
        refused(errno, reason);
        return false;
    }
    const mode_t shared = S_ISVTX | S_IWOTH;
    const uid_t owner = link.status.st_uid;
    if ((status.st_mode & shared) != shared || owner == ::geteuid() || owner == status.st_uid)
        return true;
    refused(EACCES, reason);
    reason += " (the link '" + link.path + "' lies in a sticky folder anyone may write and belongs to another user)";
    return false;
}

} // namespace

int openNamedFile(const std::string& name, int flags, std::string& reason, mode_t mode)
{
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    int how = (flags & (O_ACCMODE | O_CREAT | O_EXCL | O_TRUNC | O_APPEND | O_NONBLOCK)) | O_NOCTTY | O_CLOEXEC;
    if (writing)
        how |= O_NONBLOCK;
    const int fd = ::open(name.c_str(), how, mode);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        // Only a FIFO without a reader answers ENXIO to an open that does not
        // wait; the system's text alone does not say so.
        if (writing && error == ENXIO && ::stat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
            return refused(error, reason, " (nobody reads the FIFO)");
        return refused(error, reason);
    }
    struct stat status {};
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR; // a folder opens for reading, but is no file to read
    if (error == 0 && (how & O_NONBLOCK) != 0) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0)
            error = errno;
    }
    if (error == 0)
        return fd;
    ::close(fd);
    return refused(error, reason);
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
    const int fd = openNamedFile(name, flags, reason);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        refused(error, reason);
    }
    return stream;
}

namespace {

// A stream's call failed: the system's reason, or a plain I/O error when the
// call left none.
bool streamFailed(std::string& reason)
{
    refused(errno != 0 ? errno : EIO, reason);
    return false;
}

} // namespace

bool writeNamedStream(std::FILE* stream, const void* data, size_t size, std::string& reason)
{
    errno = 0;
    return std::fwrite(data, 1, size, stream) == size || streamFailed(reason);
}

bool flushNamedStream(std::FILE* stream, std::string& reason)
{
    errno = 0;
    return std::fflush(stream) == 0 || streamFailed(reason);
}

bool closeNamedStream(std::FILE* stream, std::string& reason)
{
    errno = 0;
    return std::fclose(stream) == 0 || streamFailed(reason);
}

int writeNamedFile(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 && errno != 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}

std::unique_ptr<std::istream> openNamedInputStream(const std::string& name, std::string& reason)
{
    const int fd = openNamedFile(name, O_RDONLY, reason);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DescriptorInputStream>(fd);
}

bool findNamedFileTarget(const std::string& name, NamedFileTarget& target, std::string& reason)
{
    const int maxLinks = 40; // as the kernel follows
    target.path = name;
    for (int links = 0;; ++links) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            target.exists = false;
            if (errno == ENOENT)
                return true;
            refused(errno, reason);
            return false;
        }
        target.exists = true;
        if (!S_ISLNK(target.status.st_mode))
            return true;
        // Checked before the link is read, so a dangling one is refused too.
        if (!mayFollowLink(target, reason))
            return false;
        std::string next;
        const uint32_t error = links < maxLinks ? readLinkGrowing(target.path.c_str(), next) : uint32_t(ELOOP);
        if (error != 0) {
            refused(int(error), reason);
            return false;
        }
        target.path = next[0] == '/' ? next : getDirectoryOfPath(target.path) + next;
    }
}

} // namespace zv
