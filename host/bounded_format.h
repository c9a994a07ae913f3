#pragma once

#include <cstddef>

namespace zv {

// Passed as the maximum count: cut the text to the buffer.
constexpr size_t FORMAT_TRUNCATE = static_cast<size_t>(-1);

// Formats at most `maxCount` characters (and the terminating zero) into the
// buffer. Answers the length, or -1 on error or when the text was cut.
int boundedFormat(char (&buffer)[256], size_t maxCount, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int boundedFormat(char* buffer, size_t bufferSize, size_t maxCount, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A formatted text of any length. Short texts stay in the inline buffer,
// longer ones are copied to the heap.
class FormattedText {
public:
    explicit FormattedText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ~FormattedText();

    FormattedText(const FormattedText&) = delete;
    FormattedText& operator=(const FormattedText&) = delete;

    const char* c_str() const { return text_; }
    bool isInline() const { return text_ == inline_; }

private:
    char inline_[256];
    char* text_;
};

} // namespace zv
