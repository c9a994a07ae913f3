/*
 * Builds a second network namespace in which the kernel's own TCP/IP stack plays the target, and
 * joins it to the host side by a TAP device or a veth pair. With a TAP, `attach` gives the device
 * the rig's address and MAC, and `pump` then carries frames between the device and the rig. A veth
 * pair is configured during construction and needs no pumping. Problems are kept as text: in
 * `skipReason_` where the system lacks or forbids the facility, otherwise in `failure_`, and
 * `attach` goes no further if either is set.
 */
#include "tests/components/network/endtoend/kernel_target.h"

#include "tests/components/network/endtoend/network_rig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_link.h>
#include <linux/if_tun.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/veth.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace endtoend {

const uint32_t KernelTarget::serviceAddress = 0xC6120001u;    // 198.18.0.1
const uint32_t KernelTarget::vethTargetAddress = 0xAC14330Fu; // 172.20.51.15
const uint32_t KernelTarget::vethHostAddress = 0xAC143302u;   // 172.20.51.2

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to be called before anything else can change it.
std::string because(const std::string& what) { return what + ": " + std::strerror(errno); }

// The calling thread in the network namespace `target` for this object's
// life, then back in the one it came from.
class InNamespace {
public:
    explicit InNamespace(int target)
    {
        // thread-self and not self, which would name the main thread's namespace even when another
        // thread runs this.
        back_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        // Without a descriptor for the way back the thread does not enter at all.
        entered_ = back_ >= 0 && ::setns(target, CLONE_NEWNET) == 0;
    }
    ~InNamespace()
    {
        if (entered_ && ::setns(back_, CLONE_NEWNET) != 0)
            std::abort(); // going on in the wrong namespace would mix host and target
        if (back_ >= 0)
            ::close(back_);
    }
    // Must be asked after construction: when false, the thread is still where it was, and any
    // setup would hit the wrong namespace.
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

// Copies bytes because the ioctl structures hold a plain sockaddr; on Linux both types are 16
// bytes long.
void setAddress(sockaddr& into, uint32_t hostOrder)
{
    const sockaddr_in a = inet(hostOrder);
    std::memcpy(&into, &a, sizeof a);
}

// An address and mask on `name`, which comes up; "" when done, else why not.
std::string configureInterface(int control, const char* name, uint32_t address, uint32_t mask)
{
    ifreq request{};
    // The request starts zeroed and one byte is held back, so even a cut name is terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    setAddress(request.ifr_addr, address);
    // The kernel picks a mask by address class when the address is set, so the wanted mask has to
    // follow it. Address, mask and flags share a union in ifreq; each step therefore fills in its
    // own part again.
    if (::ioctl(control, SIOCSIFADDR, &request) != 0)
        return because(std::string("cannot give ") + name + " its address");
    setAddress(request.ifr_netmask, mask);
    if (::ioctl(control, SIOCSIFNETMASK, &request) != 0)
        return because(std::string("cannot give ") + name + " its netmask");
    // Reads the current flags first, so that adding IFF_UP does not switch off the others.
    if (::ioctl(control, SIOCGIFFLAGS, &request) != 0)
        return because(std::string("cannot read the flags of ") + name);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(control, SIOCSIFFLAGS, &request) != 0)
        return because(std::string("cannot bring ") + name + " up");
    return "";
}

// One rtnetlink request, attributes appended in order; nests close
// where they were opened.
class NetlinkRequest {
public:
    NetlinkRequest(uint16_t type, uint16_t flags)
    {
        nlmsghdr header{};
        header.nlmsg_type = type;
        // NLM_F_ACK makes the kernel answer on success too; without it `send` would wait for a
        // reply that need not come.
        header.nlmsg_flags = static_cast<uint16_t>(flags | NLM_F_REQUEST | NLM_F_ACK);
        header.nlmsg_seq = 1;
        append(&header, sizeof header);
        // The link header that must follow the message header in link requests. All zero, it names
        // no existing interface.
        const ifinfomsg link{};
        append(&link, sizeof link);
    }
    void append(const void* data, size_t length)
    {
        const uint8_t* from = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), from, from + length);
        // Pads with zeros to a multiple of 4, where netlink expects the next item: 5 bytes grow to
        // 8.
        bytes_.resize(NLMSG_ALIGN(bytes_.size()), 0);
    }
    void attribute(uint16_t type, const void* data, size_t length)
    {
        const size_t at = open(type);
        append(data, length);
        close(at);
    }
    // The extra byte is the closing zero of the string.
    void attribute(uint16_t type, const std::string& text) { attribute(type, text.c_str(), text.size() + 1); }
    // Answers an offset and not a pointer, because later appends may move the vector's storage.
    // The length stays 0 until `close` gets this offset.
    size_t open(uint16_t type)
    {
        const size_t at = bytes_.size();
        rtattr header{};
        header.rta_type = type;
        append(&header, sizeof header);
        return at;
    }
    void close(size_t at)
    {
        // Counts from the attribute's header to the present end, so an outer nest must be closed
        // after the ones inside it.
        const uint16_t length = static_cast<uint16_t>(bytes_.size() - at);
        std::memcpy(bytes_.data() + at + offsetof(rtattr, rta_len), &length, sizeof length);
    }
    // Sends the request; answers 0 or the negative error of the kernel's
    // acknowledgement.
    int send()
    {
        // The total length is known only now that all attributes are in.
        const uint32_t length = static_cast<uint32_t>(bytes_.size());
        std::memcpy(bytes_.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
        const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (fd < 0)
            return -errno;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        // Stands when the reply is too short or is not an acknowledgement, so an unclear answer
        // never counts as success.
        int result = -EIO;
        if (::sendto(fd, bytes_.data(), bytes_.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
            result = -errno;
        } else {
            std::vector<uint8_t> answer(4096);
            const ssize_t n = ::recv(fd, answer.data(), answer.size(), 0);
            // Makes sure a complete nlmsgerr is there before its fields are read.
            if (n >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr)))) {
                const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(answer.data());
                // An acknowledgement has this type as well, with error 0, so the one field serves
                // both outcomes.
                if (h->nlmsg_type == NLMSG_ERROR)
                    result = static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error;
            }
        }
        ::close(fd);
        return result;
    }

private:
    std::vector<uint8_t> bytes_;
};

void disableIpv6(const std::string& device)
{
    // Only IPv4 on the link: no router solicitations among the frames.
    std::ofstream("/proc/sys/net/ipv6/conf/" + device + "/disable_ipv6") << "1\n";
}

bool isIpv4Fragment(const uint8_t* frame, size_t length)
{
    // 34 bytes cover the Ethernet and IPv4 headers. 0x3FFF keeps the more-fragments bit and the
    // offset but not the don't-fragment bit: 0x4000 gives 0, a whole packet; 0x2000 is a first
    // fragment; 0x00B9 is a last one at 185 * 8 = 1480.
    return length >= 34 && frame[12] == 0x08 && frame[13] == 0x00 && ((frame[20] << 8 | frame[21]) & 0x3FFF) != 0;
}

} // namespace

// The order matters because unshare moves this thread: the host's address is set first, the way
// back is opened next, and the thread returns before the constructor ends normally.
KernelTarget::KernelTarget(Link link) : link_(link)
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
    // Puts this thread alone into a new, empty namespace. A refusal leads to a skip, since it
    // depends on the rights of the user running the test.
    if (::unshare(CLONE_NEWNET) != 0) {
        skipReason_ = because("cannot make the target's network namespace");
        ::close(hostNamespace);
        return;
    }
    // This descriptor keeps the namespace alive once the thread has left it.
    targetNamespace_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    // No early return here: the thread is in the target's namespace and still has to be brought
    // back below.
    if (targetNamespace_ < 0)
        failure_ = because("cannot open the target's network namespace");
    // The process id keeps parallel runs apart. "vkt" and seven digits make 10 characters, within
    // the 15 an interface name may have.
    device_ = "vkt" + std::to_string(::getpid());
    if (failure_.empty() && link_ == Link::userNetwork)
        makeTap();
    if (::setns(hostNamespace, CLONE_NEWNET) != 0)
        std::abort(); // the rig must not be built in the target's namespace
    ::close(hostNamespace);
    // Done after the return to the host, where the pair's near end has to be.
    if (failure_.empty() && link_ == Link::vethPair)
        makeVethPair();
}

void KernelTarget::makeTap()
{
    // A TAP device opened in a namespace belongs to it.
    tap_ = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // A device that is missing or forbidden is a property of the machine and leads to a skip; any
    // other error is a failure.
    if (tap_ < 0 && (errno == ENOENT || errno == EACCES || errno == EPERM || errno == ENODEV || errno == ENXIO))
        skipReason_ = because("cannot open /dev/net/tun");
    else if (tap_ < 0)
        failure_ = because("cannot open /dev/net/tun");
    if (tap_ < 0)
        return;
    ifreq request{};
    std::strncpy(request.ifr_name, device_.c_str(), IFNAMSIZ - 1);
    // IFF_NO_PI leaves out the 4-byte prefix, so frames start with their Ethernet header, as the
    // fixed offsets in this code expect.
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    if (::ioctl(tap_, TUNSETIFF, &request) != 0) {
        if (errno == EPERM)
            skipReason_ = because("cannot make a TAP device");
        else
            failure_ = because("cannot make the TAP device " + device_);
    }
    disableIpv6(device_);
}

void KernelTarget::makeVethPair()
{
    // Made from the host side with its peer end put straight into the
    // target's namespace.
    const std::string hostEnd = "vkh" + std::to_string(::getpid());
    // NLM_F_EXCL refuses a name already in use instead of changing the interface that has it.
    NetlinkRequest request(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
    request.attribute(IFLA_IFNAME, hostEnd);
    // The nests run from link info (kind "veth") to its data to the peer. What is set outside them
    // describes the host end, what is inside the peer nest the target's end.
    const size_t info = request.open(IFLA_LINKINFO);
    request.attribute(IFLA_INFO_KIND, std::string("veth"));
    const size_t data = request.open(IFLA_INFO_DATA);
    const size_t peer = request.open(VETH_INFO_PEER);
    // The peer nest starts with a link header of its own, ahead of its attributes.
    const ifinfomsg peerLink{};
    request.append(&peerLink, sizeof peerLink);
    request.attribute(IFLA_IFNAME, device_);
    // The attribute holds the descriptor as a 32-bit number. It is why the target's namespace has
    // to be open by now.
    const uint32_t where = static_cast<uint32_t>(targetNamespace_);
    request.attribute(IFLA_NET_NS_FD, &where, sizeof where);
    request.close(peer);
    request.close(data);
    request.close(info);
    const int error = request.send();
    if (error != 0) {
        // The request answers a negative error; putting it into errno lets `because` print it.
        errno = -error;
        if (errno == EPERM || errno == EOPNOTSUPP)
            skipReason_ = because("cannot make a veth pair");
        else
            failure_ = because("cannot make the veth pair " + hostEnd + ", " + device_);
        return;
    }
    disableIpv6(hostEnd);
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    failure_ = configureInterface(control, hostEnd.c_str(), vethHostAddress, 0xFFFFFF00u);
    ::close(control);
    if (!failure_.empty())
        return;
    // Lives to the end of the function, so everything below acts on the target's side.
    InNamespace in(targetNamespace_);
    if (!in.entered()) {
        failure_ = because("cannot enter the target's network namespace");
        return;
    }
    disableIpv6(device_);
    // With no MAC passed, the device keeps the one the kernel chose.
    configureInTarget(vethTargetAddress, 24, vethHostAddress, nullptr);
}

KernelTarget::~KernelTarget()
{
    // The TAP device is not persistent, so it disappears with its descriptor.
    if (tap_ >= 0)
        ::close(tap_);
    if (targetNamespace_ >= 0)
        ::close(targetNamespace_);
}

// Keeps a pointer to the rig, which must outlive the pumping. The rig's address, gateway and MAC
// are read once here, so they have to be settled before the call.
bool KernelTarget::attach(NetworkRig& rig, int prefix)
{
    rig_ = &rig;
    // A veth pair leaves here with false, as it has no TAP to configure. The reasons are tested as
    // well because `tap_` can be open although its device was not made.
    if (!failure_.empty() || !skipReason_.empty() || tap_ < 0)
        return false;
    InNamespace in(targetNamespace_);
    if (!in.entered()) {
        failure_ = because("cannot enter the target's network namespace");
        return false;
    }
    // The controller's MAC makes the kernel's frames look as if they came from the simulated
    // controller.
    return configureInTarget(rig.address(), prefix, rig.gateway(), rig.mac().data());
}

// Acts on the calling thread's namespace, so both callers enter the target's first. Each step runs
// only while `failure_` is empty, which keeps the first error.
bool KernelTarget::configureInTarget(uint32_t address, int prefix, uint32_t gateway, const uint8_t* mac)
{
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The MAC is set before the interface comes up, so no frame leaves with another one.
    if (mac != nullptr) {
        ifreq request{};
        std::strncpy(request.ifr_name, device_.c_str(), IFNAMSIZ - 1);
        request.ifr_hwaddr.sa_family = ARPHRD_ETHER;
        std::memcpy(request.ifr_hwaddr.sa_data, mac, 6);
        if (::ioctl(control, SIOCSIFHWADDR, &request) != 0)
            failure_ = because("cannot give " + device_ + " the controller's MAC address");
    }
    if (failure_.empty())
        failure_ = configureInterface(control, device_.c_str(), address,
                                      prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix));
    // Comes last because the kernel takes a gateway only if an interface that is up already
    // reaches it.
    if (failure_.empty()) {
        // No default route: the service address alone, through the gateway.
        rtentry route{};
        setAddress(route.rt_dst, serviceAddress);
        setAddress(route.rt_genmask, 0xFFFFFFFFu);
        setAddress(route.rt_gateway, gateway);
        route.rt_flags = RTF_UP | RTF_GATEWAY | RTF_HOST;
        // rt_dev is a pointer to non-const characters, hence a writable copy that lasts until the
        // ioctl is done.
        std::vector<char> name(device_.begin(), device_.end());
        name.push_back('\0');
        route.rt_dev = name.data();
        if (::ioctl(control, SIOCADDRT, &route) != 0)
            failure_ = because("cannot route the service address through the gateway");
    }
    ::close(control);
    return failure_.empty();
}

// The socket stays in the target's namespace although the thread leaves it on return. The caller
// owns the descriptor and gets -1 on failure.
int KernelTarget::socket(int type) const
{
    InNamespace in(targetNamespace_);
    return in.entered() ? ::socket(AF_INET, type | SOCK_CLOEXEC, 0) : -1;
}

// The name is a path below /proc/sys, so its parts are separated by slashes, as in
// net/ipv4/tcp_sack.
bool KernelTarget::setSysctl(const std::string& name, const std::string& value) const
{
    // /proc/sys/net shows the network namespace of the thread that opens it.
    InNamespace in(targetNamespace_);
    if (!in.entered())
        return false;
    std::ofstream setting("/proc/sys/" + name);
    setting << value << "\n";
    // Brings out a write error now; otherwise the value could sit in the buffer and the stream
    // would still look good.
    setting.flush();
    return static_cast<bool>(setting);
}

// One pass in both directions: frames from the kernel go to the rig, the rig runs a step, and its
// inbox goes to the kernel. True means that at least one frame moved; without a TAP or a rig it is
// false at once.
bool KernelTarget::pump()
{
    if (rig_ == nullptr || tap_ < 0)
        return false;
    bool moved = false;
    std::vector<uint8_t>& buffer = readBuffer_;
    buffer.resize(65536);
    // At most 64 frames in a pass, so a busy sender cannot keep the rig from its step.
    for (int i = 0; i < 64; ++i) {
        // The descriptor is non-blocking, so an empty queue gives -1 and ends the loop.
        const ssize_t n = ::read(tap_, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        moved = true;
        ++counters_.toNetwork;
        if (isIpv4Fragment(buffer.data(), static_cast<size_t>(n)))
            ++counters_.fragmentsToNetwork;
        if (seenFromTarget)
            seenFromTarget(buffer.data(), static_cast<size_t>(n));
        // A frame the rig does not take is counted and not kept for another try.
        if (!rig_->send(Bytes(buffer.begin(), buffer.begin() + n)))
            ++counters_.refused;
    }
    rig_->step();
    // The pop happens in the loop header, so the reference below stays valid for the whole body
    // and `continue` removes the frame too.
    for (; !rig_->inbox.empty(); rig_->inbox.pop_front()) {
        const Bytes& frame = rig_->inbox.front();
        moved = true;
        // A frame lost on purpose is not noted as a segment, so when it is sent again that counts
        // as its first sighting and not as a resend.
        if (loseToTarget && loseToTarget(frame.data(), frame.size())) {
            ++counters_.lostToTarget;
            continue;
        }
        ++counters_.toTarget;
        // Fragments are left out of the resend check, which needs a whole segment with its TCP
        // header.
        if (isIpv4Fragment(frame.data(), frame.size()))
            ++counters_.fragmentsToTarget;
        else
            noteSegmentToTarget(frame.data(), frame.size());
        ssize_t written = ::write(tap_, frame.data(), frame.size());
        (void)written; // a frame the kernel drops is lost on a real link too
    }
    return moved;
}

void KernelTarget::noteSegmentToTarget(const uint8_t* f, size_t length)
{
    // Byte 23 is the protocol field, 14 + 9, and 6 is TCP.
    if (length < 34 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 6)
        return;
    // The low four bits count 32-bit words: 5 means 20 bytes, and options make it longer.
    const size_t ip = 14, ipLength = (f[ip] & 0x0Fu) * 4u;
    const size_t tcp = ip + ipLength;
    const size_t total = static_cast<size_t>(f[ip + 2] << 8 | f[ip + 3]);
    // The IP length may be smaller than the frame, because short frames are padded, but not
    // larger. `total` is used from here on so that padding is not taken for data.
    if (tcp + 20 > length || total < ipLength + 20 || ip + total > length)
        return;
    const auto word = [&](size_t at) {
        return static_cast<uint32_t>(f[at] << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3]);
    };
    const size_t headerLength = (f[tcp + 12] >> 4) * 4u;
    // A total of 1500 with two 20-byte headers leaves 1460. The min keeps a header length larger
    // than the segment from wrapping below zero.
    const uint32_t data = static_cast<uint32_t>(total - ipLength - std::min(headerLength, total - ipLength));
    // Only the retransmission timer sends data again; an empty segment
    // repeats its SYN or FIN until acknowledged, and a zero-window probe
    // (1 byte) comes every 100 ms.
    if (data <= 1)
        return;
    const uint32_t synOrFin = f[tcp + 13] & 0x03u;
    // Source address, both ports in one word, sequence number, then length and flags packed
    // together: 1460 bytes without SYN or FIN is 1460 << 8 = 0x5B400. The same start with another
    // length is a different key and not a resend.
    const auto key = std::make_tuple(word(ip + 12), word(tcp), word(tcp + 4), data << 8 | synOrFin);
    const Clock::time_point now = Clock::now();
    auto seen = segments_.find(key);
    if (seen == segments_.end()) {
        segments_.emplace(key, now);
        return;
    }
    ++counters_.resent;
    if (now - seen->second < earlyResend) {
        // Only the first early resend is put into words, as later ones often follow from it; the
        // counter has them all.
        if (++counters_.resentEarly == 1) {
            char text[160];
            std::snprintf(text, sizeof text, "sequence %u, %u bytes, flags 0x%02x, port %u to %u, again after %.1f ms",
                          std::get<2>(key), data, f[tcp + 13], f[tcp] << 8 | f[tcp + 1],
                          f[tcp + 2] << 8 | f[tcp + 3],
                          std::chrono::duration<double, std::milli>(now - seen->second).count());
            firstEarlyResend_ = text;
        }
    }
    // The next gap is measured from this sending and not from the first one.
    seen->second = now;
}

bool KernelTarget::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const Clock::time_point end = Clock::now() + bound;
    // The condition is tested before the clock, so a state already reached succeeds even with a
    // bound of 0.
    while (!done()) {
        // Checked on every round, so frames that never stop moving cannot stretch the wait.
        if (Clock::now() >= end)
            return false;
        if (pump())
            continue;
        // With a veth pair the kernel carries the frames and there is nothing to step, so sleeping
        // costs nothing. With a TAP, progress depends on the next pump, so the thread only yields.
        if (link_ == Link::vethPair)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            std::this_thread::yield();
    }
    return true;
}

} // namespace endtoend
