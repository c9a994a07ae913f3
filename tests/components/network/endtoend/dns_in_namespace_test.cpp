// A DNS query from the target through the gateway's alias to a test DNS
// server on 127.0.0.1:53. Port 53 is bound inside a network namespace of a
// bounded child (own_namespace.h), where the whole platform runs.

#include "tests/components/network/endtoend/network_rig.h"
#include "tests/components/network/endtoend/own_namespace.h"
#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using namespace stacktest;
using endtoend::NetworkRig;

// A reply to `query`: its identifier and question, one A record.
Bytes dnsAnswer(const Bytes& query)
{
    // Copying the whole query carries over its identifier and question, which a resolver matches
    // against what it asked. The query must have at least the 12-byte header, since fixed offsets
    // are patched below.
    Bytes reply(query.begin(), query.end());
    // 0x8180 marks a response with recursion desired and available and no error.
    reply[2] = 0x81;
    reply[3] = 0x80;
    set16(reply, 6, 1); // one answer
    // 0xC00C points back to offset 12, where the question's name starts right after the header.
    // Then come type A, class IN, a lifetime of 60 s, length 4 and the address 192.0.2.7.
    reply.insert(reply.end(), {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 192, 0, 2, 7});
    return reply;
}

// "www.example" type A, class IN.
Bytes dnsQuery(uint16_t id)
{
    Bytes q;
    be16(q, id);
    // Flags 0x0100 ask for recursion; then one question and three empty record counts.
    q.insert(q.end(), {0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0});
    // Each label follows its length, and the 0 after "example" ends the name.
    q.insert(q.end(), {3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0, 0, 1, 0, 1});
    return q;
}

// The scenario inside the namespace; each failed check is one line.
std::string runInNamespace(const std::string& resolverFile)
{
    std::ostringstream failures;
    // Returns the result so that a caller can stop where the next step needs this one, and
    // otherwise goes on to collect more failures.
    auto check = [&](bool ok, const std::string& what) {
        if (!ok)
            failures << what << "\n";
        return ok;
    };

    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(53);
    // The server is bound before the platform starts, so it is ready for the query. A refused bind
    // is a skip, as it says nothing about the network.
    if (::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return endtoend::skipBecause(std::string("cannot bind 127.0.0.1:53 in the namespace: ") +
                                     std::strerror(errno));
    {
        endtoend::PlatformOptions options;
        options.resolverFile = resolverFile;
        NetworkRig rig(options);
        if (!check(rig.bringUp(), "the target got no lease or no ARP answer"))
            return failures.str();
        const uint32_t gateway = ip("172.20.51.254");
        check(rig.dnsServer() == gateway, "the lease names DNS server " + dotted(rig.dnsServer()));

        const Bytes query = dnsQuery(0x4242);
        check(rig.send(rig.udpFrame(gateway, 5353, 53, query)), "the query was not sent");
        pollfd p = {server, POLLIN, 0};
        const int bound = static_cast<int>(NetworkRig::hostTimeBound.count());
        // Waiting with a bound keeps a lost query from blocking in recvfrom for good.
        if (!check(::poll(&p, 1, bound) == 1, "no query reached 127.0.0.1:53"))
            return failures.str();
        uint8_t buffer[512];
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // The sender's address is kept because the answer has to go back to the very port the
        // query was forwarded from.
        const ssize_t n = ::recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &size);
        // The length is checked first, as a failed receive would make `buffer + n` point before
        // the buffer.
        check(n >= 0 && Bytes(buffer, buffer + n) == query, "the server got another query");
        check(peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK), "the query came from another address");
        const Bytes answer = dnsAnswer(query);
        ::sendto(server, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), size);

        const std::vector<Bytes> frames = rig.receive(1);
        bool found = false;
        for (const Bytes& f : frames) {
            Out o{f};
            // 42 bytes are the Ethernet (14), IPv4 (20) and UDP (8) headers. ARP and other traffic
            // is passed over without failing the test.
            if (f.size() < 42 || o.type() != 0x0800 || o.proto() != 17)
                continue;
            found = true;
            const Bytes u = o.payload();
            check(o.src4() == gateway, "the answer came from " + dotted(o.src4()));
            check(o.dst4() == rig.address(), "the answer went to " + dotted(o.dst4()));
            // The ports are swapped against the query: from 53 back to 5353.
            check(get16(u, 0) == 53 && get16(u, 2) == 5353, "the answer's ports are wrong");
            // Skips the 8-byte UDP header to compare the DNS message alone.
            check(Bytes(u.begin() + 8, u.end()) == answer, "the answer's bytes differ");
            // A UDP checksum of 0 over IPv4 means none was computed. Any other must sum to 0
            // together with the pseudo header.
            check(get16(u, 6) == 0 || pseudoSum(o.src4(), o.dst4(), 17, u) == 0, "the answer's checksum is wrong");
        }
        check(found, "no answer reached the target");
    }
    ::close(server);
    return failures.str();
}

TEST(NetworkEndToEnd, DnsThroughTheGatewayReachesAServerOnLoopbackPort53)
{
    // A writable array, because mkstemp puts the real name in place of the X's.
    char path[] = "/tmp/velmora_resolv_XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    const char text[] = "nameserver 127.0.0.1\n";
    // Leaves out the string's closing zero, which does not belong in the file.
    ASSERT_EQ(::write(file, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    ::fchmod(file, 0644);
    ::close(file);

    // The file has to exist for as long as the child runs, so it is removed only after this
    // returns.
    const endtoend::NamespaceOutcome outcome =
        endtoend::runInOwnNetworkNamespace([&] { return runInNamespace(path); }, 120);
    ::unlink(path);
    // Checked ahead of the skip: a child that did not end has no valid outcome to report.
    ASSERT_TRUE(outcome.ended) << outcome.text;
    if (outcome.skipped)
        GTEST_SKIP() << outcome.text;
    EXPECT_EQ(outcome.text, "");
}

} // namespace
