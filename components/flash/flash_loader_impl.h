#pragma once
// The flash loader: fills the flash devices on its four ports from an image
// file when the system is wired up (once more at the first reset if that
// failed) and writes their arrays back to an image file at terminate. The
// image is the arrays' bytes in port order, no header; a file to load may
// be plain or gzip-compressed, a saved one is always gzip-compressed. The
// devices move the data chunk by chunk through readData and writeData.

#include "components/board/flash_loader.h"
#include "components/flash/flash_loader_port.h"
#include "framework/component.h"
#include "host/named_file_uses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

struct gzFile_s;
// The reason a save failed.
struct FlashSaveFailure;

namespace ke {
class Params;
}
namespace zv {
// The file a save goes to.
struct NamedFileTarget;
}

class FlashImageInput;
class FlashLoaderTUVO;

class FlashLoaderImpl : public FlashLoader, public ke::Component {
public:
    static constexpr uint32_t portCount = 4;

    FlashLoaderImpl(const std::string& name, ke::SimulationContext* context, const ke::Params& params);
    ~FlashLoaderImpl() override;

    // FlashLoader: from or to the image opened by the load or save in
    // progress; 0 outside one.
    uint32_t readData(uint8_t* buffer, uint32_t length) override;
    uint32_t writeData(const uint8_t* buffer, uint32_t length) override;

    // True when something was loaded or nothing was asked for. The file is
    // opened at the first read a flash asks for: a load that finds no flash
    // ready does not open it. The load is failed until it ends whole: its
    // file is marked as a failed load (zv::NamedFileUse::noteLoadFailure)
    // from its start, and cleared only once the whole image was read, so an
    // exception from a flash, a cut at the run's end or any other way out
    // leaves it marked. An image longer than the flashes stays marked too.
    bool load();
    // Saves to the file that the save name finally refers to (symbolic links
    // followed, the links kept; another user's link in a sticky folder that
    // anyone may write is refused, as zv::findNamedFileTarget says; the name
    // is looked up again only where another file took it meanwhile). A new
    // file, or a plain file of one link whose owner and group we can keep,
    // is written as a temporary file beside it and renamed over it once
    // complete, with the old file's mode and group. Then the name is looked
    // at again: the old file, its access as the copy read it, is replaced;
    // where its owner changed that meanwhile, it is written in place; a
    // name left free (the old file moved away or removed) takes the new
    // file, replacing nothing that came there since; where another file
    // took the name, the save begins again on that file, three tries in
    // all, as an open by name does. Anything else (no temporary possible,
    // further links, another owner, a group we cannot give, a device or
    // FIFO) is written in place, but only once the whole compressed image
    // is built and its space reserved (a block device, which cannot grow,
    // refuses an image larger than it), so a failed save keeps the old
    // image. A file we may not write is refused as a write to it would be;
    // a FIFO nobody reads is refused instead of waited for. A file whose load failed for any
    // reason but its absence (it could not be opened or read whole) is not
    // saved over, by its name or by another that leads to it, whichever
    // loader of the run failed to read it (zv::failedLoadOf): the save is
    // refused naming that failure and the file stays as it was. A flash
    // whose last load did not end whole (it opened nothing, or stopped part
    // way) replaces no file that exists either: only a new file is written.
    void save();

    FlashLoaderPort& getFlashDevicePort(uint32_t index = 0) { return ports_[index]; }
    const std::string& getLoadFileName() const { return fname_; }
    const std::string& getSaveFileName() const { return fnameWrite_; }
    bool isLoaded() const { return loaded_; }
    bool isLoadPending() const { return loadPending_; }

private:
    void interconnect();
    void reset(int level);
    void terminate();
    // changed: the name came to hold something else while the try was
    // made, which left nothing behind; the save begins again on what it
    // holds, or fails on the last try.
    enum class SaveOutcome { saved, failed, notPossible, changed };
    // The tries of a save, and the one place where each one's end is
    // decided.
    class SaveTries;
    // One try of a save: the file the name leads to now, found, checked
    // and saved one of two ways.
    SaveOutcome saveOnce(SaveTries& tries, uint64_t& total, FlashSaveFailure& failure);
    // The two ways of a save; the rename answers notPossible (and leaves
    // nothing behind) when it cannot keep what the file is.
    SaveOutcome saveByRename(const zv::NamedFileTarget& target, SaveTries& tries, uint64_t& total,
                             FlashSaveFailure& failure);
    SaveOutcome saveInPlace(const zv::NamedFileTarget& target, SaveTries& tries, uint64_t& total,
                            FlashSaveFailure& failure);
    void reportSaveFailure(const FlashSaveFailure& failure);
    // The load's warnings for a file it could not open or read whole, with
    // the reason; the load goes on as a load that found nothing.
    void reportLoadFailure(const std::string& reason);
    // Opens the load file for the first read of a load; a failure leaves
    // its reason in openFailure_.
    void openImage();
    // How the last load that began ended: why its file was not read whole
    // (empty: it was, it is missing, or no load began), its status when
    // known, and whether the flashes hold a whole image all the same (one
    // that the file goes on past). A load that no flash asked for data
    // leaves the one before.
    struct LoadEnd {
        std::string failure;
        bool fileKnown = false;
        struct stat file {};
        bool flashesWhole = false;
    };
    // Records it: for this loader's saves, and as the load file's failure
    // for every save of the run.
    void noteLoadEnd(const LoadEnd& end);
    // The same for a failure of the file `status` shows (null: not known).
    void noteLoadEnd(const std::string& failure, const struct stat* status, bool flashesWhole = false);
    // Writes the whole image as a gzip stream to `fd` (which stays open);
    // false when any part of it, or ending the stream, failed.
    bool writeImage(int fd, uint64_t& total, FlashSaveFailure& failure);

    std::unique_ptr<FlashLoaderTUVO> debug_;
    FlashLoaderPort ports_[portCount];
    std::string fname_ = "(none)";
    std::string fnameWrite_ = "(none)";
    // The image a load reads, and the stream a save writes.
    std::unique_ptr<FlashImageInput> input_;
    gzFile_s* stream_ = nullptr;
    // A write of the open stream failed, and the reason.
    bool streamFailed_ = false;
    std::string streamError_;
    // A load in progress opens its file at the first read.
    bool openOnRead_ = false;
    std::string openFailure_;
    bool loaded_ = false;
    bool loadPending_ = true;
    // The two files as the run's uses; the load's keeps why the last load
    // could not read its file whole (loadEnd_), for every save of the run
    // to see. The pair may be one file: a persistent flash.
    zv::NamedFileUse loadUse_;
    zv::NamedFileUse saveUse_;
    // The file the load stream reads.
    struct stat opened_ {};
    // The last load's end, as noteLoadEnd recorded it.
    LoadEnd loadEnd_;
};
