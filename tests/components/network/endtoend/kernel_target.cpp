#include "tests/components/network/endtoend/kernel_target.h"

#include "tests/components/network/endtoend/network_rig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace endtoend {

const uint32_t KernelTarget::serviceAddress = 0xC6120001u; // 198.18.0.1

namespace {

using Clock = std::chrono::steady_clock;

std::string because(const std::string& what) { return what + ": " + std::strerror(errno); }

// The calling thread in the network namespace `target` for this object's
// life, then back in the one it came from.
class InNamespace {
public:
    explicit InNamespace(int target)
    {
        back_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        entered_ = back_ >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    }
    ~InNamespace()
    {
        if (entered_ && ::setns(back_, CLONE_NEWNET) != 0)
            std::abort(); // going on in the wrong namespace would mix host and target
        if (back_ >= 0)
            ::close(back_);
    }
    bool entered() const { return entered_; }

private:
    int back_ = -1;
    bool entered_ = false;
};

sockaddr_in inet(uint32_t hostOrder)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(hostOrder);
    return a;
}

void setAddress(sockaddr& into, uint32_t hostOrder)
{
    const sockaddr_in a = inet(hostOrder);
    std::memcpy(&into, &a, sizeof a);
}

// An address and mask on `name`, which comes up; "" when done, else why not.
std::string configureInterface(int control, const char* name, uint32_t address, uint32_t mask)
{
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    setAddress(request.ifr_addr, address);
    if (::ioctl(control, SIOCSIFADDR, &request) != 0)
        return because(std::string("cannot give ") + name + " its address");
    setAddress(request.ifr_netmask, mask);
    if (::ioctl(control, SIOCSIFNETMASK, &request) != 0)
        return because(std::string("cannot give ") + name + " its netmask");
    if (::ioctl(control, SIOCGIFFLAGS, &request) != 0)
        return because(std::string("cannot read the flags of ") + name);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control, SIOCSIFFLAGS, &request) != 0)
        return because(std::string("cannot bring ") + name + " up");
    return "";
}

bool isIpv4Fragment(const uint8_t* frame, size_t length)
{
    return length >= 34 && frame[12] == 0x08 && frame[13] == 0x00 && ((frame[20] << 8 | frame[21]) & 0x3FFF) != 0;
}

} // namespace

KernelTarget::KernelTarget()
{
    // The services' address, on the host side's loopback.
    {
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        failure_ = configureInterface(control, "lo:1", serviceAddress, 0xFFFFFFFFu);
        ::close(control);
        if (!failure_.empty())
            return;
    }
    const int hostNamespace = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (hostNamespace < 0) {
        failure_ = because("cannot open this thread's network namespace");
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        skipReason_ = because("cannot make the target's network namespace");
        ::close(hostNamespace);
        return;
    }
    targetNamespace_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (targetNamespace_ < 0)
        failure_ = because("cannot open the target's network namespace");
    // A TAP device opened in a namespace belongs to it.
    if (failure_.empty()) {
        tap_ = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (tap_ < 0 && (errno == ENOENT || errno == EACCES || errno == EPERM || errno == ENODEV || errno == ENXIO))
            skipReason_ = because("cannot open /dev/net/tun");
        else if (tap_ < 0)
            failure_ = because("cannot open /dev/net/tun");
    }
    if (tap_ >= 0) {
        device_ = "vkt" + std::to_string(::getpid());
        ifreq request{};
        std::strncpy(request.ifr_name, device_.c_str(), IFNAMSIZ - 1);
        request.ifr_flags = IFF_TAP | IFF_NO_PI;
        if (::ioctl(tap_, TUNSETIFF, &request) != 0) {
            if (errno == EPERM)
                skipReason_ = because("cannot make a TAP device");
            else
                failure_ = because("cannot make the TAP device " + device_);
        }
        // Only IPv4 on the link: no router solicitations among the frames.
        std::ofstream("/proc/sys/net/ipv6/conf/" + device_ + "/disable_ipv6") << "1\n";
    }
    if (::setns(hostNamespace, CLONE_NEWNET) != 0)
        std::abort(); // the rig must not be built in the target's namespace
    ::close(hostNamespace);
}

KernelTarget::~KernelTarget()
{
    if (tap_ >= 0)
        ::close(tap_);
    if (targetNamespace_ >= 0)
        ::close(targetNamespace_);
}

bool KernelTarget::attach(NetworkRig& rig, int prefix)
{
    rig_ = &rig;
    if (!failure_.empty() || !skipReason_.empty() || tap_ < 0)
        return false;
    InNamespace in(targetNamespace_);
    if (!in.entered()) {
        failure_ = because("cannot enter the target's network namespace");
        return false;
    }
    return configureInTarget(rig, prefix);
}

bool KernelTarget::configureInTarget(NetworkRig& rig, int prefix)
{
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, device_.c_str(), IFNAMSIZ - 1);
    request.ifr_hwaddr.sa_family = ARPHRD_ETHER;
    std::memcpy(request.ifr_hwaddr.sa_data, rig.mac().data(), 6);
    if (::ioctl(control, SIOCSIFHWADDR, &request) != 0)
        failure_ = because("cannot give " + device_ + " the controller's MAC address");
    if (failure_.empty())
        failure_ = configureInterface(control, device_.c_str(), rig.address(),
                                      prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix));
    if (failure_.empty()) {
        // No default route: the service address alone, through the gateway.
        rtentry route{};
        setAddress(route.rt_dst, serviceAddress);
        setAddress(route.rt_genmask, 0xFFFFFFFFu);
        setAddress(route.rt_gateway, rig.gateway());
        route.rt_flags = RTF_UP | RTF_GATEWAY | RTF_HOST;
        std::vector<char> name(device_.begin(), device_.end());
        name.push_back('\0');
        route.rt_dev = name.data();
        if (::ioctl(control, SIOCADDRT, &route) != 0)
            failure_ = because("cannot route the service address through the gateway");
    }
    ::close(control);
    return failure_.empty();
}

int KernelTarget::socket(int type) const
{
    InNamespace in(targetNamespace_);
    return in.entered() ? ::socket(AF_INET, type | SOCK_CLOEXEC, 0) : -1;
}

bool KernelTarget::pump()
{
    if (rig_ == nullptr || tap_ < 0)
        return false;
    bool moved = false;
    std::vector<uint8_t>& buffer = readBuffer_;
    buffer.resize(65536);
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::read(tap_, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        moved = true;
        ++counters_.toNetwork;
        if (isIpv4Fragment(buffer.data(), static_cast<size_t>(n)))
            ++counters_.fragmentsToNetwork;
        if (!rig_->send(Bytes(buffer.begin(), buffer.begin() + n)))
            ++counters_.refused;
    }
    rig_->step();
    while (!rig_->inbox.empty()) {
        const Bytes& frame = rig_->inbox.front();
        moved = true;
        ++counters_.toTarget;
        if (isIpv4Fragment(frame.data(), frame.size()))
            ++counters_.fragmentsToTarget;
        else
            noteSegmentToTarget(frame.data(), frame.size());
        ssize_t written = ::write(tap_, frame.data(), frame.size());
        (void)written; // a frame the kernel drops is lost on a real link too
        rig_->inbox.pop_front();
    }
    return moved;
}

void KernelTarget::noteSegmentToTarget(const uint8_t* f, size_t length)
{
    if (length < 34 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 6)
        return;
    const size_t ip = 14, ipLength = (f[ip] & 0x0Fu) * 4u;
    const size_t tcp = ip + ipLength;
    const size_t total = static_cast<size_t>(f[ip + 2] << 8 | f[ip + 3]);
    if (tcp + 20 > length || total < ipLength + 20 || ip + total > length)
        return;
    const auto word = [&](size_t at) {
        return static_cast<uint32_t>(f[at] << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3]);
    };
    const size_t headerLength = (f[tcp + 12] >> 4) * 4u;
    const uint32_t data = static_cast<uint32_t>(total - ipLength - std::min(headerLength, total - ipLength));
    // Only the retransmission timer sends data again; an empty segment
    // repeats its SYN or FIN until acknowledged, and a zero-window probe
    // (1 byte) comes every 100 ms.
    if (data <= 1)
        return;
    const uint32_t synOrFin = f[tcp + 13] & 0x03u;
    const auto key = std::make_tuple(word(ip + 12), word(tcp), word(tcp + 4), data << 8 | synOrFin);
    const Clock::time_point now = Clock::now();
    auto seen = segments_.find(key);
    if (seen == segments_.end()) {
        segments_.emplace(key, now);
        return;
    }
    ++counters_.resent;
    if (now - seen->second < earlyResend) {
        if (++counters_.resentEarly == 1) {
            char text[160];
            std::snprintf(text, sizeof text, "sequence %u, %u bytes, flags 0x%02x, port %u to %u, again after %.1f ms",
                          std::get<2>(key), data, f[tcp + 13], f[tcp] << 8 | f[tcp + 1],
                          f[tcp + 2] << 8 | f[tcp + 3],
                          std::chrono::duration<double, std::milli>(now - seen->second).count());
            firstEarlyResend_ = text;
        }
    }
    seen->second = now;
}

bool KernelTarget::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const Clock::time_point end = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        if (!pump())
            std::this_thread::yield();
    }
    return true;
}

} // namespace endtoend
