#include "nerio/addons/image_file.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace nerio {
namespace r0main {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

NerioErrorCode readImageFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return E_error_opening_file;
    // A directory opens too, and its size reads as huge.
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
