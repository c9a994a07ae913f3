#pragma once
// Flash image files for tests: a folder of their own (removed with everything
// in it, open to other users' saves) holding plain and gzip images, read back
// raw or uncompressed, and the bytes a FIFO's reader receives. A case may
// lend the folder, or folders in it, to another user: what is written and
// read there goes through the folder's descriptor (tests/host/lent_folder.h).

#include "tests/host/lent_folder.h"
#include "tests/host/scratch_path.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace flashimages {

typedef std::vector<uint8_t> Bytes;

inline Bytes pattern(size_t size, uint8_t seed = 1)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + seed + (i >> 10));
    return bytes;
}

// A folder of its own, removed with everything in it, where a save run as
// another user reaches it. Names may hold slashes; none is followed where
// it is a link, and what is read is a regular file, at most a checked
// read's limit (a file another user swapped for a link or a FIFO fails the
// case).
class Folder {
public:
    // `otherUsersReach` false: a folder no other user may enter, for a case
    // that makes a folder anyone may write in it and gives things there to
    // another user (as root), but runs nothing that needs a way to it as
    // that user: no process of any other user can then write where root
    // works, nor change what the case counts and reads there.
    explicit Folder(bool otherUsersReach = true) : folder_("flashloader", otherUsersReach) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string operator/(const std::string& name) const { return folder_ / name; }

    std::string plain(const std::string& name, const Bytes& bytes) const
    {
        if (!entries_.write(name, std::string(bytes.begin(), bytes.end())))
            ADD_FAILURE() << "cannot write " << name << ": " << std::strerror(errno);
        return *this / name;
    }
    std::string gzip(const std::string& name, const Bytes& bytes) const
    {
        const int fd = entries_.openForWriting(name);
        gzFile file = fd >= 0 ? gzdopen(fd, "wb") : nullptr;
        if (file == nullptr) {
            ADD_FAILURE() << "cannot write " << name << ": " << std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return *this / name;
        }
        if (!bytes.empty())
            gzwrite(file, bytes.data(), unsigned(bytes.size()));
        gzclose(file);
        return *this / name;
    }
    // The file's bytes; none where it is missing. Of `owner`'s file only,
    // unless hosttest::kAnyOwner.
    Bytes raw(const std::string& name, uid_t owner = hosttest::kAnyOwner) const
    {
        const hosttest::CheckedRead file = entries_.read(name, owner);
        if (file.refused)
            ADD_FAILURE() << file.failure;
        return Bytes(file.bytes.begin(), file.bytes.end());
    }
    // The uncompressed bytes of a gzip file (a plain one reads unchanged),
    // at most a checked read's limit of them.
    Bytes gunzip(const std::string& name, uid_t owner = hosttest::kAnyOwner) const
    {
        Bytes bytes;
        std::string failure;
        bool refused = false;
        const int fd = entries_.openForReading(name, owner, failure, &refused);
        if (refused)
            ADD_FAILURE() << failure;
        gzFile file = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
        if (file == nullptr && fd >= 0)
            ::close(fd);
        uint8_t buffer[65536];
        for (int n; file != nullptr && (n = gzread(file, buffer, sizeof buffer)) > 0;) {
            if (bytes.size() + size_t(n) > hosttest::kCheckedReadLimit) {
                ADD_FAILURE() << name << ": more than " << hosttest::kCheckedReadLimit << " bytes uncompressed";
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        if (file != nullptr)
            gzclose(file);
        return bytes;
    }
    const std::string& path() const { return folder_.path(); }
    // Gives the folder itself to `uid` and `gid`.
    bool lend(uid_t uid, gid_t gid) const { return entries_.lend(uid, gid); }
    // What else the case does in the folder, through its descriptor.
    const hosttest::LentFolder& entries() const { return entries_; }

private:
    hosttest::ScratchFolder folder_;
    hosttest::LentFolder entries_{folder_.fd(), folder_.path()};
};

// The first gzip member of `text` from `at`: its uncompressed bytes, and
// in `end` where it ends. Empty when there is none, or it is cut short.
inline std::string gunzipMember(const std::string& text, size_t at, size_t& end)
{
    std::string out;
    z_stream z {};
    if (at > text.size() || inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
    z.avail_in = uInt(text.size() - at);
    std::vector<char> buffer(1 << 20);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    end = text.size() - z.avail_in;
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

// Bytes that do not compress, as compressed or encrypted firmware: the
// same for the same (non-zero) seed.
inline Bytes randomBytes(size_t size, uint64_t seed = 0x2545f4914f6cdd1dull)
{
    Bytes made(size);
    uint64_t state = seed;
    for (size_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&made[i], &state, std::min<size_t>(8, size - i));
    }
    return made;
}

// What a flash holds at `offset` where nothing was loaded or written: its
// fill words, 0xe7ff0010 and 0xe800e800 alternating, little-endian.
inline uint8_t fillByte(size_t offset)
{
    static const uint8_t fill[8] = {0x10, 0x00, 0xff, 0xe7, 0x00, 0xe8, 0x00, 0xe8};
    return fill[offset % 8];
}

// The `size` bytes at `image` are what a whole save of a `flashSize` flash
// writes when `loaded` filled its start: `loaded`, then the fill words.
inline bool isSavedImage(const void* image, size_t size, const Bytes& loaded, size_t flashSize)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(image);
    if (size != flashSize || loaded.size() > size || !std::equal(loaded.begin(), loaded.end(), bytes))
        return false;
    for (size_t i = loaded.size(); i < size; ++i)
        if (bytes[i] != fillByte(i))
            return false;
    return true;
}

// The file holds one gzip member and nothing after it, the whole save of
// a `flashSize` flash whose start `loaded` filled (isSavedImage).
// Its last name is not followed, nor a FIFO there waited on.
inline bool holdsWholeSavedImage(const std::string& file, const Bytes& loaded, size_t flashSize)
{
    const hosttest::CheckedRead read = hosttest::readChecked(file);
    if (read.refused)
        ADD_FAILURE() << read.failure;
    const std::string& all = read.bytes;
    size_t end = 0;
    const std::string image = gunzipMember(all, 0, end);
    return end == all.size() && isSavedImage(image.data(), image.size(), loaded, flashSize);
}

// The files directly in a folder (its last name not followed).
inline size_t countFiles(const std::string& path)
{
    size_t n = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
        while (const struct dirent* entry = ::readdir(dir))
            n += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(dir);
    } else if (fd >= 0) {
        ::close(fd);
    }
    return n;
}

// The reading end of a FIFO, open from construction on: a save opens a
// FIFO without waiting and refuses one that nobody reads. Only a FIFO is
// read: not what a link another user put at its name holds.
class FifoReader {
public:
    // Close-on-exec: a program the test starts must not read its own FIFO.
    explicit FifoReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC))
    {
        struct stat info {};
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISFIFO(info.st_mode))) {
            ADD_FAILURE() << path << " is no FIFO";
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FifoReader()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // The reading end itself (-1 where it is no FIFO's).
    int fd() const { return fd_; }

    // The bytes received until the writer closes the FIFO, or until
    // `seconds` pass without that.
    Bytes readAll(int seconds)
    {
        Bytes bytes;
        for (int waited = 0; fd_ >= 0 && waited < seconds * 10;) {
            struct pollfd one = {fd_, POLLIN, 0};
            if (::poll(&one, 1, 100) == 0) {
                ++waited;
                continue;
            }
            uint8_t buffer[65536];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                bytes.insert(bytes.end(), buffer, buffer + n);
            else if (n == 0 && !bytes.empty())
                break; // the writer is done
            else {
                ::usleep(100000); // no writer yet
                ++waited;
            }
        }
        return bytes;
    }

private:
    int fd_;
};

} // namespace flashimages
