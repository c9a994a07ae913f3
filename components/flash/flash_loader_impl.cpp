#include "components/flash/flash_loader_impl.h"

#include "components/flash/flash_image_input.h"

#include "components/flash/flash_loader_tuvo.h"
#include "framework/parameter_file_use.h"
#include "framework/params.h"
#include "host/file_access_copy.h"
#include "host/library_loader.h"
#include "host/named_file_open.h"
#include "host/output_in_hand.h"
#include "host/text_utils.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct FlashSaveFailure {
    // Nothing was written: the file could not be opened for the save.
    bool opening = false;
    // Nothing was written: the save was refused before a byte of the file
    // changed, and the reason says why.
    bool refused = false;
    // The system's reason, for the user.
    std::string reason;
    // What became of the file, for the line that ends the program when a
    // second end signal waited for this save.
    zv::FileLeft left = zv::FileLeft::kept;
};

namespace {

const char* const portNames[FlashLoaderImpl::portCount] = {"flash_device0", "flash_device1", "flash_device2",
                                                           "flash_device3"};

// Why a gzip stream refused a read or a write; `error` is errno right
// after the call.
std::string streamErrorText(gzFile stream, int error)
{
    int code = Z_OK;
    const std::string text = gzerror(stream, &code);
    if (code == Z_ERRNO && error != 0)
        return zv::systemErrorText(uint32_t(error));
    // zlib puts the stream's name first, "<fd:N>" for a descriptor.
    const size_t named = text.compare(0, 4, "<fd:") == 0 ? text.find(": ") : std::string::npos;
    return named != std::string::npos ? text.substr(named + 2) : text;
}

// The size text of a load: bytes up to 4 KiB, then kB and MB rounded up.
// In 64 bits: the flashes on the four ports may hold 4 GiB and more.
std::string sizeText(uint64_t total)
{
    char text[32];
    if (total <= 4096)
        std::snprintf(text, sizeof text, "%llu bytes", (unsigned long long)total);
    else if (total <= 0x400000)
        std::snprintf(text, sizeof text, "%llu kB", (unsigned long long)((total + 1023) >> 10));
    else
        std::snprintf(text, sizeof text, "%llu MB", (unsigned long long)((total + 0xfffff) >> 20));
    return text;
}

// The failure a load is marked with from its start until it ends whole,
// the one left by an exception or any other way out.
const char* const unfinishedLoad = "it ended before the whole image was read";

// The status of the file `name` names, without opening it (a FIFO's data
// stays for the read); null when there is none.
const struct stat* statusOf(const std::string& name, struct stat& status)
{
    return ::stat(name.c_str(), &status) == 0 ? &status : nullptr;
}

// A save to the target would replace what a file holds: a regular file
// (but the program's standard stream, written at its offset) or a block
// device. A FIFO, a terminal or /dev/null replaces nothing.
bool replacesAFile(const zv::NamedFileTarget& target)
{
    const mode_t type = target.status.st_mode & S_IFMT;
    return target.exists && target.standardStream < 0 && (type == S_IFREG || type == S_IFBLK);
}

void printOpenFailure(const std::string& file)
{
    std::printf(" - Couldn't open file: %s\n", zv::echoText(file).c_str());
    std::fflush(stdout);
}

// Records the system's reason for a failed step; answers false.
bool because(FlashSaveFailure& failure, int error)
{
    failure.reason = zv::systemErrorText(uint32_t(error));
    return false;
}

// The reason a file could not be opened for the save, saying what the
// system's word leaves open for an image of ours whose mode forbids the
// write.
FlashSaveFailure openFailure(int error, const std::string& reason, const zv::NamedFileTarget& target)
{
    FlashSaveFailure failure;
    failure.opening = true;
    failure.reason = reason;
    // As the file is now: its owner may have changed it since it was found.
    struct stat status = target.status;
    if (target.file >= 0)
        ::fstat(target.file, &status);
    if (error == EACCES && target.exists && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
        (status.st_mode & S_IWUSR) == 0)
        failure.reason += " (the file is read-only)";
    return failure;
}

// A rename puts a new plain file of ours in the old one's place: that keeps
// what the file is only for a plain file of one link that we own.
// One of /proc's links is no name a file can be renamed over, and the file
// the program's standard output writes (the shell's `>> run.txt`) is
// written through the stream, at its offset.
bool renameKeepsTheFile(const zv::NamedFileTarget& target)
{
    const struct stat& status = target.status;
    return !target.followedByTheKernel && target.standardStream < 0 &&
           (!target.exists || (S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == ::geteuid()));
}

// Makes a new file of `mode`, "<leaf>.XXXXXX" in the target's folder with
// XXXXXX unique, as mkostemp does for a name; its name goes to
// `temporary`, and it is in `hand` from the moment it exists. -1 (errno
// set) when none can be made.
int makeTemporaryBeside(const zv::NamedFileTarget& target, mode_t mode, zv::TemporaryInHand& hand,
                        std::string& temporary)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        unsigned char noise[6];
        if (::getrandom(noise, sizeof noise, 0) != ssize_t(sizeof noise))
            return -1;
        temporary = target.leaf + ".";
        for (const unsigned char byte : noise)
            temporary += letters[byte % (sizeof letters - 1)];
        const int fd =
            hand.create(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies `length` bytes from the start of `from` to the file position of
// `to`: from the first write on, a failure may leave a part of it there.
bool copyImage(int from, int to, off_t length, FlashSaveFailure& failure)
{
    failure.left = zv::FileLeft::partly;
    std::vector<char> buffer(65536);
    for (off_t done = 0; done < length;) {
        const size_t wanted = size_t(std::min<off_t>(off_t(buffer.size()), length - done));
        const ssize_t got = ::pread(from, buffer.data(), wanted, done);
        if (got <= 0)
            return because(failure, got < 0 ? errno : EIO);
        if (const int error = zv::writeNamedFile(to, buffer.data(), size_t(got)))
            return because(failure, error);
        done += got;
    }
    return true;
}

// Puts the temporary `from` at the target's name, seen free, replacing
// nothing that came there since: 0, EEXIST when something did, or the
// errno value. A file system that refuses RENAME_NOREPLACE (NFS, many
// FUSE ones) gets a plain rename, the name looked at once more just
// before it.
int renameToAFreeName(const zv::NamedFileTarget& target, const std::string& from)
{
    const int folder = target.folder;
    const char* const to = target.leaf.c_str();
    if (::renameat2(folder, from.c_str(), folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    zv::NameHolds holds = zv::NameHolds::free;
    if (!zv::lookAtTheName(target, nullptr, holds))
        return errno;
    if (holds != zv::NameHolds::free)
        return EEXIST;
    return ::renameat(folder, from.c_str(), folder, to) == 0 ? 0 : errno;
}

// Whether the name a save in place opened still leads to the plain file
// `fd`, and what the name holds where it does not: a file moved away or
// removed leaves it free (notMade), another file put there is untouched
// (kept). A stream, a device, a standard stream or a file reached through
// one of /proc's links is what it is wherever a name goes: it always does,
// and so does a name that could not be looked at.
bool nameStillLeadsTo(const zv::NamedFileTarget& target, int fd, zv::FileLeft& holds)
{
    struct stat opened {};
    if (target.followedByTheKernel || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        zv::isStandardStreamOutput(fd))
        return true;
    zv::NameHolds now = zv::NameHolds::theFile;
    if (!zv::lookAtTheName(target, &opened, now) || now == zv::NameHolds::theFile)
        return true;
    holds = now == zv::NameHolds::free ? zv::FileLeft::notMade : zv::FileLeft::kept;
    return false;
}

// Replaces what the open file `fd` holds by the complete image in `image`.
// A plain file is checked against the file-size limit and gets its space
// reserved first, so a full disk is found before the old image is touched;
// then it is overwritten and cut to the new length. A block device cannot
// grow: an image larger than it is refused before it is touched, and one
// that fits leaves the device's bytes past it as they were, and is synced:
// a device whose store cannot take the image (a thin volume, a failing
// disk) takes every write into its cache and reports the lost ones only
// to the sync, standard output on one too. Standard output, even on a
// plain file or a device, takes the image where it stands, as any stream
// does.
bool overwrite(int fd, int image, zv::OutputInHand& inHand, FlashSaveFailure& failure)
{
    struct stat file {}, built {};
    if (::fstat(fd, &file) != 0 || ::fstat(image, &built) != 0)
        return because(failure, errno);
    const off_t length = built.st_size;
    if (S_ISBLK(file.st_mode)) {
        uint64_t room = 0;
        if (::ioctl(fd, BLKGETSIZE64, &room) != 0)
            return because(failure, errno);
        if (uint64_t(length) > room) {
            failure.refused = true;
            failure.reason = "the compressed image (" + std::to_string(length) + " bytes) is larger than the device (" +
                             std::to_string(room) + " bytes), so the device keeps its image";
            return false;
        }
    }
    const bool plain = S_ISREG(file.st_mode) && !zv::isStandardStreamOutput(fd);
    const bool device = S_ISBLK(file.st_mode);
    if (plain) {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            rlim_t(length) > limit.rlim_cur)
            return because(failure, EFBIG);
        // Where the file system cannot reserve, the write finds a full disk.
        if (length > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS)
            return because(failure, errno);
    }
    inHand.touching();
    if (!copyImage(image, fd, length, failure))
        return false;
    // Every step from here fails with a part of the image there, or all
    // of it unsynced.
    if (plain && (::ftruncate(fd, length) != 0 || ::fsync(fd) != 0))
        return because(failure, errno);
    if (device && ::fsync(fd) != 0)
        return because(failure, errno);
    return true;
}

// How each hand says its file's writing ended: the temporary renamed over
// the file or removed, the file written in place whole or not.
void endedWhole(zv::TemporaryInHand& hand) { hand.renamed(); }
void endedWhole(zv::OutputInHand& hand) { hand.finished(); }
void endedFailed(zv::TemporaryInHand& hand, const FlashSaveFailure& failure)
{
    hand.removed(failure.reason, failure.left);
}
void endedFailed(zv::OutputInHand& hand, const FlashSaveFailure& failure)
{
    hand.failed(failure.reason, failure.left);
}

} // namespace

// The tries of a save, zv::namedFileTries at most, and the one place where
// a try's end is decided, whichever way it writes and whatever it holds in
// hand (the temporary of the rename, the file written in place): a change
// of the name begins the save again while tries are left, and fails it on
// the last for the reason the way gave; a try that ends so says how the
// file's writing ended through its hand, once the file is what it ends as
// (after the rename or the temporary's removal; the file in place is
// released after its close). Where the save goes on (begun again, or in
// place once the rename is given up) the hand is given up, noting nothing
// and raising no end, and the save stays in hand meanwhile, as a file about
// to be opened under its name that still holds what it held, until the
// hand it goes on with holds the file, or a try that holds none says how
// the save ended: a second end signal between two tries waits for the save
// begun again as for any file being written.
class FlashLoaderImpl::SaveTries {
public:
    explicit SaveTries(const std::string& name) : name_(name) {}

    // Begins the next try; false once the last has been.
    bool another() { return ++number_ <= zv::namedFileTries; }

    // The try's own hand holds the file from here.
    void holding()
    {
        if (between_) {
            between_->givenUp();
            between_.reset();
        }
    }

    template <class Hand>
    SaveOutcome end(Hand& hand, SaveOutcome outcome, const FlashSaveFailure& failure)
    {
        if (outcome == SaveOutcome::changed && number_ >= zv::namedFileTries)
            outcome = SaveOutcome::failed;
        if (outcome == SaveOutcome::saved) {
            endedWhole(hand);
        } else if (outcome == SaveOutcome::failed) {
            endedFailed(hand, failure);
        } else {
            if (!between_) {
                between_.emplace(name_);
                between_->untouched();
            }
            hand.givenUp();
        }
        return outcome;
    }

    // A try that failed before a hand of its own held anything (its name
    // not walked, the save refused).
    SaveOutcome end(SaveOutcome outcome, const FlashSaveFailure& failure)
    {
        if (between_) {
            between_->failed(failure.reason, failure.left);
            between_.reset();
        }
        return outcome;
    }

private:
    const std::string& name_;
    int number_ = 0;
    std::optional<zv::OutputInHand> between_;
};

FlashLoaderImpl::FlashLoaderImpl(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context), debug_(new FlashLoaderTUVO(this, context))
{
    params["fname"].getString(fname_);
    params["fnameWrite"].getString(fnameWrite_);
    if (!fname_.empty() && fname_ != "(none)")
        loadUse_ = ke::parameterFileUse(*this, "fname", fname_, zv::NamedFileRole::Input, this);
    if (!fnameWrite_.empty() && fnameWrite_ != "(none)")
        saveUse_ = ke::parameterFileUse(*this, "fnameWrite", fnameWrite_, zv::NamedFileRole::Output, this);
    for (uint32_t i = 0; i < portCount; ++i)
        publishMasterPort(portNames[i], &ports_[i]);
    getControlPort().interconnect.bind<&FlashLoaderImpl::interconnect>(this);
    getControlPort().reset.bind<&FlashLoaderImpl::reset>(this);
    getControlPort().terminate.bind<&FlashLoaderImpl::terminate>(this);
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
}

FlashLoaderImpl::~FlashLoaderImpl()
{
    if (stream_ != nullptr)
        gzclose(stream_);
    removeTUVOInterface("");
}

void FlashLoaderImpl::interconnect() { loaded_ = load(); }

void FlashLoaderImpl::reset(int)
{
    if (!loaded_ && loadPending_)
        loaded_ = load();
    loadPending_ = false;
}

void FlashLoaderImpl::terminate() { save(); }

uint32_t FlashLoaderImpl::readData(uint8_t* buffer, uint32_t length)
{
    if (input_ == nullptr && openOnRead_)
        openImage();
    return input_ != nullptr ? uint32_t(input_->read(buffer, length)) : 0;
}

uint32_t FlashLoaderImpl::writeData(const uint8_t* buffer, uint32_t length)
{
    uint32_t total = 0;
    while (stream_ != nullptr && total < length) {
        errno = 0;
        const int n = gzwrite(stream_, buffer + total, length - total);
        if (n <= 0) {
            streamError_ = streamErrorText(stream_, errno);
            streamFailed_ = true;
            break;
        }
        total += uint32_t(n);
    }
    return total;
}

bool FlashLoaderImpl::load()
{
    const std::string name = getHierarchicalName();
    if (fname_.empty()) {
        messagef(Warning, "%s: FlashLoader: fname parameter is empty. Nothing loaded.\n", name.c_str());
        return false;
    }
    if (fname_ == "(none)")
        return true;
    // Failed from here until the image was read whole: an exception from a
    // flash (out of memory part way) leaves the flashes holding part of an
    // image, and its file and every other stay as they are.
    const LoadEnd before = loadEnd_;
    struct stat named {};
    noteLoadEnd(unfinishedLoad, statusOf(fname_, named));
    // The file is opened when a flash first asks for data: a load that
    // finds no flash ready leaves it unopened for the retry, so an image
    // that can be read only once (a FIFO) is read by the load that takes it.
    openOnRead_ = true;
    openFailure_.clear();
    struct Ending {
        FlashLoaderImpl& loader;
        // Whichever way the load ends, the image it read is closed.
        ~Ending()
        {
            loader.openOnRead_ = false;
            loader.input_.reset();
        }
    } ending{*this};
    uint64_t total = 0;
    for (FlashLoaderPort& port : ports_)
        if (!port.loadFlashFile.isUnbound())
            total += port.loadFlashFile(this);
    openOnRead_ = false;
    if (!openFailure_.empty()) {
        printOpenFailure(fname_);
        reportLoadFailure(openFailure_);
        return false;
    }
    if (input_ == nullptr) {
        // No flash asked: this load read nothing and changed nothing.
        noteLoadEnd(before);
        return false;
    }
    // One byte more tells an image longer than the arrays from one that
    // fits, and a gzip stream cut short from one that ends there.
    bool longer = false;
    if (total != 0 && input_->failure().empty()) {
        uint8_t extra = 0;
        longer = readData(&extra, 1) == 1;
    }
    const std::unique_ptr<FlashImageInput> input = std::move(input_);
    if (!input->failure().empty()) {
        // A stream that breaks part way is a read that failed: what lies
        // past the break was never seen, so the file is not saved over.
        noteLoadEnd(input->failure(), &opened_);
        reportLoadFailure(input->failure());
        return false;
    }
    const bool cut = input->cutByTheRunsEnd();
    if (cut) {
        // The user ended the run while the image's writer wrote nothing
        // more: no fault of the image, but the flashes hold only its start.
        // That line is the load's account; no "Loaded" claims more.
        noteLoadEnd(zv::readFailureText(ECANCELED), &opened_);
        messagef(Info, "%s: FlashLoader: The run is ending: file '%s' was read up to what its writer had written\n",
                 name.c_str(), zv::echoText(fname_).c_str());
    } else if (longer) {
        // The flashes hold a whole image; the file holds more, which a save
        // over it would lose.
        noteLoadEnd("it is larger than the flash; the rest was not loaded", &opened_, true);
    } else {
        noteLoadEnd(LoadEnd());
    }
    if (total == 0)
        return false;
    if (cut)
        return true;
    if (longer)
        messagef(Warning, "%s: FlashLoader: File '%s' is larger than the flash (%llu bytes); the rest was not loaded\n",
                 name.c_str(), zv::echoText(fname_).c_str(), (unsigned long long)total);
    messagef(Info, "%s: FlashLoader: Loaded %s from file '%s'\n", name.c_str(), sizeText(total).c_str(),
             zv::echoText(fname_).c_str());
    return true;
}

void FlashLoaderImpl::noteLoadEnd(const LoadEnd& end)
{
    loadEnd_ = end;
    loadUse_.noteLoadFailure(end.failure, end.fileKnown ? &end.file : nullptr);
}

void FlashLoaderImpl::noteLoadEnd(const std::string& failure, const struct stat* status, bool flashesWhole)
{
    LoadEnd end;
    end.failure = failure;
    end.fileKnown = status != nullptr;
    if (status != nullptr)
        end.file = *status;
    end.flashesWhole = flashesWhole;
    noteLoadEnd(end);
}

void FlashLoaderImpl::reportLoadFailure(const std::string& reason)
{
    // The same reason a save over the file names when it is refused.
    const std::string name = getHierarchicalName();
    const std::string file = zv::echoText(fname_);
    messagef(Warning, "%s: FlashLoader: Error while reading file '%s'!\n", name.c_str(), file.c_str());
    messagef(Warning, "%s: FlashLoader: Couldn't read file '%s': %s\n", name.c_str(), file.c_str(), reason.c_str());
}

void FlashLoaderImpl::openImage()
{
    openOnRead_ = false;
    const int fd = zv::openNamedFile(fname_, O_RDONLY, openFailure_);
    if (fd < 0) {
        const int error = errno;
        if (openFailure_.empty())
            openFailure_ = zv::systemErrorText(uint32_t(error));
        // A missing file is the first run of a persistent flash: its save
        // makes it. Any other file the load could not open stays as it is;
        // stat needs no descriptor, so it tells the file under a
        // descriptor limit too.
        struct stat file {};
        if (error == ENOENT)
            noteLoadEnd(LoadEnd());
        else
            noteLoadEnd(openFailure_, statusOf(fname_, file));
        return;
    }
    opened_ = {};
    ::fstat(fd, &opened_);
    // Still failed until it ends whole, now known by the file opened.
    noteLoadEnd(unfinishedLoad, &opened_);
    input_ = std::make_unique<FlashImageInput>(fd);
}

void FlashLoaderImpl::save()
{
    const std::string name = getHierarchicalName();
    if (fnameWrite_ == "(none)")
        return;
    if (fnameWrite_.empty()) {
        messagef(Warning, "%s: FlashLoader: fnameWrite parameter is empty. Nothing saved.\n", name.c_str());
        return;
    }
    FlashSaveFailure failure;
    uint64_t total = 0;
    // Another file may take the name while the save is made (renamed
    // there, or made where the old one was removed): the save begins again
    // on what the name holds then, zv::namedFileTries in all, as an open
    // by name does (SaveTries).
    SaveTries tries(fnameWrite_);
    SaveOutcome outcome = SaveOutcome::changed;
    while (outcome == SaveOutcome::changed && tries.another()) {
        failure = FlashSaveFailure();
        total = 0;
        outcome = saveOnce(tries, total, failure);
    }
    if (outcome != SaveOutcome::saved) {
        reportSaveFailure(failure);
        return;
    }
    messagef(Info, "%s: FlashLoader: Saved %lluMB to file '%s'\n", name.c_str(), (unsigned long long)(total >> 20),
             zv::echoText(fnameWrite_).c_str());
}

FlashLoaderImpl::SaveOutcome FlashLoaderImpl::saveOnce(SaveTries& tries, uint64_t& total, FlashSaveFailure& failure)
{
    zv::NamedFileTarget target;
    if (!zv::findNamedFileTarget(fnameWrite_, target, failure.reason)) {
        failure.opening = true;
        return tries.end(SaveOutcome::failed, failure);
    }
    if (const std::string loadFailure = zv::failedLoadOf(fnameWrite_, target); !loadFailure.empty()) {
        // Any loader's: the file holds an image the run never read.
        failure.refused = true;
        failure.reason = "its load failed (" + loadFailure + "), so the image is kept as it was";
        return tries.end(SaveOutcome::failed, failure);
    }
    if (!loadEnd_.failure.empty() && !loadEnd_.flashesWhole && replacesAFile(target)) {
        // The flashes hold no whole image: no file is replaced by that.
        failure.refused = true;
        failure.reason = "the load of '" + zv::echoText(fname_) + "' failed (" + loadEnd_.failure +
                         "), so the flash holds no whole image and the file is kept as it was";
        return tries.end(SaveOutcome::failed, failure);
    }
    if (renameKeepsTheFile(target)) {
        const SaveOutcome outcome = saveByRename(target, tries, total, failure);
        if (outcome != SaveOutcome::notPossible)
            return outcome;
        // The in-place way builds the image anew.
        total = 0;
        failure = FlashSaveFailure();
    }
    return saveInPlace(target, tries, total, failure);
}

FlashLoaderImpl::SaveOutcome FlashLoaderImpl::saveByRename(const zv::NamedFileTarget& target, SaveTries& tries,
                                                           uint64_t& total, FlashSaveFailure& failure)
{
    // A rename needs only the folder's permission: refuse what writing to
    // the file itself would refuse. Everything happens in the folder the
    // name was followed to, so the name is never looked up again.
    if (target.exists &&
        ::faccessat(target.folder, target.leaf.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        failure = openFailure(errno, zv::systemErrorText(uint32_t(errno)), target);
        return tries.end(SaveOutcome::failed, failure);
    }
    // A signal that ends the program before the rename removes it.
    zv::TemporaryInHand hand(target.folder, fnameWrite_);
    std::string temporary;
    // A new file is made as a plain create makes it there: its mode less
    // the umask, or the folder's default ACL. A file replaced gets its own
    // from a temporary nobody else may open meanwhile.
    int fd = makeTemporaryBeside(target, target.exists ? 0600 : 0666, hand, temporary);
    const bool made = fd >= 0;
    // The try ends but by the rename: the temporary goes, and the file
    // keeps what it held (a new name: none is made). Given up, the
    // in-place save (or the save begun again) is the file being written
    // from there, its image built anew.
    const auto withoutTheTemporary = [&](SaveOutcome outcome) {
        if (fd >= 0)
            ::close(fd);
        if (made)
            ::unlinkat(target.folder, temporary.c_str(), 0);
        failure.left = target.exists ? zv::FileLeft::kept : zv::FileLeft::notMade;
        return tries.end(hand, outcome, failure);
    };
    if (fd < 0)
        return withoutTheTemporary(SaveOutcome::notPossible);
    tries.holding();
    // The old file's group, mode, ACL and attributes, all or none: a group
    // we may not give, an attribute we may not read or set, leaves the file
    // to the in-place way.
    zv::FileAccessSeen seen;
    const bool kept = !target.exists || zv::copyFileAccess(target.file, target.status, fd, seen) == 0;
    if (!kept)
        return withoutTheTemporary(SaveOutcome::notPossible);
    bool written = writeImage(fd, total, failure) && (::fsync(fd) == 0 || because(failure, errno));
    if (::close(fd) != 0 && written)
        written = because(failure, errno);
    fd = -1;
    if (!written)
        return withoutTheTemporary(SaveOutcome::failed);
    // What the name holds now decides the last step. The old file, as the
    // copy read it, is replaced. Where its owner changed it meanwhile (a
    // chmod, an ACL entry taken away, a new group or attribute) the copy
    // is stale, and copying again would bring back what the write cleared
    // (set-user-ID, a capability): written in place, the file keeps what
    // it has now, and the kernel asks again whether we may still write it.
    // A free name (the old file moved away or removed) leaves nothing to
    // keep: the new file takes it, replacing nothing that came there
    // meanwhile. Another file there is saved over as that file, from the
    // start.
    zv::NameHolds now = zv::NameHolds::free;
    if (!zv::lookAtTheName(target, target.exists ? &target.status : nullptr, now)) {
        because(failure, errno);
        return withoutTheTemporary(SaveOutcome::failed);
    }
    int placed = 0;
    if (now == zv::NameHolds::theFile) {
        if (!zv::fileUnchangedSince(target.file, seen))
            return withoutTheTemporary(SaveOutcome::notPossible);
        placed = ::renameat(target.folder, temporary.c_str(), target.folder, target.leaf.c_str()) == 0 ? 0 : errno;
    } else {
        placed = now == zv::NameHolds::free ? renameToAFreeName(target, temporary) : EEXIST;
        if (placed == EEXIST) {
            failure.reason = zv::systemErrorText(EAGAIN) + " (another file took its name while it was saved)";
            return withoutTheTemporary(SaveOutcome::changed);
        }
    }
    if (placed != 0) {
        because(failure, placed);
        return withoutTheTemporary(SaveOutcome::failed);
    }
    // How the save ended is said once the file is what it ends as.
    return tries.end(hand, SaveOutcome::saved, failure);
}

FlashLoaderImpl::SaveOutcome FlashLoaderImpl::saveInPlace(const zv::NamedFileTarget& target, SaveTries& tries,
                                                          uint64_t& total, FlashSaveFailure& failure)
{
    // In hand from before the open (after a rename given up, a file is
    // being written throughout) to after the close and the removal of a
    // file it made, the image built in memory included: a second end
    // signal lets a file's writing end, then ends the program saying how
    // it ended; it cuts a stream (a FIFO's stalled reader holds the copy
    // into it).
    zv::OutputInHand inHand(fnameWrite_);
    tries.holding();
    // A FIFO nobody reads is refused at once; once open, writes wait for a
    // slow reader again. The file opened is the one found, or none.
    // O_CREAT for a file found too, so that the host's protections of
    // shared folders apply to it.
    const int create = target.exists ? O_CREAT : O_CREAT | O_EXCL;
    std::string reason;
    const int fd = zv::openNamedFileTarget(target, O_WRONLY | create, reason);
    if (fd < 0) {
        // The file changed between the search and the open: the save
        // begins again on what the name holds now.
        const int error = errno;
        failure = openFailure(error, reason, target);
        failure.left = target.exists ? zv::FileLeft::kept : zv::FileLeft::notMade;
        return tries.end(inHand, error == EAGAIN ? SaveOutcome::changed : SaveOutcome::failed, failure);
    }
    inHand.attach(fd);
    // A file found is not changed until its image is complete; one the
    // open made is.
    if (target.exists)
        inHand.untouched();
    // The whole image first, in memory: the file is touched only once it
    // is complete. The name is looked at again before the file is touched
    // and once it is written: where the file was moved away or removed, or
    // another put in its place, the image goes to what the name holds then,
    // the save begun again there (as by rename); the file found keeps what
    // it held when that was before its writing.
    const int image = ::memfd_create("flash image", MFD_CLOEXEC);
    bool saved = image >= 0 || because(failure, errno);
    bool leftTheName = false;
    zv::FileLeft nameHolds = zv::FileLeft::kept;
    if (saved) {
        saved = writeImage(image, total, failure);
        leftTheName = saved && !nameStillLeadsTo(target, fd, nameHolds);
        saved = saved && !leftTheName && overwrite(fd, image, inHand, failure);
        leftTheName = leftTheName || (saved && !nameStillLeadsTo(target, fd, nameHolds));
        ::close(image);
    }
    struct stat opened {};
    const bool known = ::fstat(fd, &opened) == 0;
    if (zv::closeNamedFile(fd) != 0 && saved) {
        saved = because(failure, errno);
        failure.left = zv::FileLeft::partly;
    }
    if (leftTheName) {
        failure = FlashSaveFailure();
        failure.reason = zv::systemErrorText(EAGAIN) + " (its file left the name while it was saved)";
        failure.left = nameHolds;
        return tries.end(inHand, SaveOutcome::changed, failure);
    }
    if (!saved && !target.exists) {
        const bool removed = known && zv::removeNamedFileTarget(target, opened);
        failure.left = removed ? zv::FileLeft::removed : zv::FileLeft::partly;
    }
    return tries.end(inHand, saved ? SaveOutcome::saved : SaveOutcome::failed, failure);
}

void FlashLoaderImpl::reportSaveFailure(const FlashSaveFailure& failure)
{
    const std::string name = getHierarchicalName();
    if (failure.opening)
        printOpenFailure(fnameWrite_);
    // A refusal wrote nothing, and its reason says why: it is said once.
    if (!failure.refused)
        messagef(Warning, "%s: FlashLoader: Error while writing file '%s'\n", name.c_str(),
                 zv::echoText(fnameWrite_).c_str());
    // An error of the run, as for every output that loses data.
    messagef(Error, "%s: FlashLoader: Couldn't write file '%s': %s\n", name.c_str(),
             zv::echoText(fnameWrite_).c_str(), failure.reason.c_str());
}

bool FlashLoaderImpl::writeImage(int fd, uint64_t& total, FlashSaveFailure& failure)
{
    // The stream closes its own descriptor; the caller's stays open.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return because(failure, errno);
    stream_ = gzdopen(own, "wb");
    if (stream_ == nullptr) {
        ::close(own);
        return because(failure, ENOMEM);
    }
    streamFailed_ = false;
    for (FlashLoaderPort& port : ports_)
        if (!port.saveFlashFile.isUnbound())
            total += port.saveFlashFile(this);
    errno = 0;
    const int closed = gzclose(stream_);
    const int closeError = errno;
    stream_ = nullptr;
    if (streamFailed_) {
        failure.reason = streamError_;
        return false;
    }
    if (closed == Z_ERRNO && closeError != 0)
        return because(failure, closeError);
    if (closed != Z_OK) {
        failure.reason = zError(closed);
        return false;
    }
    return true;
}
