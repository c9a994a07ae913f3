/*
 * Exchanges raw ethernet frames with an existing TAP device. open attaches to the device and
 * creates an event descriptor; the worker then polls both, so that wake can end a wait for frames
 * at once. Frames read go through pushToTarget, while send writes straight to the device from the
 * caller's thread.
 */
#include "components/network/hostbridge/vep_tun.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>

#include "components/network/hostbridge/host_bridge_component.h"

VEPTun::VEPTun(ke::SimulationContext* context, HostBridgeComponent* owner, const std::string& interfaceName,
               VirtualEthernet* port, int32_t offload)
    : VEPBackend(context, owner, port, offload), interfaceName_(interfaceName)
{
}

VEPTun::~VEPTun()
{
    // The worker must end before its descriptors are closed, and while wake still resolves to this
    // class; the base class's empty wake could not end an endless poll.
    stop();
    closeAll();
}

void VEPTun::closeAll()
{
    if (device_ >= 0)
        ::close(device_);
    if (wakeEvent_ >= 0)
        ::close(wakeEvent_);
    device_ = -1;
    wakeEvent_ = -1;
}

bool VEPTun::validInterfaceName(const std::string& name)
{
    // IFNAMSIZ counts the terminating zero, so 15 characters are the most that fit.
    if (name.empty() || name.size() >= IFNAMSIZ || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (c == '/' || c == ':' || c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
            c == '\f')
            return false;
    }
    return true;
}

bool VEPTun::isTapDevice(const std::string& name, const std::string& sysRoot)
{
    if (!validInterfaceName(name))
        return false;
    std::ifstream flags(sysRoot + "/" + name + "/tun_flags");
    std::string text;
    if (!(flags >> text))
        return false;
    char* end = nullptr;
    // Base 0 accepts the "0x" prefix. A text of "0x1002" has the IFF_TAP bit (2) set and passes;
    // "0x1001" is a TUN device and does not.
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    return end != text.c_str() && (value & IFF_TAP) != 0;
}

bool VEPTun::open(const ke::Params&)
{
    // TUNSETIFF can create a device when the name is unknown, so the name is checked first. This
    // also bounds the length for the copy into ifr_name below.
    if (!isTapDevice(interfaceName_))
        return false;
    closeAll();
    const std::string path = "/dev/net/tun:" + interfaceName_;
    int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ifreq request;
        std::memset(&request, 0, sizeof request);
        // IFF_NO_PI leaves out the packet information header, so each read and write is exactly
        // one ethernet frame.
        request.ifr_flags = IFF_TAP | IFF_NO_PI;
        std::memcpy(request.ifr_name, interfaceName_.data(), interfaceName_.size());
        if (::ioctl(fd, TUNSETIFF, &request) != 0) {
            // Saved before close, which may change errno.
            failure = errno;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (owner != nullptr)
            messagePrefix(owner->error) << "Failed to open TAP at " << path << ", Error=" << failure << std::endl;
        return false;
    }
    const int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (event < 0) {
        failure = errno;
        ::close(fd);
        if (owner != nullptr)
            messagePrefix(owner->error) << "Failed to open TAP at " << path << ", Error=" << failure << std::endl;
        return false;
    }
    device_ = fd;
    wakeEvent_ = event;
    readBuffer_.assign(readSize, 0);
    // The offload value given to the constructor does not survive a successful open.
    offload = 0;
    return true;
}

bool VEPTun::send(const uint8_t* data, int32_t length, int32_t* written)
{
    if (device_ < 0 || length < 0)
        return false;
    ssize_t n;
    do
        n = ::write(device_, data, static_cast<size_t>(length));
    while (n < 0 && errno == EINTR);
    if (written != nullptr)
        *written = n < 0 ? 0 : static_cast<int32_t>(n);
    // A failed write gives -1, which never equals the length, since negative lengths were refused
    // above.
    return n == length;
}

void VEPTun::wake()
{
    if (wakeEvent_ >= 0) {
        const uint64_t one = 1;
        ssize_t ignored = ::write(wakeEvent_, &one, sizeof one);
        (void)ignored;
    }
}

void VEPTun::workerStep()
{
    if (device_ < 0 || wakeEvent_ < 0) {
        // Started without a device: nothing to wait on but time.
        ::poll(nullptr, 0, 10);
        return;
    }
    pollfd fds[2] = {{device_, POLLIN, 0}, {wakeEvent_, POLLIN, 0}};
    // No timeout is needed because stop calls wake. An interrupted poll just returns, and the
    // worker loop checks the stop flag before the next step.
    if (::poll(fds, 2, -1) < 0)
        return;
    // Reading resets the event's counter; left set, it would make each later poll return at once.
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        ssize_t ignored = ::read(wakeEvent_, &count, sizeof count);
        (void)ignored;
    }
    if (fds[0].revents & POLLIN) {
        // One frame per step is enough, as poll reports the device again while more wait. The
        // buffer's 65568 bytes stay below FrameRing::maxFrame, so a frame is dropped only when the
        // ring cannot take it.
        const ssize_t n = ::read(device_, readBuffer_.data(), readBuffer_.size());
        if (n > 0)
            pushToTarget(readBuffer_.data(), static_cast<uint32_t>(n));
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        // The device is gone: wait for wake alone instead of spinning.
        pollfd wakeOnly = {wakeEvent_, POLLIN, 0};
        // The read above may already have consumed the wake, so the flag is checked first;
        // otherwise stopping could take the full 100 ms.
        if (!stopRequested())
            ::poll(&wakeOnly, 1, 100);
    }
}

bool VEPTun::setOffload(int32_t value)
{
    offload = value;
    if (owner != nullptr)
        messagePrefix(owner->info) << "Reconfigure TAP '" << interfaceName_ << "'" << std::endl;
    // Since 0 is kept, the bridge sees any nonzero request as a change and reports it again.
    offload = 0;
    return true;
}
