#pragma once
// A file system of a few bytes for a test's full-disk cases: a tmpfs of
// `bytes` mounted on a new folder `path`, unmounted and removed with the
// object. Mounting needs the privilege to (root in a sandbox, as the CI
// runs); where it is refused, unavailable() says why, for the case to skip.

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hosttest {

class SmallFileSystem {
public:
    SmallFileSystem(const std::string& path, size_t bytes) : path_(path)
    {
        if (::mkdir(path.c_str(), 0755) != 0) {
            unavailable_ = "cannot make " + path + ": " + std::strerror(errno);
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            unavailable_ = "cannot mount a tmpfs on " + path + ": " + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        ::rmdir(path_.c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty once mounted.
    const std::string& unavailable() const { return unavailable_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string unavailable_;
    bool mounted_ = false;
};

} // namespace hosttest
