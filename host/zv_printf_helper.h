#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zv {

// A growing printf buffer: each call appends to the text already there.
// The buffer grows to at most 0x440000 bytes (4,456,448); a longer text is
// cut there, so the whole text holds at most 0x43FFFF characters.
class ZvPrintfHelper {
public:
    ZvPrintfHelper();
    virtual ~ZvPrintfHelper();

    ZvPrintfHelper(const ZvPrintfHelper&) = delete;
    ZvPrintfHelper& operator=(const ZvPrintfHelper&) = delete;

    // Appends the formatted text; answers the start of the whole text.
    const char* vformat(const char* format, va_list args);
    const char* printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Empties the text and keeps the buffer.
    void reset();
    // Frees the buffer and starts again with a minimal one.
    void release();

    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    bool grow(uint64_t extra);

    char* pos_;      // write position
    uint32_t left_;  // bytes from pos_ to the end of the buffer
    char* buffer_;
    uint32_t capacity_;
};

} // namespace zv
