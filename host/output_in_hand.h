#pragma once
// What a signal handler needs to know about the files the program is
// writing at the moment, so that a signal that ends the program cuts no
// file it should keep whole and leaves no temporary behind.
//
// - An output in hand (OutputInHand, for the time a writer may wait on
//   it, or prepares what it writes there): a file (a regular file, or a
//   block device, which holds an image as one does) is carried to the end
//   of its writing, never cut; anything else (a FIFO, pipe, socket or
//   terminal, whose reader gets a cut stream whatever the program does) may
//   be cut once the user has asked twice for the end.
// - A temporary in hand (TemporaryInHand): a file made beside one it is to
//   replace, removed by a handler that ends the program before the rename.
// - How the writing of each file ended once the end was asked for again:
//   whole, or failed and why, and what became of the file, as its writer
//   said it; the handler that then ends the program names each.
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

// What became of a file whose writing failed.
enum class FileLeft : int {
    kept,    // it keeps what it held: nothing of it changed
    notMade, // a new name: no file was made there
    removed, // a new file made for the writing, removed after the failure
    partly,  // it may hold a part of what was written
};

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
// release), so the program ends as soon as that file's writing has ended.
// The writer says how it ended (finished or failed) before the release; a
// file released without a word failed. The release of an output writes
// the program's own lines held while it was in hand (sayBesideOutputs),
// after it.
class OutputInHand {
public:
    OutputInHand(int fd, const std::string& name);
    OutputInHand(std::FILE* stream, const std::string& name);
    // A file about to be opened under `name`: a file being written from
    // here, so that no end comes between a step of a save and its open,
    // nor between two tries of a save; attach tells what the open gave.
    explicit OutputInHand(const std::string& name);
    ~OutputInHand();
    OutputInHand(const OutputInHand&) = delete;
    OutputInHand& operator=(const OutputInHand&) = delete;

    // The descriptor the open gave: a stream from here on, where it is one.
    void attach(int fd);
    // The file opened still holds what it held: nothing of it is changed
    // until touching(), so an end that cuts the program meanwhile leaves it
    // so (what is written first, the whole image built in memory, goes).
    void untouched();
    // The file itself is changed from here on: cut now, it may hold a part.
    void touching();
    // The writing ended whole: the file holds everything it was to.
    void finished();
    // The writing failed for `reason` (the system's, as messages show
    // it), and `left` says what became of the file.
    void failed(const std::string& reason, FileLeft left);
    // The save goes on another way (begun again on what its name holds
    // now), which is the file being written from there: nothing is noted
    // and no end raised, as for a temporary given up.
    void givenUp();

private:
    int slot_ = -1;
    bool givenUp_ = false;
    bool whole_ = false;
    FileLeft left_ = FileLeft::partly;
    std::string reason_;
};

// A temporary made in `folder` (a descriptor the caller keeps open while
// this lives) beside the file `name` names, which it is to replace. Its
// writer ends it one of three ways; one destroyed without a word failed.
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
    // Renamed over the file: its writing ended whole. No handler touches
    // the temporary's name from here on, and an end asked for while it was
    // written is due (see OutputInHand).
    void renamed();
    // Removed after the save failed for `reason`: the file keeps what it
    // held (`left`: kept, or notMade for a new name). The end is due as
    // after a rename.
    void removed(const std::string& reason, FileLeft left);
    // Removed, or never made, because the save goes on another way (in
    // place), which is the file being written from there: nothing is noted
    // and no end raised.
    void givenUp();

private:
    enum class Ending { whole, failed, givenUp };
    void release(Ending ending, const std::string& reason, FileLeft left);

    int folder_;
    bool held_ = false;
};

// For the signal handler, all async-signal-safe.

// Copies the shown name of the `index`-th output in hand into `name`
// (zero-terminated, cut to `size`) and tells whether it is a file never
// cut (`regular`: a regular file or a block device) and, where `untouched`
// is given, whether that file still holds what it held (its writer said
// untouched, and not yet touching); false past the last one. An output
// that is being put in hand or released at this moment is not reported,
// nor a file whose writing has ended (takeFileEnded).
bool outputInHand(std::size_t index, bool& regular, char* name, std::size_t size, bool* untouched = nullptr);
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
// The room for a failure's reason as the handler says it, its zero too.
constexpr std::size_t outputInHandReasonSize = 256;
// A file whose writing ended: its shown name, and whether it ended whole;
// else the reason (empty where its writer said none) and what became of it.
struct FileEnded {
    char name[outputInHandNameSize];
    bool whole;
    char reason[outputInHandReasonSize];
    FileLeft left;
};
// Takes the next file, oldest first, whose writing ended once the end was
// asked for again, or is ending at this moment (its outcome said, its
// release under way): each once. A file whose writing has ended is not
// reported in hand (outputInHand), so a handler names each file once, as
// cut or by how its writing ended. False when none is left.
bool takeFileEnded(FileEnded& file);
// Forgets the request and the files taken or noted (a new run in the same
// process).
void clearOutputCutRequest();
// Removes the temporary in hand, if one was made, and copies the name of
// the file it was to replace into `name`: true when one was removed.
// Waits, briefly, for a temporary another thread is making at this moment,
// and for a removal another handler has under way (false then: it is gone).
bool removeTemporaryInHand(char* name, std::size_t size);

} // namespace zv
