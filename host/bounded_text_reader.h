#pragma once
// Reads a text file that a user names, from a stream or a C file opened
// elsewhere, within bounds that no valid file reaches: a line of more than
// `lineLimit` bytes, or a whole text of more than the caller's limit for
// the kind of file, ends the read with TooLong, so a file that never ends
// (/dev/zero, /dev/urandom, a FIFO fed for ever, short lines or long)
// costs neither the machine's memory nor a core. A FIFO is read as any
// file, to its end. A failed read ends it with Failed and the system's
// reason ("Is a directory" for a folder that opened; for a read the end of
// the run gave up, zv::readFailureText's).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace zv {

class BoundedTextReader {
public:
    enum class Status {
        Text,    // a line (or the rest) was read
        End,     // nothing was left
        TooLong, // the bound was passed; nothing more is read
        Failed,  // a read failed (reason()); nothing more is read
    };

    // Longer than any line of a valid configuration or recording.
    static constexpr std::size_t lineLimit = 64 * 1024;

    // The reader reads from the object; it neither opens nor closes it.
    // `textLimit` is the most bytes the whole text may hold (a byte-order
    // mark among them): more than any valid file of its kind holds.
    BoundedTextReader(std::istream& in, std::size_t textLimit);
    BoundedTextReader(std::FILE* in, std::size_t textLimit);
    BoundedTextReader(const BoundedTextReader&) = delete;
    BoundedTextReader& operator=(const BoundedTextReader&) = delete;

    // Before the first read: a UTF-8 byte-order mark at the start (as some
    // editors save) is read as nothing.
    void skipByteOrderMark();

    // Reads the whole text ahead, so that a caller may refuse a text past
    // its limit before it acts on any line. TooLong when the text passes its
    // limit (textTooLong(); lineNumber() names the line that passes it, and
    // no line is read) or, before that, a line its bound (readLine reads
    // the lines before it and ends there, as without reading ahead);
    // Failed when a read failed, End for no text, else Text. The lines are
    // then read from what it holds.
    Status readAhead();

    // The next line without its line feed. A last line without one is a
    // line too (lineHadBreak() tells). A line that would end past the text
    // limit is TooLong.
    Status readLine(std::string& line);
    bool lineHadBreak() const { return lineHadBreak_; }
    // Of the line readLine last read or passed the bound in, from 1.
    uint64_t lineNumber() const { return lineNumber_; }

    // What is left, at most `limit` bytes (and within the text limit).
    Status readRest(std::string& text, std::size_t limit);

    // After TooLong: the whole text passed its limit, rather than a line
    // its own.
    bool textTooLong() const { return textTooLong_; }
    std::size_t textLimit() const { return textLimit_; }
    // The bytes of the text the lines read so far took.
    uint64_t position() const { return dropped_ + begin_; }

    // Why the read failed.
    const std::string& reason() const { return reason_; }

private:
    // Appends what the next read gives; false at the end or on failure.
    bool fill();
    // Whether `end` bytes of the buffer lie within the text limit; past it
    // the read ends as TooLong.
    bool withinText(std::size_t end);

    std::istream* stream_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t textLimit_;
    uint64_t dropped_ = 0; // bytes of the text before buffer_[0]
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    bool textTooLong_ = false;
    bool lineHadBreak_ = false;
    uint64_t lineNumber_ = 0;
    std::string reason_;
};

} // namespace zv
