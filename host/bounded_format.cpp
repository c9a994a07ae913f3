/*
 * Both boundedFormat overloads and FormattedText hand their variable arguments to boundedVFormat,
 * which keeps the text within the buffer. FormattedText formats into its own array first and goes
 * on to ZvPrintfHelper and a heap copy only when the answer is -1 or above the inline bound.
 */
#include "host/bounded_format.h"

#include "host/zv_printf_helper.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zv {

namespace {

int boundedVFormat(char* buffer, size_t bufferSize, size_t maxCount, const char* format,
                   va_list args)
{
    if (buffer == nullptr || bufferSize == 0)
        return -1;
    // For a 256-byte buffer, FORMAT_TRUNCATE gives a limit of 255 and a maxCount of 10 gives 10.
    // Since limit stays below bufferSize, limit + 1 cannot overflow.
    const size_t limit = maxCount < bufferSize - 1 ? maxCount : bufferSize - 1;
    const int n = std::vsnprintf(buffer, limit + 1, format, args);
    if (n < 0) {
        buffer[0] = '\0';
        return -1;
    }
    return size_t(n) > limit ? -1 : n;
}

// Inline texts up to this length; 254 and 255 also take the heap path.
constexpr unsigned inlineLimit = 253;

} // namespace

int boundedFormat(char (&buffer)[256], size_t maxCount, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = boundedVFormat(buffer, sizeof buffer, maxCount, format, args);
    va_end(args);
    return n;
}

int boundedFormat(char* buffer, size_t bufferSize, size_t maxCount, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = boundedVFormat(buffer, bufferSize, maxCount, format, args);
    va_end(args);
    return n;
}

FormattedText::FormattedText(const char* format, ...) : text_(inline_)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first formatting uses up args, so the second needs a copy taken before it.
    va_copy(again, args);
    const int n = boundedVFormat(inline_, sizeof inline_, FORMAT_TRUNCATE, format, args);
    va_end(args);
    // The cast turns -1 into the largest unsigned value, so a cut text takes this branch just as a
    // length of 254 does.
    if (static_cast<unsigned>(n) > inlineLimit) {
        ZvPrintfHelper helper;
        const char* full = helper.vformat(format, again);
        const size_t len = std::strlen(full);
        auto* copy = static_cast<char*>(std::malloc(len + 1));
        if (copy != nullptr) {
            std::memcpy(copy, full, len + 1);
            text_ = copy;
        } // else keep the cut text in the inline buffer
    }
    va_end(again);
}

FormattedText::~FormattedText()
{
    if (text_ != inline_)
        std::free(text_);
}

} // namespace zv
