#pragma once
// Reads a text file that a user names, from a stream or a C file opened
// elsewhere, within bounds that no valid file reaches: a line of more than
// `lineLimit` bytes, or a whole text of more than the caller's limit, ends
// the read with TooLong, so a file that never ends (/dev/zero, a FIFO fed
// for ever) costs neither the machine's memory nor a core. A FIFO is read
// as any file, to its end. A failed read ends it with Failed and the
// system's reason ("Is a directory" for a folder that opened).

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
    explicit BoundedTextReader(std::istream& in);
    explicit BoundedTextReader(std::FILE* in);
    BoundedTextReader(const BoundedTextReader&) = delete;
    BoundedTextReader& operator=(const BoundedTextReader&) = delete;

    // Before the first read: a UTF-8 byte-order mark at the start (as some
    // editors save) is read as nothing.
    void skipByteOrderMark();

    // The next line without its line feed. A last line without one is a
    // line too (lineHadBreak() tells).
    Status readLine(std::string& line);
    bool lineHadBreak() const { return lineHadBreak_; }
    // Of the line readLine last read or passed the bound in, from 1.
    uint64_t lineNumber() const { return lineNumber_; }

    // What is left, at most `limit` bytes.
    Status readRest(std::string& text, std::size_t limit);

    // Why the read failed.
    const std::string& reason() const { return reason_; }

private:
    // Appends what the next read gives; false at the end or on failure.
    bool fill();

    std::istream* stream_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    bool lineHadBreak_ = false;
    uint64_t lineNumber_ = 0;
    std::string reason_;
};

} // namespace zv
