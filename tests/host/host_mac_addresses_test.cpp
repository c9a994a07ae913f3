#include "host/host_mac_addresses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<HostAdapter> noAdapters() { return {}; }

std::vector<HostAdapter> onlyLoopback() { return {{1, true, {0, 0, 0, 0, 0, 0}}}; }

// Out of index order, with a loopback adapter and one of another length.
std::vector<HostAdapter> mixed()
{
    return {
        {7, false, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15}},
        {1, true, {0, 0, 0, 0, 0, 0}},
        {2, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, false, {0x52, 0x54, 0x00, 0x12, 0xab, 0x0c}},
    };
}

struct ListerScope {
    explicit ListerScope(HostAdapterLister lister) : previous(setHostAdapterLister(lister)) {}
    ~ListerScope() { setHostAdapterLister(previous); }
    HostAdapterLister previous;
};

} // namespace

TEST(HostMACAddresses, NoUsableAdapterAnswersFalse)
{
    for (HostAdapterLister lister : {&noAdapters, &onlyLoopback}) {
        ListerScope scope(lister);
        uint8_t out[2][6] = {};
        EXPECT_FALSE(getHostMACAddresses(out, 2));
    }
}

TEST(HostMACAddresses, IndexOrderSkippingLoopbackAndOtherLengths)
{
    ListerScope scope(&mixed);
    uint8_t out[3][6] = {};
    ASSERT_TRUE(getHostMACAddresses(out, 3));
    const uint8_t first[6] = {0x52, 0x54, 0x00, 0x12, 0xab, 0x0c};
    const uint8_t second[6] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    const uint8_t untouched[6] = {};
    EXPECT_EQ(0, std::memcmp(first, out[0], 6));
    EXPECT_EQ(0, std::memcmp(second, out[1], 6));
    EXPECT_EQ(0, std::memcmp(untouched, out[2], 6));
}

TEST(HostMACAddresses, StopsAtTheCountAndRefusesNoRoom)
{
    ListerScope scope(&mixed);
    uint8_t out[1][6] = {};
    EXPECT_TRUE(getHostMACAddresses(out, 1));
    EXPECT_EQ(0xab, out[0][4]);
    EXPECT_FALSE(getHostMACAddresses(out, 0));
    EXPECT_FALSE(getHostMACAddresses(nullptr, 1));
}
