#pragma once
// Reads the image a flash is loaded from: one gzip member after another
// (bytes after the last one that begin no member are ignored), or, when
// the file begins with no gzip member, the file as it is. Its reads go
// through zv::readNamedFile, so an image on a FIFO or pipe whose writer
// writes nothing never holds the end of the run: the image ends there, as
// at the end of the file, and cutByTheRunsEnd() tells.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class FlashImageInput {
public:
    // Takes `fd`, which it closes.
    explicit FlashImageInput(int fd);
    ~FlashImageInput();
    FlashImageInput(const FlashImageInput&) = delete;
    FlashImageInput& operator=(const FlashImageInput&) = delete;

    // Up to `length` bytes: fewer only at the end of the image or where it
    // broke. failure() then says why in the image's terms: the system's
    // reason for a read it refused, "the gzip stream is cut short" (also in
    // its trailer), the CRC or the size in the trailer that does not match
    // the data, "the gzip stream is corrupt: <zlib's reason>".
    size_t read(uint8_t* buffer, size_t length);
    const std::string& failure() const { return failure_; }
    bool cutByTheRunsEnd() const { return cut_; }

private:
    struct Stream;
    // Reads more input after what is held; false at the end of the file,
    // at the end of the run or on failure.
    bool fill();
    // Gives out what is held, then reads on into `buffer`.
    size_t copy(uint8_t* buffer, size_t length);
    size_t inflateInto(uint8_t* buffer, size_t length);
    void failed(const std::string& reason);

    int fd_;
    std::unique_ptr<Stream> stream_;
    enum class Step { look, gzip, copy, end } step_ = Step::look;
    // No gzip member was read yet: what is no member is the plain image.
    bool plain_ = true;
    bool atEnd_ = false;
    bool cut_ = false;
    std::string failure_;
};
