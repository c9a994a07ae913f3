#pragma once
// Opening the files a user names (on the command line, in a parameter, in
// the environment). Every such open goes through here, so one set of rules
// holds for all of them:
// - Descriptors are opened O_NOCTTY and close-on-exec.
// - A folder is refused with "Is a directory", for reading as for writing.
// - Reading may wait for a FIFO's writer: that is how a FIFO is read, and a
//   user may pass <(...). O_NONBLOCK in the flags opens without waiting.
// - Writing never waits at the open: a FIFO nobody reads is refused at once
//   with "No such device or address (nobody reads the FIFO)".
// - Once open, reads and writes wait as usual (O_NONBLOCK is cleared).
// - A caller that follows symbolic links itself (findNamedFileTarget)
//   refuses a link in a sticky folder anyone may write when the link belongs
//   neither to the user nor to the folder's owner, as the kernel does with
//   fs.protected_symlinks, whatever the host's setting.
// A failure answers -1, null or false, leaves errno set and puts the
// system's reason, with what it leaves unsaid, in `reason`.

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace zv {

// `flags`: O_RDONLY, O_WRONLY or O_RDWR, and any of O_CREAT, O_EXCL,
// O_TRUNC, O_APPEND and O_NONBLOCK. A new file gets `mode` less the umask.
int openNamedFile(const std::string& name, int flags, std::string& reason, mode_t mode = 0666);

// The same as a stdio stream: "rb" reads, "wb" replaces (creating the
// file), "ab" appends (creating it).
std::FILE* openNamedStream(const std::string& name, const char* mode, std::string& reason);

// Writing and closing a stream opened here: false when the system refused
// the data (a full disk, a file at its size limit), with its reason in
// `reason`. A stream buffers what it is given, so a refusal may show only
// at a later write, at the flush or at the close; the close closes the
// stream either way.
bool writeNamedStream(std::FILE* stream, const void* data, size_t size, std::string& reason);
bool flushNamedStream(std::FILE* stream, std::string& reason);
bool closeNamedStream(std::FILE* stream, std::string& reason);

// Writes all `size` bytes to a descriptor, going on after an interrupted or
// partial write: 0, or the errno value of the refusal (EIO for a write that
// took nothing).
int writeNamedFile(int fd, const void* data, size_t size);

// A stream that reads `name` to its end; a read that fails sets badbit.
std::unique_ptr<std::istream> openNamedInputStream(const std::string& name, std::string& reason);

// The file a name refers to once its symbolic links are followed by hand;
// it need not exist.
struct NamedFileTarget {
    std::string path;
    bool exists = false;
    struct stat status {};
};

// Follows `name` through its symbolic links as an open would, each link
// checked by the sticky-folder rule above ("Permission denied", naming the
// link); false on failure.
bool findNamedFileTarget(const std::string& name, NamedFileTarget& target, std::string& reason);

} // namespace zv
