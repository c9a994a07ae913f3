// The TAP back end: interface names, and, in a network namespace of the
// test's own (root only), a real tap device whose kernel side answers the
// target's ARP and sends it datagrams.

#include "tests/components/network/hostbridge/bridge_rig.h"
#include "tests/host/capabilities.h"
#include "tests/host/default_signals.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "components/network/hostbridge/vep_tun.h"

extern char** environ;

namespace {

using bridgetest::BridgeRig;

TEST(VEPTun, NamesThatCannotBeInterfacesFindNothing)
{
    const char* refused[] = {"", "sixteen-chars-xx", "a/b", "a b", ".", "..", "tab\there"};
    for (const char* name : refused) {
        EXPECT_FALSE(VEPTun::validInterfaceName(name)) << name;
        EXPECT_FALSE(VEPTun::isTapDevice(name)) << name;
    }
    EXPECT_TRUE(VEPTun::validInterfaceName("fifteen-chars-x"));
    EXPECT_FALSE(VEPTun::isTapDevice("lo")); // an interface, not a tap
}

TEST(VEPTun, TheTunFlagsTellATapFromATun)
{
    const std::string root = hosttest::scratchPath("sysnet");
    ::mkdir(root.c_str(), 0700);
    for (const auto& entry : {std::make_pair("tap7", "0x1002"), std::make_pair("tun7", "0x1001")}) {
        const std::string dir = root + "/" + entry.first;
        ::mkdir(dir.c_str(), 0700);
        std::ofstream(dir + "/tun_flags") << entry.second << "\n";
    }
    EXPECT_TRUE(VEPTun::isTapDevice("tap7", root));
    EXPECT_FALSE(VEPTun::isTapDevice("tun7", root));
    EXPECT_FALSE(VEPTun::isTapDevice("none7", root));
    for (const char* name : {"tap7", "tun7"}) {
        ::unlink((root + "/" + name + "/tun_flags").c_str());
        ::rmdir((root + "/" + name).c_str());
    }
    ::rmdir(root.c_str());
}

// Runs a program with its arguments (no shell); answers its exit status.
int run(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    hosttest::putSignalsToDefault(attributes);
    const int spawned = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return -1;
    // A status that could not be read (SIGCHLD ignored by the test's
    // parent) is no exit code of 0.
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const uint8_t targetMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};

std::vector<uint8_t> arp(uint16_t op, const uint8_t* senderMac, const char* senderIp, const uint8_t* targetHw,
                         const char* targetIp, const uint8_t* destination)
{
    std::vector<uint8_t> f(42, 0);
    std::memcpy(&f[0], destination, 6);
    std::memcpy(&f[6], senderMac, 6);
    f[12] = 0x08, f[13] = 0x06;
    f[14] = 0, f[15] = 1, f[16] = 0x08, f[17] = 0, f[18] = 6, f[19] = 4;
    f[20] = 0, f[21] = static_cast<uint8_t>(op);
    std::memcpy(&f[22], senderMac, 6);
    inet_pton(AF_INET, senderIp, &f[28]);
    std::memcpy(&f[32], targetHw, 6);
    inet_pton(AF_INET, targetIp, &f[38]);
    return f;
}

class TapNamespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/dev/net/tun", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no /dev/net/tun on this machine";
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root makes a tap device in a network namespace of the case's own";
        REQUIRE_CAPABILITY(CAP_NET_ADMIN, "a tap device");
        if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
            GTEST_SKIP() << hosttest::whyRefused(CAP_SYS_ADMIN, "a network and a mount namespace", errno);
        // /sys shows the namespace that mounted it: mount this one's, privately.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
            GTEST_SKIP() << "cannot mount the namespace's /sys: " << std::strerror(errno);
        if (run({"ip", "tuntap", "add", "dev", "vtap0", "mode", "tap"}) != 0)
            GTEST_SKIP() << "the ip program cannot make a tap device here";
        ASSERT_EQ(run({"ip", "addr", "add", "10.77.0.1/24", "dev", "vtap0"}), 0);
        ASSERT_EQ(run({"ip", "link", "set", "vtap0", "up"}), 0);
        std::ofstream("/proc/sys/net/ipv6/conf/vtap0/disable_ipv6") << "1\n";
    }

    static ke::Params tap(const char* name = "vtap0")
    {
        ke::Params p;
        p["interfaceName"] = name;
        return p;
    }

    // Reads frames from the device on this thread until `match` accepts
    // one (at most 2 s); answers it.
    std::vector<uint8_t> nextFrame(BridgeRig& rig, bool (*match)(const std::vector<uint8_t>&))
    {
        VEPTun* tun = static_cast<VEPTun*>(rig.bridge->backend());
        for (int i = 0; i < 40; ++i) {
            pollfd ready = {tun->deviceDescriptor(), POLLIN, 0};
            if (::poll(&ready, 1, 50) == 1)
                tun->workerStep();
            rig.env.scheduler.runCallbacks();
            for (size_t k = 0; k < rig.controller.frames.size(); ++k) {
                if (match(rig.controller.frames[k])) {
                    std::vector<uint8_t> found = rig.controller.frames[k];
                    rig.controller.frames.erase(rig.controller.frames.begin(), rig.controller.frames.begin() + k + 1);
                    return found;
                }
            }
        }
        return {};
    }
};

bool isArpReply(const std::vector<uint8_t>& f) { return f.size() >= 42 && f[12] == 8 && f[13] == 6 && f[21] == 2; }
bool isArpRequest(const std::vector<uint8_t>& f)
{
    return f.size() >= 42 && f[12] == 8 && f[13] == 6 && f[21] == 1;
}
bool isUdp(const std::vector<uint8_t>& f) { return f.size() >= 42 && f[12] == 8 && f[13] == 0 && f[23] == 17; }

TEST_F(TapNamespace, TheKernelAnswersTheTargetsArpRequest)
{
    BridgeRig rig(tap());
    rig.configure();
    ASSERT_NE(rig.bridge->backend(), nullptr);
    const uint8_t broadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, zero[6] = {};
    // A device just brought up may drop the first frames: ask again a few times.
    std::vector<uint8_t> reply;
    for (int attempt = 0; attempt < 5 && reply.empty(); ++attempt) {
        rig.controller.transmit(arp(1, targetMac, "10.77.0.2", zero, "10.77.0.1", broadcast));
        reply = nextFrame(rig, &isArpReply);
    }
    ASSERT_FALSE(reply.empty()) << "no ARP reply from the namespace";
    EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 6), std::vector<uint8_t>(targetMac, targetMac + 6));
    uint8_t sender[4];
    inet_pton(AF_INET, "10.77.0.1", sender);
    EXPECT_EQ(0, std::memcmp(&reply[28], sender, 4));
    EXPECT_TRUE(rig.sink.messages.empty());
}

TEST_F(TapNamespace, ADatagramToTheTargetAsksForItsAddressFirst)
{
    BridgeRig rig(tap());
    rig.configure();
    ASSERT_NE(rig.bridge->backend(), nullptr);
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(9999);
    inet_pton(AF_INET, "10.77.0.2", &to.sin_addr);
    ASSERT_EQ(::sendto(udp, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 4);
    const std::vector<uint8_t> request = nextFrame(rig, &isArpRequest);
    ASSERT_FALSE(request.empty()) << "no ARP request for the target";
    uint8_t wanted[4];
    inet_pton(AF_INET, "10.77.0.2", wanted);
    EXPECT_EQ(0, std::memcmp(&request[38], wanted, 4));
    const uint8_t* kernelMac = &request[6];
    rig.controller.transmit(arp(2, targetMac, "10.77.0.2", kernelMac, "10.77.0.1", kernelMac));
    const std::vector<uint8_t> datagram = nextFrame(rig, &isUdp);
    ::close(udp);
    ASSERT_FALSE(datagram.empty()) << "the datagram never came";
    EXPECT_EQ(std::string(datagram.end() - 4, datagram.end()), "ping");
    EXPECT_EQ(datagram[36] * 256 + datagram[37], 9999);
}

TEST_F(TapNamespace, ADeviceHeldElsewhereIsAnErrorWithItsCode)
{
    const int holder = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq request;
    std::memset(&request, 0, sizeof request);
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    std::strcpy(request.ifr_name, "vtap0");
    ASSERT_EQ(::ioctl(holder, TUNSETIFF, &request), 0);
    BridgeRig rig(tap());
    rig.configure();
    EXPECT_EQ(rig.bridge->backend(), nullptr);
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].first, "b.hostbridge: Failed to open TAP at /dev/net/tun:vtap0, Error=16\n");
    EXPECT_EQ(rig.sink.messages[0].second, ke::Component::Error);
    ::close(holder);
}

TEST_F(TapNamespace, ANameWithoutATapDeviceIsSilentlyNothing)
{
    ASSERT_EQ(run({"ip", "tuntap", "add", "dev", "vtun0", "mode", "tun"}), 0);
    for (const char* name : {"vtap1", "vtun0", "lo"}) {
        BridgeRig rig(tap(name));
        rig.configure();
        EXPECT_EQ(rig.bridge->backend(), nullptr) << name;
        rig.controller.transmit(std::vector<uint8_t>(60, 0));
        EXPECT_TRUE(rig.sink.messages.empty()) << name;
    }
}

TEST_F(TapNamespace, AnOffloadChangeIsReportedAndReadsZero)
{
    ke::Params p = tap();
    p["offload"] = "3";
    BridgeRig rig(p);
    EXPECT_EQ(rig.controller.item(2), 3u); // before open: the parameter
    rig.configure();
    EXPECT_EQ(rig.controller.item(2), 0u);
    rig.controller.set(2);
    rig.controller.set(5);
    EXPECT_EQ(rig.controller.item(2), 0u);
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].first, "b.hostbridge: Reconfigure TAP 'vtap0'\n");
    EXPECT_EQ(rig.sink.messages[0].second, ke::Component::Info);
}

TEST_F(TapNamespace, AFailedWriteIsReportedNotTakenForSuccess)
{
    BridgeRig rig(tap());
    rig.configure();
    ASSERT_NE(rig.bridge->backend(), nullptr);
    ASSERT_EQ(run({"ip", "link", "set", "vtap0", "down"}), 0);
    rig.controller.transmit(std::vector<uint8_t>(42, 0xff));
    ASSERT_EQ(rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.sink.messages[0].first, "b.hostbridge: Failed to send ethernet frame, size=42\n");
}

TEST_F(TapNamespace, TheWorkerThreadHandsFramesOverAndStopsAtOnce)
{
    BridgeRig rig(tap());
    rig.configure();
    rig.controller.set(1);
    rig.controller.set(2);
    EXPECT_EQ(rig.controller.item(1), 2u);
    rig.controller.set(1);
    rig.controller.set(1); // the worker waits in poll: wake ends it
    EXPECT_EQ(rig.controller.item(1), 1u);
}

} // namespace
