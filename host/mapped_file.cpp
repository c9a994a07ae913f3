#include "host/mapped_file.h"

#include "host/library_loader.h"
#include "host/mapped_file_layer.h"
#include "host/text_utils.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

std::size_t MappedFile::OffsetHash::operator()(uint64_t key) const
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < 8; ++i) {
        hash ^= (key >> (8 * i)) & 0xFF;
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(hash);
}

MappedFile::MappedFile(const std::string& path, const std::string& name)
    : MappedFile(path, name, MappedFileLayer::system())
{
}

MappedFile::MappedFile(const std::string& path, const std::string& name, MappedFileLayer& layer)
    : layer_(layer), name_(name), path_(path)
{
    granularity_ = layer_.granularity();
    granularityMask_ = ~granularity_ + 1;
    if (open() != 0) {
        path_.clear();
        return;
    }
    uint64_t window = size_ < maxWindowSize ? size_ : maxWindowSize;
    if (window < granularity_)
        window = granularity_;
    windowSize_ = window & granularityMask_;
    windowMask_ = ~windowSize_ + 1;
    // A failure leaves its status and text; a later access tries again.
    mapWindow(0);
}

MappedFile::~MappedFile()
{
    if (!isConnected())
        return;
    // A window that cannot be unmapped is dropped all the same (its error
    // text stays), so that deletion ends.
    while (!windows_.empty()) {
        const uint64_t base = windows_.begin()->first;
        if (!unmapWindow(base))
            windows_.erase(base);
    }
    close();
}

void MappedFile::fail(const std::string& text)
{
    errorText_ = text;
    status_ = -1;
}

uint32_t MappedFile::nextRandom()
{
    randomState_ = randomState_ * 1103515245u + 12345u;
    return (randomState_ >> 16) & 0x7FFF;
}

int32_t MappedFile::open()
{
    status_ = 0;
    size_ = 0;
    int typeError = 0;
    std::string reason;
    if (layer_.fileStatus(path_.c_str(), &typeError, reason) != 0) {
        errorText_ = "no image file connected";
        status_ = 1;
        path_.clear();
        return 1;
    }
    if (typeError == 0) {
        file_ = layer_.openFile(path_.c_str(), true, &size_, reason);
        if (file_ < 0) {
            file_ = layer_.openFile(path_.c_str(), false, &size_, reason);
            readOnly_ = file_ >= 0;
        }
    }
    if (file_ < 0) {
        // The code, then the system's words for it and what they leave
        // unsaid.
        const int code = typeError != 0 ? typeError : layer_.lastError();
        if (reason.empty())
            reason = zv::systemErrorText(uint32_t(code));
        fail("Couldn't open '" + zv::echoText(path_) + "' (" + toDecimalString(code) + "): " + reason);
        size_ = 0;
        path_.clear();
        return -1;
    }
    m_map_desc = layer_.createMapping(file_, size_);
    if (m_map_desc >= 0) {
        holesTakeRoom_ = layer_.holesTakeRoomOnRead(file_);
        return status_;
    }
    const int code = layer_.lastError();
    close();
    fail("CreateFileMapping failed (" + toDecimalString(code) + ")");
    return -1;
}

int32_t MappedFile::close()
{
    status_ = 0;
    if (isConnected()) {
        if (layer_.closeDescriptor(file_) == 0) {
            file_ = -1;
            path_.clear();
            size_ = 0;
            readOnly_ = false;
        } else {
            fail("Could not close file '" + zv::echoText(path_) + "'");
        }
    }
    if (m_map_desc >= 0) {
        if (layer_.closeDescriptor(m_map_desc) == 0)
            m_map_desc = -1;
        else
            fail("Could not close m_map_desc (" + toDecimalString(layer_.lastError()) + ")");
    }
    return status_;
}

bool MappedFile::mapWindow(uint64_t offset)
{
    status_ = 0;
    const uint64_t base = offset & windowMask_;
    const WindowMap::const_iterator known = windows_.find(base);
    if (known != windows_.end()) {
        current_ = known->second;
        return true;
    }
    while (windows_.size() >= maxWindows) {
        WindowMap::const_iterator victim = windows_.begin();
        for (uint32_t steps = nextRandom() & 15; steps != 0; --steps)
            ++victim;
        if (!unmapWindow(victim->first)) {
            current_ = Window();
            return false;
        }
    }
    current_.base = base;
    current_.length = base + windowSize_ > size_ ? size_ - base : windowSize_;
    void* view = layer_.mapView(m_map_desc, !readOnly_, base, current_.length);
    if (view == nullptr) {
        fail("map (off=" + toHexString(offset) + ") failed (" + toDecimalString(layer_.lastError()) + ").");
        current_ = Window();
        return false;
    }
    current_.address = static_cast<uint8_t*>(view);
    windows_[base] = current_;
    return true;
}

bool MappedFile::unmapWindow(uint64_t base)
{
    status_ = 0;
    const WindowMap::iterator it = windows_.find(base);
    if (it == windows_.end())
        return true;
    const Window window = it->second;
    if (layer_.unmapView(window.address, window.length) != 0) {
        char address[32];
        std::snprintf(address, sizeof address, "0x%016" PRIXPTR, reinterpret_cast<uintptr_t>(window.address));
        fail(std::string("unmap (") + address + ", " + toHexString(window.length) + ") failed (" +
             toDecimalString(layer_.lastError()) + ").");
        return false;
    }
    if (current_.length != 0 && current_.base == window.base)
        current_ = Window();
    windows_.erase(it);
    return true;
}

bool MappedFile::reserveBlock(uint64_t start, uint64_t length)
{
    // A store faults in a whole page, so the room asked for is the pages'.
    const uint64_t from = start & granularityMask_;
    uint64_t to = (start + length + granularity_ - 1) & granularityMask_;
    if (to > size_)
        to = size_;
    if (layer_.reserveRoom(file_, from, to - from) == 0)
        return true;
    fail("Couldn't write the block at " + toHexString(start) + ": " + std::strerror(layer_.lastError()));
    return false;
}

bool MappedFile::accessBlock(uint64_t offset, uint64_t length, uint8_t** out, BlockUse use)
{
    // Its own result: a write refused before does not make this access fail.
    status_ = 0;
    const uint64_t start = offset & (~length + 1);
    const uint64_t end = start + length;
    if (start < current_.base || end > current_.base + current_.length) {
        mapWindow(start);
        if (start < current_.base) {
            *out = nullptr;
            return false;
        }
    }
    if (end > current_.base + current_.length) {
        *out = nullptr;
        return false;
    }
    if (use == BlockUse::Write && !reserveBlock(start, length)) {
        *out = nullptr;
        return false;
    }
    if (use == BlockUse::Read && holesTakeRoom_ && !layer_.holdsData(file_, start, length)) {
        zeros_.assign(static_cast<std::size_t>(length), 0);
        *out = zeros_.data();
        return true;
    }
    *out = current_.address + (start - current_.base);
    return true;
}

std::string MappedFile::toHexString(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, value);
    return text;
}

std::string MappedFile::toDecimalString(int32_t code) { return std::to_string(code); }
