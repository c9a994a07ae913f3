// The user-mode network's configuration texts, port forwards, resolver
// file, dumps and frame limits, driven on the test thread (no worker).

#include "tests/components/network/hostbridge/bridge_rig.h"
#include "tests/components/network/usernet/socket_rig.h"
#include "tests/host/scratch_path.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "components/network/usernet/ethernet_layer.h"
#include "components/network/usernet/ipv4_layer.h"
#include "components/network/usernet/layer_stack.h"
#include "components/network/usernet/tcp_layer.h"
#include "components/network/usernet/user_net.h"

namespace {

using bridgetest::BridgeRig;
using namespace sockettest;

struct NetRig {
    explicit NetRig(const std::string& ports, const std::string& subnet = "10.0.2.15/24")
        : rig(params(ports, subnet))
    {
        rig.configure();
        net = static_cast<UserNet*>(rig.bridge->backend());
    }
    static ke::Params params(const std::string& ports, const std::string& subnet)
    {
        ke::Params p;
        p["userNetworking"] = "true";
        p["userNetPorts"] = ports;
        p["userNetSubnet"] = subnet;
        return p;
    }
    void configure()
    {
        net->setResolverFile("/nonexistent/resolv.conf");
        net->configure();
    }
    BridgeRig rig;
    UserNet* net = nullptr;
};

std::string dotted(uint32_t hostOrder) { return zv::ipv4Text(htonl(hostOrder)); }

TEST(UserNetSubnet, PatternsPrefixesAndTheDefault)
{
    struct Case {
        const char* text;
        const char* network;
        int32_t prefix;
        bool parsed;
    } cases[] = {
        {"10.0.2.15/24", "10.0.2.0", 24, true},  {"192.168/16", "192.168.0.0", 16, true},
        {"10/33", "10.0.0.0", 29, true},         {"10.1.2.3/0", "10.1.2.0", 24, true},
        {"266.1.1.1/8", "10.0.0.0", 8, true},    {"no digits", "172.20.51.0", 24, false},
        {"10.0.2.15/24x", "172.20.51.0", 24, false},
    };
    for (const Case& c : cases) {
        uint32_t network = 0;
        int32_t prefix = 0;
        EXPECT_EQ(UserNet::parseSubnet(c.text, network, prefix), c.parsed) << c.text;
        EXPECT_EQ(dotted(network), c.network) << c.text;
        EXPECT_EQ(prefix, c.prefix) << c.text;
    }
}

TEST(UserNetSubnet, TheAddressPlanFollowsAndABadTextWarns)
{
    NetRig good("");
    good.configure();
    const UserNetProxy::ipv4_layer& ip = good.net->stack()->ipv4();
    EXPECT_EQ(dotted(ip.network()), "10.0.2.0");
    EXPECT_EQ(dotted(ip.gateway()), "10.0.2.254");
    EXPECT_EQ(dotted(ip.host_alias()), "10.0.2.253");
    EXPECT_TRUE(good.rig.sink.messages.empty());

    NetRig bad("", "abc");
    bad.configure();
    ASSERT_EQ(bad.rig.sink.messages.size(), 1u);
    EXPECT_EQ(bad.rig.sink.messages[0].first,
              "b.hostbridge: Unable to parse subnet specifier 'abc', using default '172.20.51.0/24'.\n");
    EXPECT_EQ(dotted(bad.net->stack()->ipv4().network()), "172.20.51.0");
    EXPECT_EQ(bad.net->stack()->ethernet().mtu(), 1500);
}

TEST(UserNetOptions, ItemsAreTrimmedLowerCasedAndSplitAtTheFirstSeparator)
{
    EXPECT_EQ(UserNet::splitOptions(" TCP.DACK=OFF ,tcp.forward_wait:20"),
              std::vector<std::string>({"tcp.dack", "off", "tcp.forward_wait", "20"}));
    EXPECT_EQ(UserNet::splitOptions("a = b,,\t,flag,x=y:z"),
              std::vector<std::string>({"a ", " b", "flag", "", "x", "y:z"}));
    EXPECT_TRUE(UserNet::splitOptions("").empty());

    ke::Params p = NetRig::params("", "10.0.2.0/24");
    p["userNetOptions"] = "\tTCP.DACK=OFF\n";
    BridgeRig rig(p);
    auto* net = static_cast<UserNet*>(rig.bridge->backend());
    EXPECT_EQ(net->options(), std::vector<std::string>({"\tTCP.DACK=OFF\n"}));
    rig.configure();
    EXPECT_EQ(net->options(), std::vector<std::string>({"tcp.dack", "off"}));
}

TEST(UserNetResolver, NameserversInOrderAndTheLastSearchLine)
{
    const std::string path = hosttest::scratchPath("resolv_test.conf");
    {
        std::ofstream file(path);
        file << "# generated\nnameserver 127.0.0.53\nnameserver ::1\nsearch a.example b.example\n"
                "nameserver 8.8.8.8\ndomain c.example\noptions edns0\n";
    }
    std::vector<uint32_t> servers;
    std::vector<std::string> domains;
    UserNet::readResolverFile(path, servers, domains);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(dotted(servers[0]), "127.0.0.53");
    EXPECT_EQ(dotted(servers[1]), "8.8.8.8");
    EXPECT_EQ(domains, std::vector<std::string>({"c.example"}));

    {
        std::ofstream file(path);
        file << "domain c.example\nsearch a.example b.example\n";
    }
    NetRig rig("");
    rig.net->setResolverFile(path);
    rig.net->configure();
    EXPECT_TRUE(rig.net->stack()->ipv4().dns_servers().empty());
    EXPECT_EQ(rig.net->stack()->search_domains, std::vector<std::string>({"a.example", "b.example"}));
    std::remove(path.c_str());
}

TEST(UserNetPorts, ItemsThatCannotBeReadAreSkippedWithTheirText)
{
    const uint16_t port = closedPort();
    NetRig rig("abc,1.2.3:80=22,0=10.0.0:22," + std::to_string(port) + "=22");
    rig.configure();
    const std::vector<std::string> expected = {
        "b.hostbridge: Unable to find '=' in port specification 'abc'\n",
        "b.hostbridge: Unable to parse IP & Port specification '1.2.3:80'\n",
        "b.hostbridge: Unable to parse IP & Port specification '10.0.0:22'\n",
    };
    EXPECT_EQ(rig.rig.sink.texts(), expected);
    EXPECT_EQ(rig.net->actual_ports(), std::to_string(port) + "=22");
}

TEST(UserNetPorts, HeldPortsMoveTheListenerUp)
{
    LocalListener first(2222), second(2223);
    if (!first.bound || !second.bound)
        GTEST_SKIP() << "ports 2222 and 2223 are in use on this machine";
    {
        LocalListener probe(2224);
        if (!probe.bound)
            GTEST_SKIP() << "port 2224 is in use on this machine";
    }
    NetRig rig("2222=22");
    rig.configure();
    const std::vector<std::string> expected = {
        "b.hostbridge: Unable to bind to '127.0.0.1:2222'\n",
        "b.hostbridge: Unable to bind to '127.0.0.1:2223'\n",
        "b.hostbridge: ...binding to port 2224 instead\n",
    };
    EXPECT_EQ(rig.rig.sink.texts(), expected);
    EXPECT_EQ(rig.rig.sink.messages[2].second, ke::Component::Info);
    EXPECT_EQ(rig.net->actual_ports(), "2224=22");
}

TEST(UserNetPorts, TheActualTextKeepsTheTargetAsWritten)
{
    for (uint16_t p : {8022, 8080}) {
        LocalListener probe(p);
        if (!probe.bound)
            GTEST_SKIP() << "port " << p << " is in use on this machine";
    }
    NetRig rig("8022=22,127.0.0.1:8080=10.0.0.5:80");
    rig.configure();
    EXPECT_EQ(rig.net->actual_ports(), "8022=22,8080=10.0.0.5:80");
    EXPECT_TRUE(rig.rig.sink.messages.empty());
}

// This host's first IPv4 address that is not loopback, or 0.
uint32_t otherAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t found = 0;
    for (ifaddrs* a = list; a != nullptr && found == 0; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t address = reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        if ((ntohl(address) >> 24) != 127)
            found = address;
    }
    freeifaddrs(list);
    return found;
}

bool connectsTo(uint32_t address, uint16_t port)
{
    zv::SocketHandle s = zv::connectTcp(address, port);
    return s.valid();
}

TEST(UserNetPorts, AForwardWithoutAHostAddressIsOpenToThisHostAlone)
{
    const uint32_t other = otherAddress();
    if (other == 0)
        GTEST_SKIP() << "this host has no IPv4 address besides loopback";
    const uint16_t narrow = closedPort();
    NetRig rig(std::to_string(narrow) + "=22");
    rig.configure();
    EXPECT_TRUE(connectsTo(loopback(), narrow));
    EXPECT_FALSE(connectsTo(other, narrow));

    const uint16_t wide = closedPort();
    NetRig open("0.0.0.0:" + std::to_string(wide) + "=22");
    open.configure();
    EXPECT_EQ(open.net->actual_ports(), std::to_string(wide) + "=22");
    EXPECT_TRUE(connectsTo(other, wide));
}

using ForwardKey = UserNetProxy::TCP<UserNetProxy::IPv4>::connection_key;

// A client connected from loopback to the forward on `port` (to port 22 of
// 10.0.2.1) and the world's rounds run until the stack holds its
// connection; answers the connection's key.
ForwardKey forwardedClient(NetRig& rig, uint16_t port, zv::SocketHandle& client)
{
    client = zv::connectTcp(loopback(), port);
    if (!client.valid())
        return {};
    sockaddr_in local;
    socklen_t size = sizeof local;
    if (::getsockname(client.get(), reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return {};
    const ForwardKey key{0x0A000201u, 0x0A0002FDu, 22, ntohs(local.sin_port)};
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    UserNetProxy::layer_stack* stack = rig.net->stack();
    for (int i = 0; i < 20 && stack->tcp().find(key) == nullptr; ++i) {
        const uint64_t one = 1;
        if (::write(wake, &one, sizeof one) != 8) // bounds the round
            break;
        rig.net->world()->poll(wake, stack, stack->ipv4().host_alias());
    }
    ::close(wake);
    return key;
}

TEST(UserNetPorts, AConnectionFromLoopbackReachesTheStackFromTheHostAlias)
{
    const uint16_t port = closedPort();
    NetRig rig(std::to_string(port) + "=22," + std::to_string(closedPort()) + "=10.0.2.9:80");
    rig.configure();
    zv::SocketHandle client;
    const ForwardKey key = forwardedClient(rig, port, client);
    ASSERT_TRUE(client.valid());
    // The accepted client is now a connection towards the target, whose
    // SYN went out at once.
    UserNetProxy::layer_stack* stack = rig.net->stack();
    EXPECT_EQ(stack->tcp().connections(), 1u);
    ASSERT_NE(stack->tcp().find(key), nullptr);
    EXPECT_FALSE(stack->tcp().find(key)->established);
}

// A rebuild of the network, or its end with the run, cuts the connections
// it carried: a forwarded host client reads a reset, not the clean end of
// a stream that never ended.
TEST(UserNetPorts, AClientOfAForwardCutByARebuildOrTheEndOfTheNetworkReadsAReset)
{
    for (const bool rebuild : {true, false}) {
        SCOPED_TRACE(rebuild ? "rebuilt" : "destroyed");
        const uint16_t port = closedPort();
        std::unique_ptr<NetRig> rig(new NetRig(std::to_string(port) + "=22"));
        rig->configure();
        zv::SocketHandle client;
        const ForwardKey key = forwardedClient(*rig, port, client);
        ASSERT_TRUE(client.valid());
        ASSERT_NE(rig->net->stack()->tcp().find(key), nullptr);
        if (rebuild)
            rig->configure();
        else
            rig.reset();
        pollfd p{client.get(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        char byte = 0;
        EXPECT_EQ(::recv(client.get(), &byte, 1, MSG_DONTWAIT), -1);
        EXPECT_EQ(errno, ECONNRESET) << std::strerror(errno);
    }
}

std::string dumpOf(const std::string& filter, const std::vector<uint8_t>& bytes, const char* label)
{
    UserNetWorld world(nullptr);
    world.setDumpFilter(filter);
    std::FILE* out = std::tmpfile();
    world.setDumpStream(out);
    world.dump_packet(bytes.data(), static_cast<int32_t>(bytes.size()), label);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

TEST(UserNetDumps, OnlyListedLabelsAreDumpedInTheirExactForm)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 20; ++i)
        bytes.push_back(static_cast<uint8_t>(i < 3 ? 'A' + i : i));
    EXPECT_EQ(dumpOf("tcpin,tcpout", bytes, "tcpin"),
              "#0 tcpin:\n"
              "000000   41 42 43 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f | ABC............. |\n"
              "000010   10 11 12 13                                     | .... |\n");
    EXPECT_NE(dumpOf("tcpin,tcpout", bytes, "tcpout"), "");
    EXPECT_EQ(dumpOf("tcpin,tcpout", bytes, "udpin"), "");
    EXPECT_EQ(dumpOf("tcp", bytes, "tcpin"), "");
    EXPECT_EQ(dumpOf("", bytes, "tcpin"), "");
}

TEST(UserNetFrames, FramesOverTheLimitAreRefusedAndTheBridgeWarns)
{
    NetRig rig("");
    std::vector<uint8_t> frame(UserNet::maxFrame, 0x11);
    EXPECT_TRUE(rig.net->send(frame.data(), UserNet::maxFrame, nullptr));
    rig.rig.controller.transmit(std::vector<uint8_t>(UserNet::maxFrame + 1, 0x22));
    rig.rig.controller.transmit(std::vector<uint8_t>(60, 0x33));
    ASSERT_EQ(rig.rig.sink.messages.size(), 1u);
    EXPECT_EQ(rig.rig.sink.messages[0].first, "b.hostbridge: Failed to send ethernet frame, size=65569\n");
}

TEST(UserNetFrames, TheWorkerHandsTargetFramesToTheStack)
{
    NetRig rig("");
    rig.configure();
    rig.net->world()->setDumpFilter("etherin");
    std::FILE* out = std::tmpfile();
    rig.net->world()->setDumpStream(out);
    rig.rig.controller.transmit(std::vector<uint8_t>(4, 0x61));
    rig.net->workerStep(); // the wake is pending: no wait
    std::rewind(out);
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    const std::string text = line;
    EXPECT_EQ(text.front(), '#');
    EXPECT_EQ(text.substr(text.find(' ')), " etherin:\n");
    EXPECT_NE(std::fgets(line, sizeof line, out), nullptr); // the bytes
    std::fclose(out);
}

} // namespace
