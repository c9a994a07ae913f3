#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/network/smsc/smsc_factory.h"
#include "components/network/usernet/user_net_proxy.h"
#include "framework/static_description.h"
#include "host/host_mac_addresses.h"
#include "tests/components/parameter_rows.h"

namespace {

std::vector<HostAdapter> noAdapters() { return {}; }

std::vector<HostAdapter> loopbackThenOne()
{
    return {{1, true, {0, 0, 0, 0, 0, 0}}, {2, false, {0x52, 0x54, 0x00, 0x12, 0xAB, 0x0C}}};
}

struct ListerScope {
    explicit ListerScope(HostAdapterLister lister) : previous(setHostAdapterLister(lister)) {}
    ~ListerScope() { setHostAdapterLister(previous); }
    HostAdapterLister previous;
};

std::string macDefault() { return findRow(SMSC_Factory::description().instanceInfo(), "mac_address")->defaultText; }

std::string macAfterFactory(HostAdapterLister lister)
{
    ListerScope scope(lister);
    ke::ComponentFactory* factory = SMSC_Factory::create();
    const std::string text = findRow(*factory->getInstanceInfo(0u), "mac_address")->defaultText;
    factory->release();
    return text;
}

// Writes recognisable data for each option; the domain search list is
// long enough to need two options.
class FakeServer : public DhcpOptionWriter {
public:
    void writeSubnetMask(std::vector<uint8_t>& d) const override { d.insert(d.end(), {255, 255, 255, 0}); }
    void writeRouter(std::vector<uint8_t>& d) const override { d.insert(d.end(), {10, 0, 2, 2}); }
    void writeDomainNameServers(std::vector<uint8_t>& d) const override
    {
        d.insert(d.end(), {10, 0, 2, 3, 8, 8, 8, 8});
    }
    void writeBroadcastAddress(std::vector<uint8_t>& d) const override { d.insert(d.end(), {10, 0, 2, 255}); }
    void writeDomainSearch(std::vector<uint8_t>& d) const override { d.insert(d.end(), searchLength, 'a'); }
    size_t searchLength = 3;
};

// The option codes of a reply, in order.
std::vector<int> codes(const std::vector<uint8_t>& reply)
{
    std::vector<int> out;
    for (size_t at = 0; at + 1 < reply.size(); at += 2 + reply[at + 1])
        out.push_back(reply[at]);
    return out;
}

uint32_t maskOf(std::vector<uint8_t> option) { return UserNetProxy::requestedOptionMask(option.data(), option.size()); }

} // namespace

TEST(NetworkDescriptions, EthernetControllerTable)
{
    // Before any factory the default is the placeholder text.
    EXPECT_EQ("00:02:v7:id:00:02", macDefault());
    const ke::InstanceInfo& e = SMSC_Factory::description().instanceInfo();
    expectRows(e, {
                      {1, "enabled", B, 0, 1, 0, "", "Host interface connection enabled"},
                      {2, "mac_address", T, 0, 0, 0, "00:02:v7:id:00:02", "Host/model MAC address"},
                      {3, "promiscuous", B, 0, 1, 1, "", "Put host into promiscuous mode"},
                      {4, "cache_size", I, 8192, 131072, 65536, "", "Size of cache memory in SMSC MMU"},
                      {5, "not_lan911x", B, 0, 1, 0, "", "Gracefully fail SMSC LAN911x driver probe"},
                  });
}

TEST(NetworkDescriptions, EachFactoryRewritesTheMacDefault)
{
    EXPECT_EQ("00:02:f7:ef:ab:0c", macAfterFactory(&loopbackThenOne));
    EXPECT_EQ("00:02:f7:ef:00:02", macAfterFactory(&noAdapters));
    EXPECT_EQ("00:02:f7:ef:ab:0c", macAfterFactory(&loopbackThenOne));
    EXPECT_EQ("00:02:f7:ef:ab:0c", macDefault());
}

TEST(NetworkDescriptions, BroadcastAddress)
{
    const std::vector<uint8_t> all(UserNetProxy::broadcast_mac, UserNetProxy::broadcast_mac + 6);
    EXPECT_EQ(std::vector<uint8_t>(6, 0xff), all);
}

TEST(NetworkDescriptions, DhcpOptionTable)
{
    const uint32_t expected[] = {1, 3, 6, 28, 119};
    for (size_t i = 0; i < UserNetProxy::dhcpOptionCount; ++i)
        EXPECT_EQ(expected[i], UserNetProxy::dhcp_option_table[i].code);
}

TEST(NetworkDescriptions, RepliesCarryRequestedOptionsInTableOrder)
{
    struct Case {
        std::vector<uint8_t> option;
        std::vector<int> reply;
    };
    const Case cases[] = {
        {{55, 3, 119, 6, 1}, {1, 6, 119}},
        {{55, 4, 2, 4, 50, 200}, {}},                   // only codes outside the table
        {{55, 5, 6, 6, 99, 3, 6}, {3, 6}},              // repeats and unknown codes change nothing
        {{55, 0, 1, 3}, {}},                            // nothing past the option's own length
        {{55, 9, 28, 1}, {1, 28}},                      // a length past the packet's end
        {{54, 2, 1, 3}, {}},                            // not a parameter request list
        {{55}, {}},
    };
    FakeServer server;
    for (const Case& c : cases) {
        std::vector<uint8_t> reply;
        UserNetProxy::appendRequestedOptions(maskOf(c.option), server, reply);
        EXPECT_EQ(c.reply, codes(reply)) << c.option.size();
    }
    std::vector<uint8_t> reply;
    UserNetProxy::appendRequestedOptions(maskOf({55, 2, 6, 1}), server, reply);
    EXPECT_EQ((std::vector<uint8_t>{1, 4, 255, 255, 255, 0, 6, 8, 10, 0, 2, 3, 8, 8, 8, 8}), reply);
}

TEST(NetworkDescriptions, OptionDataBeyond255OctetsContinuesInASecondOption)
{
    FakeServer server;
    server.searchLength = 300;
    std::vector<uint8_t> reply;
    UserNetProxy::appendRequestedOptions(maskOf({55, 1, 119}), server, reply);
    ASSERT_EQ(2u + 255u + 2u + 45u, reply.size());
    EXPECT_EQ(119, reply[0]);
    EXPECT_EQ(255, reply[1]);
    EXPECT_EQ(119, reply[257]);
    EXPECT_EQ(45, reply[258]);
}
