// The bus slave factory and its parameters, and the mends of a size that is
// not whole pages and of an access width the slave does not serve.

#include "bus/slave/bus_slave.h"
#include "bus/slave/bus_slave_factory.h"
#include "framework/params.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests build slaves through the factory from string parameters and check the size, width
// code, name and printed report. instantiate captures standard output around construction and
// returns the slave and the text together, so a case can check both a mended value and whether it
// was reported. widthCode is also tested alone: it answers -1 for a width that is not served,
// while a slave built with such a width gets code 3.
struct Made {
    std::unique_ptr<pv::BusSlave> slave;
    std::string printed;
};

Made instantiate(const ke::Params& params)
{
    ke::ComponentFactory* factory = pv::BusSlaveFactory::create();
    testing::internal::CaptureStdout();
    ke::ComponentBase* made = factory->instantiate("board:ram", nullptr, params);
    // Braced initialisers run left to right. The cast gives null if the component is of another
    // type, which the caller's ASSERT_NE catches.
    Made result{std::unique_ptr<pv::BusSlave>(dynamic_cast<pv::BusSlave*>(made)), testing::internal::GetCapturedStdout()};
    factory->release();
    return result;
}

TEST(BusSlaveFactory, ParametersGiveSizeAndWidthCode)
{
    // A null entry leaves the parameter unset, which gives size 0 and code 3 without a report.
    // Sizes round up: 0x1800 is one and a half pages and becomes 0x2000.
    const struct {
        const char* size;
        const char* width;
        uint64_t expectedSize;
        uint32_t code;
        bool reported;
    } cases[] = {
        {nullptr, nullptr, 0, 3, false},    {"0x10000", "16", 0x10000, 4, false}, {"4096", "1", 4096, 0, false},
        {"true", "2", 4096, 1, true},       {"0x1800", "4", 0x2000, 2, true},     {"0x1000", "3", 0x1000, 3, true},
        {"0x1000", "32", 0x1000, 3, true},
    };
    for (const auto& c : cases) {
        ke::Params params;
        if (c.size)
            params["size"] = c.size;
        if (c.width)
            params["max_access_width"] = c.width;
        Made made = instantiate(params);
        ASSERT_NE(made.slave, nullptr);
        EXPECT_EQ(made.slave->getHierarchicalName(), "board.ram");
        EXPECT_EQ(made.slave->size, c.expectedSize) << (c.size ? c.size : "-");
        EXPECT_EQ(made.slave->flags, c.code) << (c.width ? c.width : "-");
        EXPECT_EQ(!made.printed.empty(), c.reported) << made.printed;
    }
}

TEST(BusSlaveFactory, AnUnevenSizeIsReportedByName)
{
    ke::Params params;
    params["size"] = "0x1801";
    Made made = instantiate(params);
    EXPECT_NE(made.printed.find("size 0x1801 is not a multiple of 4 KiB; using 0x2000"), std::string::npos) << made.printed;
    EXPECT_EQ(made.slave->size, 0x2000u);
}

TEST(BusSlaveFactory, WidthCodes)
{
    // The code is the base-two logarithm of the width in bytes, so 8 gives 3. 32 is a power of two
    // but lies beyond the largest served width, 16.
    const uint32_t widths[] = {1, 2, 4, 8, 16, 0, 3, 32};
    const int32_t codes[] = {0, 1, 2, 3, 4, -1, -1, -1};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(pv::BusSlaveFactory::widthCode(widths[i]), codes[i]) << widths[i];
}

} // namespace
