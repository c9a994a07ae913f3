#include "host/zv_printf_helper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zv {

namespace {

constexpr uint32_t initialCapacity = 256;
// A runaway format (a huge width, a text that is never reset) must not take
// the host's memory: the buffer grows this far and the text is cut there.
constexpr uint32_t maxCapacity = 0x440000;

} // namespace

ZvPrintfHelper::ZvPrintfHelper()
    : buffer_(static_cast<char*>(std::malloc(initialCapacity))), capacity_(initialCapacity)
{
    if (buffer_ == nullptr)
        throw std::bad_alloc();
    buffer_[0] = '\0';
    pos_ = buffer_;
    left_ = capacity_;
}

ZvPrintfHelper::~ZvPrintfHelper()
{
    std::free(buffer_);
}

bool ZvPrintfHelper::grow(uint64_t extra)
{
    const uint64_t newCapacity = std::min<uint64_t>(uint64_t(capacity_) + extra, maxCapacity);
    if (newCapacity <= capacity_)
        return false;
    const size_t used = size_t(pos_ - buffer_);
    char* grown = static_cast<char*>(std::realloc(buffer_, size_t(newCapacity)));
    if (grown == nullptr)
        return false;
    buffer_ = grown;
    capacity_ = uint32_t(newCapacity);
    pos_ = buffer_ + used;
    left_ = capacity_ - uint32_t(used);
    return true;
}

const char* ZvPrintfHelper::vformat(const char* format, va_list args)
{
    // Continue after the text already in the buffer.
    const size_t len = std::strlen(pos_);
    pos_ += len;
    left_ -= uint32_t(len);

    va_list probe;
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (needed < 0)
        return buffer_; // a format the C library rejects appends nothing

    // Room for twice the text, so that a run of appends grows rarely. When
    // the buffer cannot grow (at its limit, or out of memory), the text is
    // cut at its end, the terminating zero in the last byte.
    if (2 * uint64_t(needed) >= left_)
        grow(4 * uint64_t(needed));
    va_list out;
    va_copy(out, args);
    std::vsnprintf(pos_, left_, format, out);
    va_end(out);
    return buffer_;
}

const char* ZvPrintfHelper::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = vformat(format, args);
    va_end(args);
    return text;
}

void ZvPrintfHelper::reset()
{
    pos_ = buffer_;
    left_ = capacity_;
    buffer_[0] = '\0';
}

void ZvPrintfHelper::release()
{
    std::free(buffer_);
    capacity_ = 2;
    buffer_ = static_cast<char*>(std::malloc(capacity_));
    if (buffer_ == nullptr)
        throw std::bad_alloc();
    reset();
}

std::string ZvPrintfHelper::format(const char* format, ...)
{
    ZvPrintfHelper helper;
    va_list args;
    va_start(args, format);
    std::string text = helper.vformat(format, args);
    va_end(args);
    return text;
}

} // namespace zv
