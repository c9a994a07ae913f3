// The DHCP server through whole frames: one scripted exchange of offers,
// requests, naks, declines, releases and informs, the message checks, and
// the option data's limits.

#include "tests/components/network/usernet/stack_rig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace stacktest;

const Bytes client1 = {0x02, 0, 0, 0, 0, 0x01};
const Bytes client2 = {0x02, 0, 0, 0, 0, 0x02};

// The defaults make a well-formed Ethernet message, so a test changes just the field it wants
// wrong. Each option is raw bytes with its own code and length, which lets a test send a false
// length.
struct Dhcp {
    Dhcp(uint8_t t, Bytes m = client1, uint32_t c = 0, std::vector<Bytes> o = {})
        : type(t), mac(std::move(m)), ciaddr(c), options(std::move(o))
    {
    }
    uint8_t type;
    Bytes mac;
    uint32_t ciaddr;
    std::vector<Bytes> options;
    uint8_t htype = 1;
    Bytes cookie = {99, 130, 83, 99};
};

// Lays out a BOOTP request: the 4-byte head, transaction id, seconds and flags, then the client,
// your, server and relay addresses. Option 53, the message type, always comes first among the
// options.
Bytes message(const Dhcp& d)
{
    Bytes m = {1, d.htype, 6, 0};
    be32(m, 0xCAFE0001);
    be32(m, 0);
    be32(m, d.ciaddr);
    be32(m, 0);
    be32(m, 0);
    be32(m, 0);
    m.insert(m.end(), d.mac.begin(), d.mac.end());
    // Zeros fill the last 10 bytes of the 16-byte hardware address, the 64-byte server name and
    // the 128-byte file name. The cookie then starts at 28 + 16 + 64 + 128 = 236 and the options
    // at 240.
    m.insert(m.end(), 10 + 64 + 128, 0);
    m.insert(m.end(), d.cookie.begin(), d.cookie.end());
    m.push_back(53);
    m.push_back(1);
    m.push_back(d.type);
    for (const Bytes& o : d.options)
        m.insert(m.end(), o.begin(), o.end());
    m.push_back(255);
    return m;
}

Bytes addressOption(uint8_t code, const char* address)
{
    Bytes o = {code, 4};
    be32(o, ip(address));
    return o;
}

// Parameter request list (55) with six codes: subnet mask, router, DNS servers, domain name,
// broadcast address and domain search list.
const Bytes asked = {55, 6, 1, 3, 6, 15, 28, 119};

// The reply's options by code (first occurrence), after the cookie.
struct Reply {
    Out out;
    std::map<uint8_t, Bytes> options;
    std::vector<uint8_t> order;
    // The DHCP message follows 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP header, 42 in all.
    Bytes body() const { return Bytes(out.f.begin() + 42, out.f.end()); }
    uint8_t type() const { return options.at(53).at(0); }
    uint32_t yiaddr() const { return get32(body(), 16); }
};

struct DhcpRig : StackRig {
    explicit DhcpRig(std::vector<uint32_t> dns = {ip("192.168.1.1")}, const char* network = "172.20.51.0",
                     int prefix = 24)
        : StackRig(dns, 0, network, prefix)
    {
        stack.search_domains = {"build.lab.test", "lab.test"};
    }
    // Sends one message from port 68; answers the replies.
    std::vector<Reply> send(const Dhcp& d, const char* to = "255.255.255.255")
    {
        // Earlier frames are dropped so that the result holds only the answers to this message.
        world.sent.clear();
        in(udpFrame(0, ip(to), 68, 67, message(d)));
        std::vector<Reply> replies;
        for (const Out& o : world.sent) {
            Reply r{o, {}, {}};
            const Bytes b = r.body();
            size_t at = 240;
            // Steps over code, length and data: {53, 1, 2} at 240 leads on to 243. The end code
            // 255 stops it. emplace keeps the first occurrence of a code, while order records
            // repeats too.
            while (at < b.size() && b[at] != 255) {
                r.order.push_back(b[at]);
                r.options.emplace(b[at], Bytes(b.begin() + static_cast<long>(at) + 2,
                                               b.begin() + static_cast<long>(at) + 2 + b[at + 1]));
                at += 2 + b[at + 1];
            }
            replies.push_back(r);
        }
        return replies;
    }
};

TEST(Dhcpv4Server, OfferCarriesTheRequestedOptionsInTableOrder)
{
    DhcpRig rig;
    std::vector<Reply> r = rig.send({1, client1, 0, {asked}});
    ASSERT_EQ(r.size(), 1u);
    const Reply& offer = r[0];
    EXPECT_EQ(offer.out.dst(), broadcastMac);
    EXPECT_EQ(dotted(offer.out.dst4()), "255.255.255.255");
    EXPECT_EQ(dotted(offer.out.src4()), "172.20.51.254");
    const Bytes udpPart = offer.out.payload();
    EXPECT_EQ(get16(udpPart, 0), 67);
    EXPECT_EQ(get16(udpPart, 2), 68);
    EXPECT_EQ(dotted(offer.yiaddr()), "172.20.51.1");
    EXPECT_EQ(get32(offer.body(), 4), 0xCAFE0001u);
    // Message type, server identifier and lease time lead, then the options asked for. The domain
    // name (15) was asked for too but gets no entry.
    EXPECT_EQ(offer.order, std::vector<uint8_t>({53, 54, 51, 1, 3, 6, 28, 119}));
    EXPECT_EQ(offer.type(), 2);
    // 1 * 65536 + 81 * 256 + 128 = 86400 seconds, one day.
    EXPECT_EQ(offer.options.at(51), Bytes({0, 1, 81, 128}));
    EXPECT_EQ(offer.options.at(1), Bytes({255, 255, 255, 0}));
    EXPECT_EQ(offer.options.at(3), Bytes({172, 20, 51, 254}));
    EXPECT_EQ(offer.options.at(6), Bytes({172, 20, 51, 254}));
    EXPECT_EQ(offer.options.at(28), Bytes({172, 20, 51, 255}));
    // "build.lab.test" is written out, with "lab" starting at offset 6. The second domain,
    // "lab.test", is then just a pointer there, 0xC0 0x06.
    const Bytes search = {5, 'b', 'u', 'i', 'l', 'd', 3, 'l', 'a', 'b', 4, 't', 'e', 's', 't', 0, 0xC0, 0x06};
    EXPECT_EQ(offer.options.at(119), search);
    const Bytes b = offer.body();
    EXPECT_EQ(Bytes(b.end() - 2, b.end()), Bytes({255, 1}));
    // An offer reserves nothing; only a REQUEST makes a lease.
    EXPECT_TRUE(rig.stack.dhcp().leases().empty());
}

// One running script in which each step relies on the leases left by those before it, so the order
// matters. Reply type 5 is an ACK and 6 a NAK.
TEST(Dhcpv4Server, RequestsNaksRenewalsDeclinesReleasesAndInforms)
{
    DhcpRig rig;
    const Bytes server = addressOption(54, "172.20.51.254");
    auto r = rig.send({3, client1, 0, {addressOption(50, "172.20.51.1"), server, asked}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 5);
    EXPECT_EQ(dotted(r[0].yiaddr()), "172.20.51.1");

    r = rig.send({1, client2, 0, {}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(dotted(r[0].yiaddr()), "172.20.51.2");
    // Client 1 holds this address, so client 2 is refused. A NAK carries only the type and server
    // identifier, even when options were asked for.
    r = rig.send({3, client2, 0, {addressOption(50, "172.20.51.1"), asked}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 6);
    EXPECT_EQ(r[0].order, std::vector<uint8_t>({53, 54}));

    rig.world.clock = 1000;
    r = rig.send({3, client1, ip("172.20.51.1"), {}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 5);
    EXPECT_EQ(rig.stack.dhcp().leases().at(0).expiry, 1000u + 86400000u);
    r = rig.send({3, client1, 0, {addressOption(50, "172.20.51.200")}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 6);

    // The server identifier names another server, so the message gets no answer and adds no lease.
    r = rig.send({3, client2, 0, {addressOption(50, "172.20.51.2"), addressOption(54, "10.0.0.1")}});
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(rig.stack.dhcp().leases().size(), 1u);

    // A declined address is withheld even from the client that held it: the next offer is
    // 172.20.51.2.
    EXPECT_TRUE(rig.send({4, client1, 0, {addressOption(50, "172.20.51.1")}}).empty());
    r = rig.send({1, client1, 0, {}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(dotted(r[0].yiaddr()), "172.20.51.2");

    rig.send({3, client1, 0, {addressOption(50, "172.20.51.2")}});
    // A release counts only from the holder. Client 2's leaves key 1 in place, and client 1's own
    // removes it.
    EXPECT_TRUE(rig.send({7, client2, ip("172.20.51.2"), {}}).empty());
    EXPECT_EQ(rig.stack.dhcp().leases().count(1), 1u);
    rig.send({7, client1, ip("172.20.51.2"), {}});
    EXPECT_EQ(rig.stack.dhcp().leases().count(1), 0u);

    // The answer to an INFORM goes straight to the client's address, which the stack is taught
    // first. It assigns nothing, so yiaddr is 0 and there is no lease time.
    rig.learn(ip("172.20.51.50"));
    r = rig.send({8, client1, ip("172.20.51.50"), {asked}}, "172.20.51.254");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 5);
    EXPECT_EQ(dotted(r[0].out.dst4()), "172.20.51.50");
    EXPECT_EQ(dotted(get32(r[0].body(), 12)), "172.20.51.50");
    EXPECT_EQ(r[0].yiaddr(), 0u);
    EXPECT_EQ(r[0].options.count(51), 0u);
    EXPECT_EQ(r[0].options.count(1), 1u);
}

TEST(Dhcpv4Server, LeasesEndAfterADay)
{
    DhcpRig rig;
    rig.send({3, client1, 0, {addressOption(50, "172.20.51.1")}});
    // One millisecond past a day of 86,400,000. The address is offered to another client and the
    // old lease is gone from the table.
    rig.world.clock = 86400001;
    auto r = rig.send({1, client2, 0, {}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(dotted(r[0].yiaddr()), "172.20.51.1");
    EXPECT_TRUE(rig.stack.dhcp().leases().empty());
}

// Each message differs from a valid one in a single respect: hardware type, cookie, total length,
// option length or message type.
TEST(Dhcpv4Server, MalformedAndForeignMessagesAreIgnored)
{
    DhcpRig rig;
    Dhcp otherType{1};
    otherType.htype = 6;
    EXPECT_TRUE(rig.send(otherType).empty());
    Dhcp otherCookie{1};
    otherCookie.cookie = {99, 130, 83, 98};
    EXPECT_TRUE(rig.send(otherCookie).empty());
    Bytes cut = message({1});
    // The cookie takes bytes 236 to 239, so a cut at 238 loses half of it.
    cut.resize(238);
    rig.world.sent.clear();
    rig.in(udpFrame(0, ip("255.255.255.255"), 68, 67, cut));
    EXPECT_TRUE(rig.world.sent.empty());
    EXPECT_TRUE(rig.send({1, client1, 0, {{50, 2, 1, 2}}}).empty());
    EXPECT_TRUE(rig.send({9}).empty());
}

TEST(Dhcpv4Server, EmptyListsAFullPoolAndLongLists)
{
    // With nothing configured, the options asked for are still present but have zero length.
    DhcpRig none(std::vector<uint32_t>{});
    none.stack.search_domains.clear();
    auto r = none.send({1, client1, 0, {asked}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].options.at(6), Bytes());
    EXPECT_EQ(r[0].options.at(119), Bytes());

    // Three leases use up this small subnet's pool, so a further DISCOVER gets silence, not a NAK.
    StackRig small({}, 0, "10.0.0.0", 29);
    for (uint8_t i = 1; i <= 3; ++i) {
        Dhcp d{3, {2, 0, 0, 0, 0, i}, 0, {addressOption(50, ("10.0.0." + std::to_string(i)).c_str())}};
        small.in(udpFrame(0, ip("255.255.255.255"), 68, 67, message(d)));
    }
    EXPECT_EQ(small.stack.dhcp().leases().size(), 3u);
    small.world.sent.clear();
    small.in(udpFrame(0, ip("255.255.255.255"), 68, 67, message({1, {2, 0, 0, 0, 0, 9}})));
    EXPECT_TRUE(small.world.sent.empty());

    std::vector<uint32_t> many;
    // 70 servers need 280 bytes, but an option's length is one byte. The most whole addresses that
    // fit in 255 are 63, making 252 bytes.
    for (uint32_t i = 0; i < 70; ++i)
        many.push_back(ip("192.168.2.1") + i);
    DhcpRig big(many);
    big.stack.search_domains.clear();
    for (int i = 0; i < 30; ++i)
        big.stack.search_domains.push_back("domain" + std::to_string(i) + ".example.test");
    r = big.send({1, client1, 0, {asked}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].options.at(6).size(), 63u * 4);
    const Bytes search = r[0].options.at(119);
    EXPECT_LE(search.size(), 255u);
    // Encoded with ample room, the list shows that the reply's shorter one is a plain prefix of
    // it. The first domain takes 22 bytes, the next nine 10 each and later ones 11, so 22 + 90 +
    // 13 * 11 = 255 would just fit.
    const Bytes whole = encode_search_list(big.stack.search_domains, 100000);
    EXPECT_EQ(search, Bytes(whole.begin(), whole.begin() + static_cast<long>(search.size())));
    // Each later domain ends in a pointer to ".example.test": the cut fell after one.
    ASSERT_GE(search.size(), 2u);
    EXPECT_EQ(search[search.size() - 2], 0xC0);
    EXPECT_GT(search.size(), 200u);
}

// A large subnet's pool holds at most 1,024 leases: a REQUEST that needs
// another gets DHCPNAK, a DECLINE is dropped; holders still renew, and a
// release makes room.
TEST(Dhcpv4Server, LeasesAreBoundedInALargeSubnet)
{
    // A /20 has 4096 addresses, so the bound on leases is reached long before addresses run out.
    DhcpRig rig({}, "10.0.0.0", 20);
    // The number fills the last two bytes, high byte first, so every client here has its own
    // address: 1025 ends in 4, 1.
    auto mac = [](uint32_t i) { return Bytes({2, 0, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)}); };
    auto request = [&](uint32_t i, uint32_t address) {
        Bytes option = {50, 4};
        be32(option, address);
        return rig.send({3, mac(i), 0, {option}});
    };
    for (uint32_t i = 1; i <= 1024; ++i) {
        auto r = request(i, ip("10.0.0.0") + i);
        ASSERT_EQ(r.size(), 1u) << i;
        ASSERT_EQ(r[0].type(), 5) << i;
    }
    EXPECT_EQ(rig.stack.dhcp().leases().size(), 1024u);

    auto r = request(1025, ip("10.0.0.0") + 1025);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 6);
    EXPECT_EQ(r[0].order, std::vector<uint8_t>({53, 54}));
    Bytes declined = {50, 4};
    be32(declined, ip("10.0.0.0") + 2000);
    EXPECT_TRUE(rig.send({4, mac(1026), 0, {declined}}).empty());
    EXPECT_EQ(rig.stack.dhcp().leases().size(), 1024u);

    r = request(7, ip("10.0.0.7"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 5) << "a holder renews";
    rig.send({7, mac(7), ip("10.0.0.7")});
    // The same request that was refused above now succeeds, bringing 1023 leases back to 1024.
    r = request(1025, ip("10.0.0.0") + 1025);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].type(), 5) << "the released lease made room";
    EXPECT_EQ(rig.stack.dhcp().leases().size(), 1024u);
}

TEST(EncodeSearchList, LabelsPointersAndSkippedDomains)
{
    // Empty labels are dropped, so "..a..b." encodes as "a.b". An empty domain leaves just its
    // closing zero.
    EXPECT_EQ(encode_search_list({"..a..b.", ""}), Bytes({1, 'a', 1, 'b', 0, 0}));
    // A DNS label holds at most 63 bytes, so the 64-byte one rules out its whole domain. None of
    // it is written, and "test" has nothing to point back to.
    EXPECT_EQ(encode_search_list({std::string(64, 'x') + ".test", "test"}), Bytes({4, 't', 'e', 's', 't', 0}));
    // "test" starts at offset 2 of the first domain, so "b.test" ends in a pointer to 2. The
    // repeated "a.test" is only a pointer to 0.
    EXPECT_EQ(encode_search_list({"a.test", "b.test", "a.test"}),
              Bytes({1, 'a', 4, 't', 'e', 's', 't', 0, 1, 'b', 0xC0, 2, 0xC0, 0}));
}

} // namespace
