#include "framework/text/text_wrapper.h"

#include <algorithm>
#include <cstring>

namespace ke {

namespace {

bool isWordChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 128;
}

bool isClosingPunctuation(char c) { return c != '\0' && std::strchr("!\"%'),-.:;]_}", c); }

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TextWrapper::TextWrapper(const char* begin, const char* end, const WrapOptions& options,
                         std::string& out)
    : options_(options), cursor_(begin), end_(end), out_(out), outStart_(out.size()) {
    if (options_.width < 2) options_.width = 2;
    options_.breakThreshold = std::min(options_.breakThreshold, options_.width - 2);
    options_.indent = std::min(options_.indent, options_.width - 2);
    indent_ = options_.indent;
    if (!cursor_ || !end_ || end_ < cursor_) end_ = cursor_;
    const std::size_t length = static_cast<std::size_t>(end_ - cursor_);
    out_.reserve(out_.size() + length + length / 2);
}

void TextWrapper::stripLineEnd() {
    while (out_.size() > outStart_ && isSpaceOrTab(out_.back())) out_.pop_back();
}

void TextWrapper::newLine() {
    stripLineEnd();
    out_ += '\n';
    out_.append(indent_, ' ');
    column_ = indent_;
}

void TextWrapper::applyBulletRule(const char* content) {
    const char* p = content;
    while (p < end_ && *p == '*') ++p;
    const std::uint32_t stars = static_cast<std::uint32_t>(p - content);
    if (stars == 0 || p >= end_ || *p != ' ') return;
    if (end_ - p < 3 || p[1] == ' ') return;
    indent_ = std::min<std::uint64_t>(options_.width - 2, std::uint64_t(indent_) + stars + 1);
}

void TextWrapper::run() {
    const std::uint32_t width = options_.width;
    while (cursor_ < end_) {
        const char c = *cursor_;
        if (isSpaceOrTab(c) || c == '\n') {
            const char* run = cursor_;
            while (run < end_ && isSpaceOrTab(*run)) ++run;
            std::uint32_t n = static_cast<std::uint32_t>(
                std::min<std::size_t>(static_cast<std::size_t>(run - cursor_), width));
            if (atLineStart_) {
                atLineStart_ = false;
                indent_ = std::min(width - 2, n);
                n = indent_;
                applyBulletRule(run);
            }
            if (run >= end_) break;
            if (*run == '\n') {
                cursor_ = run + 1;
                indent_ = 0;
                newLine();
                atLineStart_ = true;
                continue;
            }
            if (column_ + n > width - 1) {
                newLine();
            } else {
                out_.append(cursor_, n);
                column_ += n;
            }
            cursor_ = run;
            continue;
        }

        if (atLineStart_) {
            atLineStart_ = false;
            applyBulletRule(cursor_);
        }
        if (!isWordChar(c)) {
            if (column_ + 1 == width) newLine();
            out_ += c;
            ++column_;
            ++cursor_;
            continue;
        }
        const char* wordEnd = cursor_;
        while (wordEnd < end_ && isWordChar(*wordEnd)) ++wordEnd;
        if (wordEnd < end_ && isClosingPunctuation(*wordEnd)) ++wordEnd;
        std::size_t remaining = static_cast<std::size_t>(wordEnd - cursor_);
        while (column_ + remaining > width - 1) {
            const std::uint32_t room = width - column_;
            if (room > options_.breakThreshold || remaining + indent_ > width - 1) {
                out_.append(cursor_, room - 1);  // broken without a hyphen
                cursor_ += room - 1;
                remaining -= room - 1;
            }
            newLine();
        }
        out_.append(cursor_, remaining);
        column_ += static_cast<std::uint32_t>(remaining);
        cursor_ = wordEnd;
    }
    stripLineEnd();
}

std::string wrapText(const char* begin, const char* end, const WrapOptions& options) {
    std::string out;
    wrapText(begin, end, options, out);
    return out;
}

void wrapText(const char* begin, const char* end, const WrapOptions& options, std::string& out) {
    TextWrapper wrapper(begin, end, options, out);
    wrapper.run();
}

}  // namespace ke
