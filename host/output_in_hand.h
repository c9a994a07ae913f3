#pragma once
// What a signal handler needs to know about the files the program is
// writing at the moment, so that a signal that ends the program cuts no
// file it should keep whole and leaves no temporary behind.
//
// - An output in hand (OutputInHand, for the time a writer may wait on
//   it, or prepares what it writes there): a file (a regular file, or a
//   block device, which holds an image as one does) is finished whole;
//   anything else (a FIFO, pipe, socket or terminal, whose reader gets a
//   cut stream whatever the program does) may be cut once the user has
//   asked twice for the end.
// - A temporary in hand (TemporaryInHand): a file made beside one it is to
//   replace, removed by a handler that ends the program before the rename.
//
// Writers set the record from any thread; the handler reads it. Everything
// the handler calls here is async-signal-safe: lock-free atomics and fixed
// buffers, no allocation, no lock. This file decides no signal's action:
// the program's signal handling (vyt/vyt_run_guard) does, and asks here.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace zv {

// The room for an output's name as messages show it (echoText, quotes
// not included), its terminating zero too.
constexpr std::size_t outputInHandNameSize = 1024;

// Marks `fd` (or `stream`'s descriptor) as written under `name`, the name
// the user gave, for its lifetime. Standard output or error, where an
// output named as either is written, is put in hand too: a save through
// it is finished at a first end signal and cut only at a second, as a save
// to any pipe, and the release of the standard streams
// (host/standard_streams.h) leaves it alone meanwhile. At most a few at
// once (several threads, or one writer inside another); one past them is
// not recorded and so only held. A stream put in hand after the end was
// asked for again (requestOutputCut) with no file being written raises
// that signal again here, so the handler cuts it before it is written; so
// does the end of the last file being written (here, or a temporary's
// release), so the program ends as soon as that file is whole. The release
// of an output writes the program's own lines held while it was in hand
// (sayBesideOutputs), after it.
class OutputInHand {
public:
    OutputInHand(int fd, const std::string& name);
    OutputInHand(std::FILE* stream, const std::string& name);
    ~OutputInHand();
    OutputInHand(const OutputInHand&) = delete;
    OutputInHand& operator=(const OutputInHand&) = delete;

private:
    int slot_ = -1;
};

// A temporary made in `folder` (a descriptor the caller keeps open while
// this lives) beside the file `name` names, which it is to replace.
class TemporaryInHand {
public:
    TemporaryInHand(int folder, const std::string& name);
    ~TemporaryInHand();
    TemporaryInHand(const TemporaryInHand&) = delete;
    TemporaryInHand& operator=(const TemporaryInHand&) = delete;

    // openat(folder, leaf, flags, mode) with the asynchronous signals
    // blocked on this thread, so the temporary is in hand from the instant
    // it exists: a handler never sees it made but unrecorded. The answer
    // and errno are openat's. A leaf longer than a folder entry holds is
    // refused with ENAMETOOLONG. The program has one such record: while
    // another temporary holds it, this one is made unrecorded.
    int create(const char* leaf, int flags, mode_t mode);
    // The temporary is gone (renamed over the file, or removed): no
    // handler touches that name from here on, and an end asked for while
    // it was written is due (see OutputInHand).
    void release();

private:
    int folder_;
    bool held_ = false;
};

// For the signal handler, all async-signal-safe.

// Copies the shown name of the `index`-th output in hand into `name`
// (zero-terminated, cut to `size`) and tells whether it is a file finished
// whole (`regular`: a regular file or a block device); false past the last
// one. An output that is being put in hand or
// released at this moment is not reported.
bool outputInHand(std::size_t index, bool& regular, char* name, std::size_t size);
// `fd` leads to an output in hand: it is one, or another descriptor on the
// same open object (the same pipe, FIFO or socket by its inode, the same
// terminal by its device number): a writer of a user's output may wait on
// it now, and a byte written there lands inside that output.
bool descriptorInHand(int fd);
// Where a line of the program's own may go without landing inside an
// output in hand: standard error, else standard output; -1 when both lead
// to an output in hand.
int standardStreamBesideOutputs();
// Says one of the program's own lines (a signal handler's), whole: on the
// stream standardStreamBesideOutputs names, once it has room within
// `waitMs` (without, it goes nowhere); where both lead to outputs in hand,
// it is held and written after the outputs, by the release of the one that
// leaves a stream free (at most a few are held). With `cutting` (the
// program ends now and cuts what is in hand), on standard error even then.
// Lines held before are written first.
void sayBesideOutputs(const char* line, std::size_t size, int waitMs, bool cutting);
// Writes the lines still held, where sayBesideOutputs would with
// `cutting`: for a handler that ends the program.
void sayHeldLines(int waitMs);
// A stream in hand (not a regular file), and so something a cut would end.
bool streamInHand();
// The user has asked again for the end (`signal`): the program is to end,
// cutting a stream in hand and its own lines still pending, once no file
// is being written.
void requestOutputCut(int signal);
// The signal of requestOutputCut when that end is due: one was asked for
// and no file is being written; 0 otherwise.
int outputCutDue();
// A file is being written (a regular file or block device in hand, or the
// temporary in hand before its rename): the one thing a later end signal
// waits for (with none, it ends the program at once, cutting a stream in
// hand or the program's own lines pending alike).
bool regularFileInHand();
// The shown name of the last file whose writing ended after the end was
// asked for again (zero-terminated, cut to `size`); false when none did.
bool fileFinishedAtTheEnd(char* name, std::size_t size);
// Forgets the request (a new run in the same process).
void clearOutputCutRequest();
// Removes the temporary in hand, if one was made, and copies the name of
// the file it was to replace into `name`: true when one was removed.
// Waits, briefly, for a temporary another thread is making at this moment,
// and for a removal another handler has under way (false then: it is gone).
bool removeTemporaryInHand(char* name, std::size_t size);

} // namespace zv
