#include "host/output_in_hand.h"

#include "host/text_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
                  std::atomic<char>::is_always_lock_free,
              "a signal handler reads them");

// A name shown is cut well inside its room: echoText writes up to four
// bytes for each byte of the name.
constexpr std::size_t shownNameLimit = (outputInHandNameSize - 8) / 4;

// Copies zero-terminated text into atomic characters, cut to `size`.
void store(std::atomic<char>* to, std::size_t size, const char* text)
{
    std::size_t i = 0;
    for (; i + 1 < size && text[i] != '\0'; ++i)
        to[i].store(text[i]);
    to[i].store('\0');
}

void load(const std::atomic<char>* from, std::size_t room, char* to, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t i = 0;
    for (; i + 1 < size && i < room; ++i) {
        const char c = from[i].load();
        if (c == '\0')
            break;
        to[i] = c;
    }
    to[i] = '\0';
}

// An output in hand. `sequence` is odd while the slot changes, so the
// handler keeps only what it read between two equal even values.
enum : int { slotEmpty, slotClaimed, slotRegular, slotStream };
// What the descriptor leads to, as fstat tells it when the slot is taken:
// another descriptor on the same pipe, FIFO, socket or terminal is the
// same stream. `ended` once the writing of a file has ended, from just
// before its release notes how: still a file being written, no longer one
// a handler names as in hand. `untouched` while the file opened still
// holds what it held, as its writer said.
struct Slot {
    std::atomic<unsigned> sequence{0};
    std::atomic<int> kind{slotEmpty};
    std::atomic<bool> ended{false};
    std::atomic<bool> untouched{false};
    std::atomic<int> fd{-1};
    std::atomic<unsigned> type{0};
    std::atomic<std::uint64_t> device{0};
    std::atomic<std::uint64_t> inode{0};
    std::atomic<std::uint64_t> special{0};
    std::atomic<char> name[outputInHandNameSize];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "a signal handler reads them");
constexpr std::size_t slotCount = 8;
Slot slots[slotCount];

std::atomic<int> cutSignal{0};

// The device number `fd` leads to: for a terminal the one behind it, so
// that /dev/tty and /dev/console are the terminal they stand for, not a
// device of their own.
std::uint64_t deviceBehind(int fd, const struct stat& status)
{
    unsigned int device = 0;
    if (S_ISCHR(status.st_mode) && ::ioctl(fd, TIOCGDEV, &device) == 0)
        return device;
    return std::uint64_t(status.st_rdev);
}

// Where `status` (of `fd`) and the slot's descriptor lead to the same open
// object: a character device (a terminal, whatever its name) by its device
// number, anything else by its file system and inode (a pipe's or a
// socket's own too).
bool sameObject(const Slot& slot, int fd, const struct stat& status)
{
    const unsigned type = unsigned(status.st_mode & S_IFMT);
    if (type == 0 || slot.type.load() != type)
        return false;
    if (type == S_IFCHR)
        return slot.special.load() == deviceBehind(fd, status);
    return slot.device.load() == std::uint64_t(status.st_dev) && slot.inode.load() == std::uint64_t(status.st_ino);
}

bool inHand(int kind)
{
    return kind == slotRegular || kind == slotStream;
}

// The program's own lines held while every standard stream leads to an
// output in hand: a few, each whole, a name and a reason in one too.
enum : int { lineFree, lineFilling, lineHeld, lineTaken };
constexpr std::size_t heldLineSize = outputInHandNameSize + outputInHandReasonSize + 256;
struct HeldLine {
    std::atomic<int> state{lineFree};
    std::atomic<unsigned> order{0};
    std::atomic<std::size_t> size{0};
    std::atomic<char> text[heldLineSize];
};
constexpr std::size_t heldLineCount = 4;
HeldLine heldLines[heldLineCount];
std::atomic<unsigned> heldOrder{0};

// Writes all of `line` on `fd`; with `waitMs` >= 0 only as it has room
// within that time (a handler is never held by a stopped reader), else as
// any write of the program.
void writeLine(int fd, const char* line, std::size_t size, int waitMs)
{
    // The checks' ticks interrupt the wait: it ends at its own time. A
    // terminal with a little room takes a part of the line and returns it
    // at the next tick: the rest follows as room comes, within the same
    // time.
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long until = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + waitMs;
    struct pollfd room = {fd, POLLOUT, 0};
    while (size > 0) {
        if (waitMs >= 0) {
            int ready = 0;
            for (;;) {
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                const long long left = until - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
                ready = ::poll(&room, 1, left > 0 ? int(left) : 0);
                if (ready >= 0 || errno != EINTR || left <= 0)
                    break;
            }
            if (ready == 0)
                return;
        }
        const ssize_t n = ::write(fd, line, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        line += n;
        size -= std::size_t(n);
    }
}

// Writes the held lines, oldest first, on `fd`.
void writeHeldLines(int fd, int waitMs)
{
    for (;;) {
        HeldLine* oldest = nullptr;
        for (HeldLine& line : heldLines) {
            if (line.state.load() == lineHeld && (oldest == nullptr || line.order.load() < oldest->order.load()))
                oldest = &line;
        }
        if (oldest == nullptr)
            return;
        int held = lineHeld;
        if (!oldest->state.compare_exchange_strong(held, lineTaken))
            continue;
        char text[heldLineSize];
        const std::size_t size = std::min(oldest->size.load(), sizeof text);
        for (std::size_t i = 0; i < size; ++i)
            text[i] = oldest->text[i].load();
        oldest->state.store(lineFree);
        writeLine(fd, text, size, waitMs);
    }
}

bool regularInHand()
{
    for (const Slot& slot : slots)
        if (slot.kind.load() == slotRegular)
            return true;
    return false;
}

// How the writing of each file ended, for the handler that ends the
// program. An entry is taken as a file's release begins (`filling`, then
// `ending`), before the file leaves the hand, so a handler that finds no
// file being written finds the entry of each that left; once out of hand
// it stays (`noted`) where the end was asked for again by then, else it
// goes: a file released before that is none of the end's. A handler takes
// each once (`taken`). Past the last free entry a file is not named.
enum : int { endedFree, endedFilling, endedEnding, endedNoted, endedTaken };
struct Ended {
    std::atomic<int> state{endedFree};
    std::atomic<unsigned> order{0};
    std::atomic<bool> whole{false};
    std::atomic<int> left{0};
    std::atomic<char> name[outputInHandNameSize];
    std::atomic<char> reason[outputInHandReasonSize];
};
constexpr std::size_t endedCount = 16;
Ended endedFiles[endedCount];
std::atomic<unsigned> endedOrder{0};

// Notes how the writing of the file shown as `name` ended; null where no
// entry is free.
Ended* noteEnding(const std::atomic<char>* name, bool whole, const std::string& reason, FileLeft left)
{
    for (Ended& entry : endedFiles) {
        int free = endedFree;
        if (!entry.state.compare_exchange_strong(free, endedFilling))
            continue;
        char text[outputInHandNameSize];
        load(name, outputInHandNameSize, text, sizeof text);
        store(entry.name, outputInHandNameSize, text);
        store(entry.reason, outputInHandReasonSize, whole ? "" : reason.c_str());
        entry.whole.store(whole);
        entry.left.store(int(left));
        entry.order.store(endedOrder.fetch_add(1));
        entry.state.store(endedEnding);
        return &entry;
    }
    return nullptr;
}

// The file is out of hand: its entry stays where the end was asked for
// again by now. One a handler took is left to it.
void settleEnding(Ended* entry)
{
    if (entry == nullptr)
        return;
    int ending = endedEnding;
    entry->state.compare_exchange_strong(ending, cutSignal.load() != 0 ? endedNoted : endedFree);
}

// An end that was asked for and is due now is made by the handler: on
// this thread at once, or, where this thread blocks the signal, on one
// that takes it.
void settle()
{
    const int signal = outputCutDue();
    if (signal == 0)
        return;
    sigset_t mask;
    if (::pthread_sigmask(SIG_SETMASK, nullptr, &mask) == 0 && sigismember(&mask, signal) == 1)
        ::kill(::getpid(), signal);
    else
        ::raise(signal);
}

// What `fd` leads to (none: a file about to be opened), as fstat tells it.
// Standard output or error too: a save through it is a save like any
// other, and its release leaves it alone while it is in hand. A stream
// put in hand where an end is due is cut at once, before it is written.
void describeSlot(Slot& slot, int fd)
{
    struct stat status {};
    const bool known = fd >= 0 && ::fstat(fd, &status) == 0;
    // A block device holds an image as a file does: cut, it holds neither.
    const bool regular = fd < 0 || (known && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)));
    slot.sequence.fetch_add(1);
    slot.fd.store(fd);
    slot.type.store(known ? unsigned(status.st_mode & S_IFMT) : 0);
    slot.device.store(known ? std::uint64_t(status.st_dev) : 0);
    slot.inode.store(known ? std::uint64_t(status.st_ino) : 0);
    slot.special.store(known ? deviceBehind(fd, status) : 0);
    slot.kind.store(regular ? slotRegular : slotStream);
    slot.sequence.fetch_add(1);
    if (!regular)
        settle();
}

// Takes a slot for `name` written through `fd`; with none yet (-1), a
// file about to be opened, being written from here. -1 when none is free.
int claimSlot(int fd, const std::string& name)
{
    const std::string shown = echoText(name, shownNameLimit);
    for (std::size_t i = 0; i < slotCount; ++i) {
        int empty = slotEmpty;
        if (!slots[i].kind.compare_exchange_strong(empty, slotClaimed))
            continue;
        Slot& slot = slots[i];
        slot.sequence.fetch_add(1);
        store(slot.name, outputInHandNameSize, shown.c_str());
        slot.ended.store(false);
        slot.untouched.store(false);
        slot.sequence.fetch_add(1);
        describeSlot(slot, fd);
        return int(i);
    }
    return -1;
}

// The one temporary record. `making` lasts while its owner's thread, with
// the asynchronous signals blocked, creates the file; `taken` while a
// handler removes it; `ending` from the moment its writer has renamed or
// removed it until it has noted how (still a file being written, no
// longer one a handler removes).
enum : int { temporaryFree, temporaryReserved, temporaryMaking, temporaryMade, temporaryTaken, temporaryEnding };
std::atomic<int> temporaryState{temporaryFree};
std::atomic<int> temporaryFolder{-1};
std::atomic<char> temporaryLeaf[NAME_MAX + 1];
std::atomic<char> temporaryTarget[outputInHandNameSize];

// Every signal but those a fault raises on the thread that made it.
sigset_t asynchronousSignals()
{
    sigset_t signals;
    sigfillset(&signals);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
        sigdelset(&signals, fault);
    return signals;
}

} // namespace

// No descriptor, no stream: nothing is written, nothing held.
OutputInHand::OutputInHand(int fd, const std::string& name) : slot_(fd >= 0 ? claimSlot(fd, name) : -1) {}

OutputInHand::OutputInHand(std::FILE* stream, const std::string& name)
    : slot_(stream != nullptr && ::fileno(stream) >= 0 ? claimSlot(::fileno(stream), name) : -1)
{
}

OutputInHand::OutputInHand(const std::string& name) : slot_(claimSlot(-1, name)) {}

void OutputInHand::attach(int fd)
{
    if (slot_ >= 0)
        describeSlot(slots[slot_], fd);
}

void OutputInHand::untouched()
{
    if (slot_ >= 0)
        slots[slot_].untouched.store(true);
}

void OutputInHand::touching()
{
    if (slot_ >= 0)
        slots[slot_].untouched.store(false);
}

void OutputInHand::finished()
{
    whole_ = true;
    reason_.clear();
}

void OutputInHand::failed(const std::string& reason, FileLeft left)
{
    whole_ = false;
    reason_ = reason;
    left_ = left;
}

void OutputInHand::givenUp() { givenUp_ = true; }

OutputInHand::~OutputInHand()
{
    if (slot_ < 0)
        return;
    Slot& slot = slots[slot_];
    const bool regular = slot.kind.load() == slotRegular;
    // How a file's writing ended is noted before it leaves the hand: no
    // handler then names it as cut, and one that finds no file being
    // written finds it noted. One given up has not ended: its save goes
    // on, and the end that save's own release raises names it.
    Ended* entry = nullptr;
    if (regular) {
        slot.ended.store(true);
        if (!givenUp_)
            entry = noteEnding(slot.name, whole_, reason_, left_);
    }
    slot.sequence.fetch_add(1);
    slot.kind.store(slotEmpty);
    slot.fd.store(-1);
    slot.type.store(0);
    slot.ended.store(false);
    slot.untouched.store(false);
    slot.sequence.fetch_add(1);
    settleEnding(entry);
    // An end asked for while this file was written is due once no file is:
    // the handler ends the program here, before any line of its own waits
    // on a slow reader.
    if (regular && !givenUp_)
        settle();
    // A line held from the stream this was may go out now, after it.
    const int free = standardStreamBesideOutputs();
    if (free >= 0)
        writeHeldLines(free, -1);
}

bool outputInHand(std::size_t index, bool& regular, char* name, std::size_t size, bool* untouched)
{
    std::size_t seen = 0;
    for (const Slot& slot : slots) {
        const unsigned before = slot.sequence.load();
        if ((before & 1u) != 0)
            continue;
        const int kind = slot.kind.load();
        if ((kind != slotRegular && kind != slotStream) || slot.ended.load())
            continue;
        const bool holdsItsOwn = kind == slotRegular && slot.untouched.load();
        load(slot.name, outputInHandNameSize, name, size);
        if (slot.sequence.load() != before)
            continue;
        if (seen++ == index) {
            regular = kind == slotRegular;
            if (untouched != nullptr)
                *untouched = holdsItsOwn;
            return true;
        }
    }
    if (size != 0)
        name[0] = '\0';
    return false;
}

bool streamInHand()
{
    for (const Slot& slot : slots)
        if (slot.kind.load() == slotStream)
            return true;
    return false;
}

bool descriptorInHand(int fd)
{
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    for (const Slot& slot : slots) {
        if (!inHand(slot.kind.load()))
            continue;
        if ((fd >= 0 && slot.fd.load() == fd) || (known && sameObject(slot, fd, status)))
            return true;
    }
    return false;
}

int standardStreamBesideOutputs()
{
    if (!descriptorInHand(STDERR_FILENO))
        return STDERR_FILENO;
    // Standard output only where it takes a write (not one opened to read).
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && !descriptorInHand(STDOUT_FILENO))
        return STDOUT_FILENO;
    return -1;
}

void sayBesideOutputs(const char* line, std::size_t size, int waitMs, bool cutting)
{
    int fd = standardStreamBesideOutputs();
    if (fd < 0 && cutting)
        fd = STDERR_FILENO;
    if (fd >= 0) {
        // What was held comes first, where it can go now.
        writeHeldLines(fd, waitMs);
        writeLine(fd, line, size, waitMs);
        return;
    }
    HeldLine* room = nullptr;
    for (HeldLine& held : heldLines) {
        int free = lineFree;
        if (held.state.compare_exchange_strong(free, lineFilling)) {
            room = &held;
            break;
        }
    }
    // More than a few held: this one goes nowhere, as a line with no room.
    if (room == nullptr)
        return;
    const std::size_t kept = std::min(size, heldLineSize);
    for (std::size_t i = 0; i < kept; ++i)
        room->text[i].store(line[i]);
    room->size.store(kept);
    room->order.store(heldOrder.fetch_add(1));
    room->state.store(lineHeld);
    // The last output in hand may have been released meanwhile, its
    // writer not seeing this line: whoever finds a stream free writes it.
    fd = standardStreamBesideOutputs();
    if (fd >= 0)
        writeHeldLines(fd, waitMs);
}

void sayHeldLines(int waitMs)
{
    const int fd = standardStreamBesideOutputs();
    writeHeldLines(fd >= 0 ? fd : STDERR_FILENO, waitMs);
}

void requestOutputCut(int signal)
{
    int none = 0;
    cutSignal.compare_exchange_strong(none, signal);
}

int outputCutDue()
{
    const int signal = cutSignal.load();
    if (signal == 0 || regularFileInHand())
        return 0;
    return signal;
}

bool takeFileEnded(FileEnded& file)
{
    for (;;) {
        Ended* oldest = nullptr;
        for (Ended& entry : endedFiles) {
            const int state = entry.state.load();
            if ((state == endedEnding || state == endedNoted) &&
                (oldest == nullptr || entry.order.load() < oldest->order.load()))
                oldest = &entry;
        }
        if (oldest == nullptr)
            return false;
        int state = oldest->state.load();
        if ((state != endedEnding && state != endedNoted) || !oldest->state.compare_exchange_strong(state, endedTaken))
            continue;
        load(oldest->name, outputInHandNameSize, file.name, sizeof file.name);
        load(oldest->reason, outputInHandReasonSize, file.reason, sizeof file.reason);
        file.whole = oldest->whole.load();
        file.left = FileLeft(oldest->left.load());
        return true;
    }
}

bool regularFileInHand()
{
    // A save's temporary is a regular file being written until its rename.
    const int temporary = temporaryState.load();
    return regularInHand() || temporary == temporaryMaking || temporary == temporaryMade ||
           temporary == temporaryEnding;
}

void clearOutputCutRequest()
{
    cutSignal.store(0);
    // An entry a release fills or settles now is its own.
    for (Ended& entry : endedFiles) {
        for (int state : {endedNoted, endedTaken})
            entry.state.compare_exchange_strong(state, endedFree);
    }
}

TemporaryInHand::TemporaryInHand(int folder, const std::string& name) : folder_(folder)
{
    int free = temporaryFree;
    held_ = temporaryState.compare_exchange_strong(free, temporaryReserved);
    if (!held_)
        return;
    temporaryFolder.store(folder);
    store(temporaryTarget, outputInHandNameSize, echoText(name, shownNameLimit).c_str());
    store(temporaryLeaf, sizeof temporaryLeaf, "");
}

TemporaryInHand::~TemporaryInHand()
{
    // Neither renamed nor removed by its writer's word: failed.
    release(Ending::failed, std::string(), FileLeft::partly);
    if (held_)
        temporaryState.store(temporaryFree);
}

int TemporaryInHand::create(const char* leaf, int flags, mode_t mode)
{
    std::size_t length = 0;
    while (leaf[length] != '\0')
        ++length;
    if (length > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (!held_)
        return ::openat(folder_, leaf, flags, mode);
    const sigset_t blocked = asynchronousSignals();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    store(temporaryLeaf, sizeof temporaryLeaf, leaf);
    temporaryState.store(temporaryMaking);
    const int fd = ::openat(folder_, leaf, flags, mode);
    const int error = errno;
    temporaryState.store(fd >= 0 ? temporaryMade : temporaryReserved);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd;
}

void TemporaryInHand::renamed() { release(Ending::whole, std::string(), FileLeft::kept); }

void TemporaryInHand::removed(const std::string& reason, FileLeft left) { release(Ending::failed, reason, left); }

void TemporaryInHand::givenUp() { release(Ending::givenUp, std::string(), FileLeft::kept); }

void TemporaryInHand::release(Ending ending, const std::string& reason, FileLeft left)
{
    if (!held_)
        return;
    for (;;) {
        int state = temporaryState.load();
        if (state == temporaryMade && temporaryState.compare_exchange_weak(state, temporaryEnding))
            break;
        // None made, or released already; or a handler has removed it.
        if (state != temporaryMade && state != temporaryTaken)
            return;
        // A handler is removing it; the folder stays open till it is done.
        if (state == temporaryTaken)
            sched_yield();
    }
    // Noted before the record is free, as an output's end is; a save that
    // goes on another way is still being written, and ends there.
    Ended* const entry =
        ending == Ending::givenUp ? nullptr : noteEnding(temporaryTarget, ending == Ending::whole, reason, left);
    temporaryState.store(temporaryReserved);
    settleEnding(entry);
    if (ending != Ending::givenUp)
        settle();
}

bool removeTemporaryInHand(char* name, std::size_t size)
{
    for (;;) {
        int state = temporaryState.load();
        if (state == temporaryMaking || state == temporaryTaken) {
            // Another thread, its signals blocked, is in openat; or another
            // handler is removing it, and this one must not end the
            // program before that removal is done.
            sched_yield();
            continue;
        }
        // None, or its writer has renamed or removed it and notes how
        // (maybe on this very thread): nothing is left to remove.
        if (state != temporaryMade)
            return false;
        if (temporaryState.compare_exchange_weak(state, temporaryTaken))
            break;
    }
    char leaf[NAME_MAX + 1];
    load(temporaryLeaf, sizeof temporaryLeaf, leaf, sizeof leaf);
    const bool removed = ::unlinkat(temporaryFolder.load(), leaf, 0) == 0;
    load(temporaryTarget, outputInHandNameSize, name, size);
    temporaryState.store(temporaryReserved);
    return removed;
}

} // namespace zv
