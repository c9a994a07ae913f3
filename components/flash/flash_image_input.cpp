/*
 * Delivers image bytes through a small state machine driven by read. The look step examines the
 * next two bytes and chooses gzip, copy or end; gzip inflates one member and goes back to look,
 * while copy passes bytes through unchanged. All steps share one input buffer, whose unused part
 * is marked by z.next_in and z.avail_in, so bytes read ahead for the look or past a member's end
 * are not lost. Only the first failure text is kept.
 */
#include "components/flash/flash_image_input.h"

#include "host/named_file_open.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

struct FlashImageInput::Stream {
    // Zeroed because inflateInit2 reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream z{};
    // Set once inflateInit2 has succeeded: from then on later members reset the state instead of
    // creating it, and the destructor must free it.
    bool inflating = false;
    // What was read and not yet used: z.next_in, z.avail_in within it.
    std::vector<Bytef> in = std::vector<Bytef>(64 * 1024);
};

FlashImageInput::FlashImageInput(int fd) : fd_(fd), stream_(new Stream)
{
    stream_->z.next_in = stream_->in.data();
    stream_->z.avail_in = 0;
}

FlashImageInput::~FlashImageInput()
{
    if (stream_->inflating)
        inflateEnd(&stream_->z);
    ::close(fd_);
}

void FlashImageInput::failed(const std::string& reason)
{
    if (failure_.empty())
        failure_ = reason;
    step_ = Step::end;
}

bool FlashImageInput::fill()
{
    if (atEnd_ || !failure_.empty())
        return false;
    z_stream& z = stream_->z;
    std::vector<Bytef>& in = stream_->in;
    // Unused bytes move to the front to make room behind them; memmove, since the ranges may
    // overlap. Callers hold at most one byte here, so at least 65535 bytes are asked for, never 0,
    // whose result would look like the end of the file.
    if (z.next_in != in.data() && z.avail_in != 0)
        std::memmove(in.data(), z.next_in, z.avail_in);
    z.next_in = in.data();
    const ssize_t got = zv::readNamedFile(fd_, in.data() + z.avail_in, in.size() - z.avail_in);
    if (got > 0) {
        z.avail_in += uInt(got);
        return true;
    }
    if (got < 0 && errno != ECANCELED) {
        failed(zv::readFailureText(errno));
        return false;
    }
    // Both a result of 0 (end of file) and ECANCELED (end of the run) come here; only the second
    // sets cut_.
    atEnd_ = true;
    cut_ = got < 0;
    return false;
}

size_t FlashImageInput::copy(uint8_t* buffer, size_t length)
{
    z_stream& z = stream_->z;
    // Bytes held from the look step go out first, then the loop reads straight into the caller's
    // buffer. With 10 bytes held and 100 wanted, 90 are left for the loop.
    size_t total = std::min<size_t>(length, z.avail_in);
    std::memcpy(buffer, z.next_in, total);
    z.next_in += total;
    z.avail_in -= uInt(total);
    while (total < length && !atEnd_) {
        const ssize_t got = zv::readNamedFile(fd_, buffer + total, length - total);
        if (got > 0) {
            total += size_t(got);
        } else if (got < 0 && errno != ECANCELED) {
            failed(zv::readFailureText(errno));
            break;
        } else {
            atEnd_ = true;
            cut_ = got < 0;
        }
    }
    if (total < length)
        step_ = Step::end;
    return total;
}

size_t FlashImageInput::inflateInto(uint8_t* buffer, size_t length)
{
    z_stream& z = stream_->z;
    z.next_out = buffer;
    // avail_out is narrower than size_t, so a huge request is capped; the step stays gzip and read
    // calls again for the rest.
    z.avail_out = uInt(std::min<size_t>(length, UINT32_MAX));
    while (z.avail_out != 0) {
        if (z.avail_in == 0 && !fill()) {
            // The run's end is no fault of the image: it ends there.
            if (failure_.empty() && !cut_)
                failed("the gzip stream is cut short");
            step_ = Step::end;
            break;
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            step_ = Step::look; // another member may follow
            break;
        }
        if (result == Z_MEM_ERROR) {
            failed("out of memory");
            break;
        }
        if (result == Z_DATA_ERROR) {
            const std::string zlib = z.msg != nullptr ? z.msg : "compressed data error";
            // zlib reports trailer mismatches and damaged data with the same code, so only its
            // message text tells them apart; any other wording falls into the general case.
            if (zlib == "incorrect data check")
                failed("the CRC in the gzip trailer does not match the data");
            else if (zlib == "incorrect length check")
                failed("the size in the gzip trailer does not match the data");
            else
                failed("the gzip stream is corrupt: " + zlib);
            break;
        }
        // Z_BUF_ERROR is not fatal in zlib: it only means that no progress was possible with the
        // present buffers.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            failed("internal error: inflate stream corrupt");
            break;
        }
    }
    // Bytes inflated before a failure still count and reach the caller.
    return size_t(z.next_out - buffer);
}

size_t FlashImageInput::read(uint8_t* buffer, size_t length)
{
    z_stream& z = stream_->z;
    size_t total = 0;
    while (total < length && step_ != Step::end) {
        if (step_ == Step::look) {
            // Two bytes tell a gzip member: a writer writes a header at once.
            while (z.avail_in < 2 && fill()) {
            }
            if (z.avail_in == 0) {
                step_ = Step::end;
            } else if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
                // 15 + 16 selects the largest window and gzip wrapping, so zlib checks header and
                // trailer itself. inflateReset leaves next_in and avail_in alone, so a following
                // member starts exactly at the bytes just examined.
                const int started = stream_->inflating ? inflateReset(&z) : inflateInit2(&z, 15 + 16);
                if (started != Z_OK) {
                    failed(started == Z_MEM_ERROR ? "out of memory" : "internal error: inflate stream corrupt");
                    break;
                }
                stream_->inflating = true;
                plain_ = false;
                step_ = Step::gzip;
            } else {
                // No member starts here. If none came before, the whole file is the image, even
                // one of a single byte; after a member these are trailing bytes, and reading ends.
                step_ = plain_ ? Step::copy : Step::end;
            }
        } else if (step_ == Step::gzip) {
            total += inflateInto(buffer + total, length - total);
        } else {
            total += copy(buffer + total, length - total);
        }
    }
    return total;
}
