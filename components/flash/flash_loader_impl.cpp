#include "components/flash/flash_loader_impl.h"

#include "components/flash/flash_loader_tuvo.h"
#include "framework/params.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const portNames[FlashLoaderImpl::portCount] = {"flash_device0", "flash_device1", "flash_device2",
                                                           "flash_device3"};

// The size text of a load: bytes up to 4 KiB, then kB and MB rounded up.
std::string sizeText(uint32_t total)
{
    char text[32];
    if (total <= 4096)
        std::snprintf(text, sizeof text, "%u bytes", total);
    else if (total <= 0x400000)
        std::snprintf(text, sizeof text, "%u kB", uint32_t((uint64_t(total) + 1023) >> 10));
    else
        std::snprintf(text, sizeof text, "%u MB", uint32_t((uint64_t(total) + 0xfffff) >> 20));
    return text;
}

void printOpenFailure(const std::string& file)
{
    std::printf(" - Couldn't open file: %s\n", file.c_str());
    std::fflush(stdout);
}

// The permissions a new file gets: 0666 less the process's umask, read
// where the kernel shows it, so no other thread's files are created while
// the mask is changed to learn it.
mode_t newFileMode()
{
    mode_t mask = 0;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[128];
        unsigned value = 0;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        mask = mode_t(value);
    }
    if (!found) {
        mask = ::umask(0);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

} // namespace

FlashLoaderImpl::FlashLoaderImpl(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
    : ke::Component(name, context), debug_(new FlashLoaderTUVO(this, context))
{
    params["fname"].getString(fname_);
    params["fnameWrite"].getString(fnameWrite_);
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
    uint32_t total = 0;
    while (stream_ != nullptr && total < length) {
        const int n = gzread(stream_, buffer + total, length - total);
        if (n < 0)
            streamFailed_ = true;
        if (n <= 0)
            break;
        total += uint32_t(n);
    }
    return total;
}

uint32_t FlashLoaderImpl::writeData(const uint8_t* buffer, uint32_t length)
{
    uint32_t total = 0;
    while (stream_ != nullptr && total < length) {
        const int n = gzwrite(stream_, buffer + total, length - total);
        if (n <= 0) {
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
    stream_ = gzopen(fname_.c_str(), "rb");
    if (stream_ == nullptr) {
        printOpenFailure(fname_);
        messagef(Warning, "%s: FlashLoader: Error while reading file '%s'!\n", name.c_str(), fname_.c_str());
        return false;
    }
    streamFailed_ = false;
    uint32_t total = 0;
    for (FlashLoaderPort& port : ports_)
        if (!port.loadFlashFile.isUnbound())
            total += port.loadFlashFile(this);
    // One byte more tells an image longer than the arrays from one that
    // fits; a truncated gzip stream shows only in the stream's error state.
    bool longer = false;
    if (total != 0 && !streamFailed_) {
        uint8_t extra = 0;
        longer = readData(&extra, 1) == 1;
    }
    int error = Z_OK;
    gzerror(stream_, &error);
    if (error != Z_OK)
        streamFailed_ = true;
    gzclose(stream_);
    stream_ = nullptr;
    if (streamFailed_) {
        messagef(Warning, "%s: FlashLoader: Error while reading file '%s'!\n", name.c_str(), fname_.c_str());
        return false;
    }
    if (total == 0)
        return false;
    if (longer)
        messagef(Warning, "%s: FlashLoader: File '%s' is larger than the flash (%llu bytes); the rest was not loaded\n",
                 name.c_str(), fname_.c_str(), (unsigned long long)total);
    messagef(Info, "%s: FlashLoader: Loaded %s from file '%s'\n", name.c_str(), sizeText(total).c_str(),
             fname_.c_str());
    return true;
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
    // Replacing by rename suits only a file nothing else refers to: it would
    // turn a device, a FIFO or a symbolic link into a plain file, split hard
    // links and give another owner's file to us.
    mode_t mode = 0;
    bool replace = false;
    struct stat target {};
    if (::lstat(fnameWrite_.c_str(), &target) == 0) {
        replace = S_ISREG(target.st_mode) && target.st_nlink == 1 && target.st_uid == ::geteuid();
        mode = target.st_mode & 07777;
    } else if (errno == ENOENT) {
        replace = true;
        mode = newFileMode();
    }
    std::vector<char> temporary;
    if (replace) {
        temporary.assign(fnameWrite_.begin(), fnameWrite_.end());
        const char suffix[] = ".XXXXXX";
        temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
        const int fd = ::mkstemp(temporary.data());
        if (fd >= 0) {
            ::fchmod(fd, mode);
            ::close(fd);
            stream_ = gzopen(temporary.data(), "wb");
            if (stream_ == nullptr)
                ::unlink(temporary.data());
        }
    } else {
        stream_ = gzopen(fnameWrite_.c_str(), "wb");
    }
    if (stream_ == nullptr) {
        printOpenFailure(fnameWrite_);
        messagef(Warning, "%s: FlashLoader: Error while writing file '%s'\n", name.c_str(), fnameWrite_.c_str());
        return;
    }
    uint32_t total = 0;
    bool written = writeImage(total);
    if (replace) {
        written = written && ::rename(temporary.data(), fnameWrite_.c_str()) == 0;
        if (!written)
            ::unlink(temporary.data());
    }
    if (!written) {
        messagef(Warning, "%s: FlashLoader: Error while writing file '%s'\n", name.c_str(), fnameWrite_.c_str());
        return;
    }
    messagef(Info, "%s: FlashLoader: Saved %dMB to file '%s'\n", name.c_str(), int(total >> 20),
             fnameWrite_.c_str());
}

bool FlashLoaderImpl::writeImage(uint32_t& total)
{
    streamFailed_ = false;
    for (FlashLoaderPort& port : ports_)
        if (!port.saveFlashFile.isUnbound())
            total += port.saveFlashFile(this);
    const int closed = gzclose(stream_);
    stream_ = nullptr;
    return !streamFailed_ && closed == Z_OK;
}
