#ifndef VELMORA_FRAMEWORK_TEXT_TEXT_WRAPPER_H
#define VELMORA_FRAMEWORK_TEXT_TEXT_WRAPPER_H

// A word wrapper for help and description texts: reflows a text into lines
// of a given width, keeps paragraph breaks, takes a paragraph's leading
// blanks as its indentation, aligns "* " bullet continuations under their
// text and breaks words that cannot fit.

#include <cstdint>
#include <string>

namespace ke {

struct WrapOptions {
    std::uint32_t width = 80;          // a line holds at most width - 1 characters
    std::uint32_t breakThreshold = 0;  // largest room left empty when a word moves on
    std::uint32_t indent = 0;          // continuation indent of the first paragraph
};

// The state of one run over [begin, end); appends to `out`.
class TextWrapper {
public:
    TextWrapper(const char* begin, const char* end, const WrapOptions& options, std::string& out);
    void run();

private:
    void newLine();
    void applyBulletRule(const char* content);
    void stripLineEnd();

    WrapOptions options_;
    const char* cursor_;
    const char* end_;
    std::string& out_;
    std::size_t outStart_;  // the text before this is the caller's and never touched
    std::uint32_t column_ = 0;
    std::uint32_t indent_ = 0;
    bool atLineStart_ = true;
};

std::string wrapText(const char* begin, const char* end, const WrapOptions& options);
void wrapText(const char* begin, const char* end, const WrapOptions& options, std::string& out);

}  // namespace ke

#endif
