#pragma once
// A real loop device over a file, as a user names a loop device or a
// partition for a flash loader's image, for the program tests.

#include "tests/components/flash/image_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace programtest {

// A loop device over `backing` that the kernel detaches once its last
// descriptor closes (LO_FLAGS_AUTOCLEAR). The object holds one for its
// life: the device goes with it, and with a test process killed in the
// case too, once the program the case started has closed the device. Only
// root sets one up; where none can be, unavailable() says why, for the case
// to skip.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& backing)
    {
        if (::geteuid() != 0) {
            unavailable_ = "only root sets up a loop device";
            return;
        }
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0) {
            unavailable_ = std::string("no loop devices here: /dev/loop-control: ") + std::strerror(errno);
            return;
        }
        const int file = ::open(backing.c_str(), O_RDWR | O_CLOEXEC);
        if (file < 0)
            unavailable_ = "cannot open " + backing + ": " + std::strerror(errno);
        // Another process may take the free device first: the next one then.
        for (int tries = 0; file >= 0 && fd_ < 0 && unavailable_.empty() && tries < 20; ++tries)
            attach(control, file);
        if (fd_ < 0 && unavailable_.empty())
            unavailable_ = "other processes took every free loop device first";
        if (file >= 0)
            ::close(file);
        ::close(control);
    }
    ~LoopDevice()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    const std::string& unavailable() const { return unavailable_; }
    const std::string& path() const { return device_; }

    // Every byte the device holds, read through the device itself.
    flashimages::Bytes bytes() const
    {
        flashimages::Bytes all;
        const int fd = ::open(device_.c_str(), O_RDONLY | O_CLOEXEC);
        uint8_t buffer[65536];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            all.insert(all.end(), buffer, buffer + n);
        if (fd >= 0)
            ::close(fd);
        return all;
    }

private:
    void attach(int control, int file)
    {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            unavailable_ = std::string("no free loop device: ") + std::strerror(errno);
            return;
        }
        const std::string device = "/dev/loop" + std::to_string(number);
        const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            unavailable_ = "cannot open " + device + ": " + std::strerror(errno);
            return;
        }
        loop_config config{};
        config.fd = uint32_t(file);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
            fd_ = fd;
            device_ = device;
            return;
        }
        const int error = errno;
        ::close(fd);
        if (error != EBUSY)
            unavailable_ = "cannot set up " + device + ": " + std::strerror(error);
    }

    int fd_ = -1;
    std::string device_;
    std::string unavailable_;
};

} // namespace programtest
