#include "host/output_in_hand.h"

#include "host/text_utils.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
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
struct Slot {
    std::atomic<unsigned> sequence{0};
    std::atomic<int> kind{slotEmpty};
    std::atomic<int> fd{-1};
    std::atomic<char> name[outputInHandNameSize];
};
constexpr std::size_t slotCount = 8;
Slot slots[slotCount];

std::atomic<int> cutSignal{0};

bool regularInHand()
{
    for (const Slot& slot : slots)
        if (slot.kind.load() == slotRegular)
            return true;
    return false;
}

// A cut that was asked for and is due now is made by the handler.
void settle()
{
    if (const int signal = outputCutDue())
        ::raise(signal);
}

int claimSlot(int fd, const std::string& name)
{
    // Standard output or error too: a save through it is a save like any
    // other, and its release leaves it alone while it is in hand.
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const std::string shown = echoText(name, shownNameLimit);
    for (std::size_t i = 0; i < slotCount; ++i) {
        int empty = slotEmpty;
        if (!slots[i].kind.compare_exchange_strong(empty, slotClaimed))
            continue;
        Slot& slot = slots[i];
        slot.sequence.fetch_add(1);
        store(slot.name, outputInHandNameSize, shown.c_str());
        slot.fd.store(fd);
        slot.kind.store(regular ? slotRegular : slotStream);
        slot.sequence.fetch_add(1);
        if (!regular)
            settle();
        return int(i);
    }
    return -1;
}

// The one temporary record. `making` lasts while its owner's thread, with
// the asynchronous signals blocked, creates the file; `taken` while a
// handler removes it.
enum : int { temporaryFree, temporaryReserved, temporaryMaking, temporaryMade, temporaryTaken };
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

OutputInHand::OutputInHand(int fd, const std::string& name) : slot_(claimSlot(fd, name)) {}

OutputInHand::OutputInHand(std::FILE* stream, const std::string& name)
    : slot_(stream != nullptr ? claimSlot(::fileno(stream), name) : -1)
{
}

OutputInHand::~OutputInHand()
{
    if (slot_ < 0)
        return;
    Slot& slot = slots[slot_];
    const bool regular = slot.kind.load() == slotRegular;
    slot.sequence.fetch_add(1);
    slot.kind.store(slotEmpty);
    slot.fd.store(-1);
    slot.sequence.fetch_add(1);
    // A stream may have waited for this file to be whole.
    if (regular)
        settle();
}

bool outputInHand(std::size_t index, bool& regular, char* name, std::size_t size)
{
    std::size_t seen = 0;
    for (const Slot& slot : slots) {
        const unsigned before = slot.sequence.load();
        if ((before & 1u) != 0)
            continue;
        const int kind = slot.kind.load();
        if (kind != slotRegular && kind != slotStream)
            continue;
        load(slot.name, outputInHandNameSize, name, size);
        if (slot.sequence.load() != before)
            continue;
        if (seen++ == index) {
            regular = kind == slotRegular;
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
    for (const Slot& slot : slots) {
        const int kind = slot.kind.load();
        if ((kind == slotRegular || kind == slotStream) && slot.fd.load() == fd)
            return true;
    }
    return false;
}

void requestOutputCut(int signal)
{
    int none = 0;
    cutSignal.compare_exchange_strong(none, signal);
}

int outputCutDue()
{
    const int signal = cutSignal.load();
    if (signal == 0 || !streamInHand() || regularInHand())
        return 0;
    return signal;
}

void clearOutputCutRequest()
{
    cutSignal.store(0);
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
    release();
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

void TemporaryInHand::release()
{
    if (!held_)
        return;
    for (;;) {
        int state = temporaryState.load();
        if (state == temporaryMade && temporaryState.compare_exchange_weak(state, temporaryReserved))
            return;
        if (state != temporaryTaken && state != temporaryMade)
            return;
        // A handler is removing it; the folder stays open till it is done.
        if (state == temporaryTaken)
            sched_yield();
    }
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
