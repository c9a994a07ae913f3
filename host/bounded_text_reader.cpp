/*
 * Reads through one growing buffer: begin_ to end_ marks the bytes not yet handed out, and
 * dropped_ counts those moved out of its front, so dropped_ plus an index is a position in the
 * whole text. fill() appends from the stream or the C file, and the reading methods take their
 * bytes from what it gathered. Once raised, ended_, failed_ and tooLong_ stay set, and each of
 * them stops further filling.
 */
#include "host/bounded_text_reader.h"

#include "host/named_file_open.h"

#include <cerrno>
#include <cstring>
#include <istream>

namespace zv {

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

} // namespace

BoundedTextReader::BoundedTextReader(std::istream& in, std::size_t textLimit)
    : stream_(&in), buffer_(chunkSize), textLimit_(textLimit)
{
}

BoundedTextReader::BoundedTextReader(std::FILE* in, std::size_t textLimit)
    : file_(in), buffer_(chunkSize), textLimit_(textLimit)
{
}

// A text of exactly textLimit_ bytes still passes. Past that, the raised tooLong_ makes later
// reads answer TooLong at once.
bool BoundedTextReader::withinText(std::size_t end)
{
    if (dropped_ + end <= textLimit_)
        return true;
    tooLong_ = true;
    textTooLong_ = true;
    return false;
}

bool BoundedTextReader::fill()
{
    if (ended_ || failed_ || tooLong_)
        return false;
    // What is read past the limit is never needed: the read ends there.
    if (dropped_ + end_ > textLimit_)
        return false;
    // This shifts the indexes, and the resize below may move the storage, so callers must work out
    // their pointers again after each fill().
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        dropped_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() + chunkSize);
    const std::size_t room = buffer_.size() - end_;
    std::size_t got = 0;
    bool bad = false;
    // Cleared so that an older error is not reported as the reason; EIO stands in when the failed
    // read sets none.
    errno = 0;
    if (stream_ != nullptr) {
        stream_->read(buffer_.data() + end_, static_cast<std::streamsize>(room));
        got = static_cast<std::size_t>(stream_->gcount());
        // Reaching the end sets eofbit and failbit, which is no failure here; badbit alone counts.
        bad = stream_->bad();
    } else {
        got = std::fread(buffer_.data() + end_, 1, room, file_);
        bad = std::ferror(file_) != 0;
    }
    const int error = errno;
    // Bytes that arrived before a failure are kept, so readLine can still hand out the complete
    // lines among them before it answers Failed.
    end_ += got;
    if (bad) {
        failed_ = true;
        reason_ = readFailureText(error != 0 ? error : EIO);
        return false;
    }
    if (got < room)
        ended_ = true; // a short read is the end: read() waits for a FIFO's writer
    return got > 0;
}

void BoundedTextReader::skipByteOrderMark()
{
    while (end_ - begin_ < 3 && fill()) {
    }
    if (end_ - begin_ >= 3 && std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0)
        begin_ += 3;
}

BoundedTextReader::Status BoundedTextReader::readAhead()
{
    if (tooLong_)
        return Status::TooLong;
    // Gathers the text in memory until the end, a failure or the first read that passes the text
    // limit, which bounds the buffer's growth.
    while (fill()) {
    }
    if (failed_)
        return Status::Failed;
    // The first bound the lines pass, in the order readLine meets them.
    uint64_t line = lineNumber_;
    for (std::size_t at = begin_; at < end_;) {
        ++line;
        const char* const start = buffer_.data() + at;
        const void* const found = std::memchr(start, '\n', end_ - at);
        const std::size_t length = found != nullptr ? static_cast<const char*>(found) - start : end_ - at;
        // readLine ends at a line too long in its turn.
        if (length > lineLimit)
            return Status::TooLong;
        if (!withinText(at + length + (found != nullptr ? 1 : 0))) {
            // The other outcomes leave lineNumber_ alone, because readLine counts the same lines
            // again when it hands them out.
            lineNumber_ = line;
            return Status::TooLong;
        }
        at += length + 1;
    }
    return end_ == begin_ ? Status::End : Status::Text;
}

BoundedTextReader::Status BoundedTextReader::readLine(std::string& line)
{
    line.clear();
    lineHadBreak_ = false;
    if (tooLong_)
        return Status::TooLong;
    ++lineNumber_;
    std::size_t scanned = 0; // bytes after begin_ known to hold no line feed
    for (;;) {
        const char* const start = buffer_.data() + begin_;
        const void* const found = std::memchr(start + scanned, '\n', end_ - begin_ - scanned);
        const std::size_t length = found != nullptr ? static_cast<const char*>(found) - start : end_ - begin_;
        if (length > lineLimit) {
            tooLong_ = true;
            return Status::TooLong;
        }
        if (found != nullptr) {
            if (!withinText(begin_ + length + 1))
                return Status::TooLong;
            line.assign(start, length);
            begin_ += length + 1;
            lineHadBreak_ = true;
            return Status::Text;
        }
        // Counted from begin_, so it stays right when fill() moves the bytes, and the next search
        // covers the new bytes only.
        scanned = length;
        if (!fill()) {
            if (failed_)
                return Status::Failed;
            // fill() also answers false, without raising a flag, when the buffer already reaches
            // past the text limit; withinText finds that case and raises the flags.
            if (tooLong_ || !withinText(end_))
                return Status::TooLong;
            if (end_ == begin_) {
                // The line was counted before it was known to exist; taking it back keeps
                // lineNumber() on the last line read.
                --lineNumber_;
                return Status::End;
            }
            line.assign(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return Status::Text;
        }
    }
}

BoundedTextReader::Status BoundedTextReader::readRest(std::string& text, std::size_t limit)
{
    text.clear();
    if (tooLong_)
        return Status::TooLong;
    // Filling until more than `limit` bytes are held tells a rest of exactly `limit` bytes, which
    // is accepted, from a longer one.
    while (end_ - begin_ <= limit && fill()) {
    }
    if (failed_)
        return Status::Failed;
    if (end_ - begin_ > limit) {
        tooLong_ = true;
        return Status::TooLong;
    }
    if (tooLong_ || !withinText(end_))
        return Status::TooLong;
    text.assign(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return text.empty() ? Status::End : Status::Text;
}

} // namespace zv
