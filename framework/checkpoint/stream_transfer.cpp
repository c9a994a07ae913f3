#include "framework/checkpoint/stream_transfer.h"

#include "framework/checkpoint/stream_provider.h"

#include <string>

namespace cp {

namespace {

const uint32_t kMaxPerCall = 2147483647u;
const uint32_t kReadChunk = 1024;

uint32_t chunkOf(uint64_t remaining)
{
    return remaining > kMaxPerCall ? kMaxPerCall : static_cast<uint32_t>(remaining);
}

// Writes everything or fails; an answer of 0, a negative one or one above
// the request ends the loop as a failure.
bool writeAll(StreamProvider* streams, int32_t handle, const char* data, uint64_t size)
{
    while (size > 0) {
        uint32_t chunk = chunkOf(size);
        int32_t written = streams->write(handle, data, chunk);
        if (written <= 0 || static_cast<uint32_t>(written) > chunk)
            return false;
        data += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}

} // namespace

bool readFully(StreamProvider* streams, int32_t handle, void* buffer, uint32_t count)
{
    if (count == 0)
        return true;
    if (!streams)
        return false;
    char* data = static_cast<char*>(buffer);
    uint32_t remaining = count;
    while (remaining > 0) {
        uint32_t chunk = chunkOf(remaining);
        int32_t got = streams->read(handle, data, chunk);
        // 0 is the end of the stream: the count cannot be satisfied.
        if (got <= 0 || static_cast<uint32_t>(got) > chunk)
            return false;
        data += got;
        remaining -= static_cast<uint32_t>(got);
    }
    return true;
}

bool writeFully(StreamProvider* streams, int32_t handle, const void* buffer, uint32_t count)
{
    if (count == 0)
        return true;
    if (!streams)
        return false;
    return writeAll(streams, handle, static_cast<const char*>(buffer), count);
}

bool readStreamToString(StreamProvider* streams, const char* name, std::stringstream& text)
{
    if (!streams)
        return false;
    int32_t handle = streams->open(name, 0);
    if (handle == -1)
        return false;
    std::string content;
    char chunk[kReadChunk];
    bool ok = true;
    for (;;) {
        int32_t got = streams->read(handle, chunk, kReadChunk);
        if (got == 0)
            break;
        if (got < 0 || static_cast<uint32_t>(got) > kReadChunk) {
            ok = false;
            break;
        }
        content.append(chunk, static_cast<size_t>(got));
    }
    streams->close(handle);
    if (!ok)
        return false;
    text.str(content);
    text.clear();
    return true;
}

bool writeStreamFromBuffer(StreamProvider* streams, const char* name, const std::ostringstream& text)
{
    if (!streams)
        return false;
    int32_t handle = streams->open(name, 1);
    if (handle == -1)
        return false;
    std::string content = text.str();
    bool ok = writeAll(streams, handle, content.data(), content.size());
    streams->close(handle);
    return ok;
}

} // namespace cp
