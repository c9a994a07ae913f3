#pragma once
// The files a user named for the run, each listed with its use: read
// (an input) or written (an output), and who named it (an option, a
// parameter, an environment variable). Every owner of such a name lists
// it for as long as it may use it, before the simulation starts, so that
// one check sees them all:
// - findFileNamedTwice, once before anything of the run is written: an
//   output whose file is also named for an input, or for another output,
//   would destroy it (a card image emptied by a UART's output, a
//   configuration replaced by the log, one flash image saved over
//   another's). The same file by any name: its device and inode where it
//   exists, the folder the walk found and the last part's name where it
//   does not. Only regular files are compared: /dev/null, a terminal, a
//   FIFO or a pipe may be named for several uses, and so may the file the
//   program's standard output or error writes (an output named so writes
//   through the stream, host/named_file_open.h).
// - failedLoadOf, at every save: a file whose load failed (for any reason
//   but its absence), or did not end whole however it ended, is the user's
//   image that was never read, and no save of the run replaces it,
//   whichever loader failed to read it.
// The list is the process's; each entry goes with the handle that listed
// it.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace zv {

struct NamedFileTarget;

enum class NamedFileRole { Input, Output };

// One file named for the run, listed while the handle lives.
class NamedFileUse {
public:
    // Lists nothing.
    NamedFileUse() = default;
    // Lists `name` for `role`. `describe` says who named it, as a message
    // shows it ("option '--log'", "parameter 'host.uart0.out_file'"); it is
    // asked only for a message, while the use is listed, and must list
    // nothing itself. Uses given the same non-null `pair` are one owner's
    // pair that may name one file: a flash loader's image loaded and saved
    // back, a recorder that refuses its own pair itself.
    NamedFileUse(const std::string& name, NamedFileRole role, std::function<std::string()> describe,
                 const void* pair = nullptr);
    ~NamedFileUse();
    NamedFileUse(NamedFileUse&& other) noexcept;
    NamedFileUse& operator=(NamedFileUse&& other) noexcept;
    NamedFileUse(const NamedFileUse&) = delete;
    NamedFileUse& operator=(const NamedFileUse&) = delete;

    bool listed() const { return id_ != 0; }

    // The load of this input could not open or read its file for `reason`
    // (`file`: its status, null when not known): no save may replace the
    // file. A load is recorded so from its start until it has read the
    // whole file, which clears the record (an empty `reason` does too).
    void noteLoadFailure(const std::string& reason, const struct stat* file);
    void clearLoadFailure();

private:
    uint64_t id_ = 0;
};

// The refusal of a run one of whose outputs names the file of an input or
// of another output, in one line naming both uses and the names they gave
// (the text after "ERROR: "); empty when there is none. A name whose walk
// fails is left to its own open, which says why.
std::string findFileNamedTwice();

// Why a load of the file a save to `name` reaches (`target`, as the walk
// found it) failed: a listed input of that name, or one whose failed file
// has `target`'s device and inode. Empty when none did, or when the file
// is not there (a missing image is a persistent flash's first run).
std::string failedLoadOf(const std::string& name, const NamedFileTarget& target);

} // namespace zv
