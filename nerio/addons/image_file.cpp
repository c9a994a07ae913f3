#include "nerio/addons/image_file.h"

#include "host/named_file_open.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nerio {
namespace r0main {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

NerioErrorCode readImageFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Only a regular file is read, so the open need not wait for a FIFO's
    // writer; a folder is no regular file either.
    std::string reason;
    const int fd = zv::openNamedFile(path, O_RDONLY | O_NONBLOCK, reason);
    if (fd < 0)
        return errno == EISDIR ? E_io_error : E_error_opening_file;
    std::unique_ptr<FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        return E_error_opening_file;
    }
    struct stat status;
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return E_io_error;
    if (fseeko(file.get(), 0, SEEK_END) != 0)
        return E_io_error;
    const off_t size = ftello(file.get());
    if (size < 0 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return E_io_error;
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return E_io_error;
    return E_ok;
}

} // namespace r0main
} // namespace nerio
