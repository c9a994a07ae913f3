#include "host/mapped_file_layer.h"

#include "host/file_room.h"
#include "host/named_file_open.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

uint64_t MappedFileLayer::granularity() { return static_cast<uint64_t>(sysconf(_SC_PAGESIZE)); }

namespace {

int typeErrorOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return 0;
    return S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
}

} // namespace

int MappedFileLayer::fileStatus(const char* path, int* typeError, std::string& reason)
{
    // The walk's own status of what the name leads to: a refusal is told as
    // the open would tell it, never taken for the type of what a refused
    // link names.
    reason.clear();
    zv::NamedFileTarget target;
    if (!zv::findNamedFileTarget(path, target, reason)) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return -1;
        *typeError = error;
        return 0;
    }
    if (!target.exists)
        return -1;
    reason.clear();
    *typeError = typeErrorOf(target.status);
    return 0;
}

int MappedFileLayer::openFile(const char* path, bool writable, uint64_t* size, std::string& reason)
{
    // Without waiting: opening a FIFO for reading would wait for a writer.
    reason.clear();
    const int file = zv::openNamedFile(path, (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK, reason);
    if (file < 0)
        return -1;
    struct stat status;
    int error = 0;
    if (::fstat(file, &status) != 0)
        error = errno;
    else
        error = typeErrorOf(status);
    if (error == 0) {
        // The size of the file that is open, whatever the path names now.
        *size = static_cast<uint64_t>(status.st_size);
        return file;
    }
    ::close(file);
    reason.clear();
    errno = error;
    return -1;
}

int MappedFileLayer::createMapping(int file, uint64_t size)
{
    // The views are made from a descriptor of their own, which the mapping
    // stands for; a mapping of nothing fails as mmap would.
    if (size == 0) {
        errno = EINVAL;
        return -1;
    }
    return ::fcntl(file, F_DUPFD_CLOEXEC, 0);
}

void* MappedFileLayer::mapView(int mapping, bool writable, uint64_t offset, uint64_t length)
{
    void* view = ::mmap(nullptr, static_cast<size_t>(length), writable ? PROT_READ | PROT_WRITE : PROT_READ,
                        MAP_SHARED, mapping, static_cast<off_t>(offset));
    return view == MAP_FAILED ? nullptr : view;
}

int MappedFileLayer::unmapView(void* address, uint64_t length) { return ::munmap(address, static_cast<size_t>(length)); }

int MappedFileLayer::closeDescriptor(int descriptor) { return ::close(descriptor); }

int MappedFileLayer::reserveRoom(int file, uint64_t offset, uint64_t length)
{
    const int error = zv::reserveFileRoom(file, offset, length);
    if (error == 0)
        return 0;
    errno = error;
    return -1;
}

bool MappedFileLayer::holesTakeRoomOnRead(int file)
{
    struct statfs status;
    return ::fstatfs(file, &status) == 0 && status.f_type == TMPFS_MAGIC;
}

bool MappedFileLayer::holdsData(int file, uint64_t offset, uint64_t length)
{
    const off_t data = ::lseek(file, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0)
        return errno != ENXIO; // ENXIO: no data from the offset to the end
    return static_cast<uint64_t>(data) < offset + length;
}

int MappedFileLayer::lastError() { return errno; }

MappedFileLayer& MappedFileLayer::system()
{
    static MappedFileLayer layer;
    return layer;
}
