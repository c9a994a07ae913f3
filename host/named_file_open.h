#pragma once
// Opening the files a user names (on the command line, in a parameter, in
// the environment). Every such open goes through here, so one set of rules
// holds for all of them:
// - The name is followed part by part from a folder held open, each
//   symbolic link met read by hand (at most 40, as the kernel follows), and
//   the file is opened in the folder it ends in without following a link;
//   nothing looks the name up again.
// - A link in a sticky folder anyone may write is followed only when it
//   belongs to the user or to the folder's owner, as the kernel does with
//   fs.protected_symlinks, whatever the host's setting: among the folders
//   of a name as well as at its end ("Permission denied", naming the link).
//   So is an open for writing of a regular file or FIFO there that belongs
//   to neither (as fs.protected_regular and fs.protected_fifos do for an
//   open that may create): another user may have made it beforehand to
//   read what the run writes.
// - A path shown in a reason is shown escaped (zv::echoText), as every
//   user's text in a message is.
// - /proc's own links (an open descriptor, as <(...) gives, a process's
//   folder) are followed by the kernel: they may name nothing in the tree.
// - Descriptors are opened O_NOCTTY and close-on-exec.
// - A folder is refused with "Is a directory", for reading as for writing.
// - Reading may wait for a FIFO's writer: that is how a FIFO is read, and a
//   user may pass <(...). A writer that has opened it and writes nothing
//   yet ends the wait, as one that has come and gone does. The wait gives
//   up once the run is ending (host/run_ending.h), at once when it already
//   is: ECANCELED, "Operation canceled (the run is ending, and nobody has
//   opened the FIFO to write)"; an input that has its writer opens then
//   too. O_NONBLOCK in the flags opens without waiting.
// - Writing never waits at the open: a FIFO nobody reads is refused at once
//   with "No such device or address (nobody reads the FIFO)".
// - Once open, reads and writes wait as usual (O_NONBLOCK is cleared). An
//   input's reads through here (readNamedFile, and the streams below that
//   read) give up as its open does: a read that would wait (a FIFO or pipe
//   whose writer writes nothing, a terminal) waits in poll and ends once
//   the run is ending (ECANCELED); one that has data reads it.
// - A name of the program's own standard output or error (/dev/stdout,
//   /dev/fd/2, the file the shell's `>>` opened, by any name: the same
//   device and inode as descriptor 1 or 2, while that descriptor is open
//   for writing; the file of `1<f.txt` is opened anew) opened to write
//   only is that stream, written through descriptor 1 or 2 itself (or
//   stdout and stderr for a stream): nothing is opened, nothing truncated,
//   its one offset and its append are the shell's, and closing it flushes
//   and never closes it. At an end signal its writer puts it in hand as
//   any output (host/output_in_hand.h), which the standard streams'
//   release (host/standard_streams.h) leaves alone.
// A failure answers -1, null or false, leaves errno set and puts the
// system's reason, with what it leaves unsaid, in `reason`.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace zv {

// The file a name refers to once its links are followed: the folder it
// lies in, held open, and its name there. It need not exist.
struct NamedFileTarget {
    NamedFileTarget() = default;
    ~NamedFileTarget();
    NamedFileTarget(const NamedFileTarget&) = delete;
    NamedFileTarget& operator=(const NamedFileTarget&) = delete;

    // The name with each link on the way replaced by what it holds, for
    // messages; the steps below never look it up.
    std::string path;
    // An O_PATH descriptor of the folder, and the last part's name in it
    // ("." when the name ends with a folder).
    int folder = -1;
    std::string leaf;
    // The last part is one of /proc's links, which the kernel follows; the
    // status is then that of what it names.
    bool followedByTheKernel = false;
    bool exists = false;
    // The last part's own status (no link: a link is followed) when it
    // exists.
    struct stat status {};
    // An O_PATH descriptor of that file, held so that its inode number
    // cannot be given to another file while the target lives: a file put
    // in its place is always told from it.
    int file = -1;
    // 1 or 2 when that file is the one the program's standard output or
    // error writes (the same device and inode, the descriptor open for
    // writing), -1 otherwise. An open to
    // write only answers that descriptor; no rename or second use of the
    // name may take its place.
    int standardStream = -1;
};

// The tries of a use of a name whose file changed while it was used (an
// open by name, a flash save): the name is walked again for each, and the
// last one fails for the change.
constexpr int namedFileTries = 3;

// What a target's name holds, told against a file in hand by the device
// and inode fstat gives: nothing, that same file, or another file (any
// file, where none is in hand).
enum class NameHolds { free, theFile, anotherFile };

// Looks at what `target`'s name holds now, in its folder as the walk saw
// it (no link followed but one of /proc's), against `file` (null: no file
// in hand): true and what it holds, or false, errno set, where the look
// failed for another reason than a free name. The open below tells what
// it opened against the file found the same way.
bool lookAtTheName(const NamedFileTarget& target, const struct stat* file, NameHolds& holds);

// Follows `name` part by part as above; false on failure (a link refused
// by the sticky-folder rule, more than 40 links: "Too many levels of
// symbolic links", a missing folder on the way).
bool findNamedFileTarget(const std::string& name, NamedFileTarget& target, std::string& reason);

// Opens the file `target` found, in its folder, following no link, with
// `flags` and `mode` as openNamedFile takes them. The file must still be
// the one found: one that was there and has since gone or been replaced
// (another file, a link), or a file made where none was (unless the
// caller asked O_EXCL), is refused with EAGAIN, "Resource temporarily
// unavailable (the file changed while it was opened)". For a file found
// missing, O_CREAT makes it (so a success made it). For a file found,
// O_CREAT reaches the kernel as given, so that the host's protections of
// shared folders apply too; a try with O_EXCL before it tells a file that
// has gone meanwhile, and the file that try makes is removed before the
// open is refused as changed, so the open leaves no file of its own (only
// a file gone in the instant between the two opens is not told so).
int openNamedFileTarget(const NamedFileTarget& target, int flags, std::string& reason, mode_t mode = 0666);

// Removes the file `target` names when it is still `file` (its device and
// inode, as fstat gave them for the open file): a file put in its place
// meanwhile stays. True when it was removed.
bool removeNamedFileTarget(const NamedFileTarget& target, const struct stat& file);

// `flags`: O_RDONLY, O_WRONLY or O_RDWR, and any of O_CREAT, O_EXCL,
// O_TRUNC, O_APPEND and O_NONBLOCK. A new file gets `mode` less the umask.
// findNamedFileTarget, then openNamedFileTarget: a file changed between
// the two is looked for again, namedFileTries in all, each one checked
// whole. With `target`, what was found for the open is left there.
int openNamedFile(const std::string& name, int flags, std::string& reason, mode_t mode = 0666,
                  NamedFileTarget* target = nullptr);

// The same as a stdio stream: "rb" reads, "wb" replaces (creating the
// file), "ab" appends (creating it). A stream that only reads a file whose
// reads may wait (no regular file nor block device) reads through
// readNamedFile: at the end of the run it fails with ECANCELED, which a
// reader that does not ask (ferror) takes for the end of the file; it has
// no descriptor (fileno) and does not seek.
std::FILE* openNamedStream(const std::string& name, const char* mode, std::string& reason);

// Closes a descriptor opened here, as close does; standard output or
// error (answered for a name of either) stays open.
int closeNamedFile(int fd);
// `fd`, as an open here answered it, is standard output or error: it is
// written at its own offset and is never cut or made room in as a file
// of the caller's own is.
bool isStandardStreamOutput(int fd);

// Writing and closing a stream opened here: false when the system refused
// the data (a full disk, a file at its size limit), with its reason in
// `reason`. A stream buffers what it is given, so a refusal may show only
// at a later write, at the flush or at the close; the close closes the
// stream either way (stdout and stderr are flushed and stay open).
bool writeNamedStream(std::FILE* stream, const void* data, size_t size, std::string& reason);
bool flushNamedStream(std::FILE* stream, std::string& reason);
bool closeNamedStream(std::FILE* stream, std::string& reason);
// Writes all `size` bytes, then closes the stream, the stream in hand
// meanwhile (zv::OutputInHand, under `name`, which it tells whether the
// writing ended whole): a FIFO's stalled reader holds the writer there only
// until a second end signal cuts it. False with the first refusal's reason;
// the stream is closed either way.
bool writeAndCloseNamedStream(std::FILE* stream, const void* data, size_t size, const std::string& name,
                              std::string& reason);

// Writes all `size` bytes to a descriptor, going on after an interrupted or
// partial write: 0, or the errno value of the refusal (EIO for a write that
// took nothing). On standard output, what stdout holds is written first,
// so the lines keep the order they were written in.
int writeNamedFile(int fd, const void* data, size_t size);
// The same at `offset` of the file (pwrite), leaving the file position.
int writeNamedFileAt(int fd, const void* data, size_t size, uint64_t offset);

// Reads at most `size` bytes of an input opened here: 0 at its end. A read
// that would wait (nothing there yet) waits in poll, not in the kernel's
// read, and gives up once the run is ending (host/run_ending.h): -1 with
// ECANCELED; one that has data reads it even then. Goes on after an
// interrupted read; -1 with errno on a failure.
ssize_t readNamedFile(int fd, void* data, size_t size);
// Why a read failed, for the user: the system's reason, and for a read the
// end of the run ended (ECANCELED) what it leaves unsaid.
std::string readFailureText(int error);

// A stream that reads `name` to its end, through readNamedFile; a read
// that fails sets badbit, errno telling why.
std::unique_ptr<std::istream> openNamedInputStream(const std::string& name, std::string& reason);

} // namespace zv
