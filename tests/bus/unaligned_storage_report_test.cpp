// The ZOLVAR_BUS_SLAVE_UNALIGNED report: the accepted texts with their
// exact output, the over-100 warning, the malformed texts that end the
// process, and one report of a value however many slaves are built.

#include "bus/slave/bus_slave.h"
#include "bus/slave/unaligned_storage_report.h"
#include "tests/framework/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

std::string reportOf(uint32_t host, uint32_t kib, uint32_t unaligned)
{
    return "ZOLVAR_BUS_SLAVE_UNALIGNED:-\n    percent_aligned_host_page  = " + std::to_string(host)
        + "\n    percent_aligned_1KiB       = " + std::to_string(kib) + "\n    percent_unaligned_1KiB     = "
        + std::to_string(unaligned) + "\n";
}

TEST(UnalignedStorageReport, AcceptedTextsAndTheirReports)
{
    const struct {
        const char* text;
        uint32_t host, kib, unaligned;
    } cases[] = {
        {"", 100, 0, 0},
        {"percent_aligned_1KiB=20", 80, 20, 0},
        {"percent_aligned_host_page=50, \t percent_aligned_1KiB \n=  30 ", 50, 30, 20},
        {"percent_aligned_host_page=0x10,", 16, 0, 84},
        {"percent_aligned_1KiB=010,percent_aligned_1KiB=5", 95, 5, 0},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        pv::UnalignedStorageReport::report(c.text, out, err);
        EXPECT_EQ(out.str(), reportOf(c.host, c.kib, c.unaligned)) << c.text;
        EXPECT_EQ(err.str(), "") << c.text;
    }
}

TEST(UnalignedStorageReport, SharesOverAHundredAreReportedAndAccepted)
{
    std::ostringstream out, err;
    pv::UnalignedStorageReport::report("percent_aligned_host_page=90,percent_aligned_1KiB=20", out, err);
    EXPECT_EQ(err.str(),
              "Failed to parse environment variable ZOLVAR_BUS_SLAVE_UNALIGNED:-\n"
              "    percent_aligned_host_page=90,percent_aligned_1KiB=20\n"
              "Total percentages add up to more than 100!"
              "    percent_aligned_host_page  = 90\n"
              "    percent_aligned_1KiB       = 20\n");
    EXPECT_EQ(out.str(), reportOf(90, 20, 4294967286u));
}

std::string failureOf(const std::string& text)
{
    return "Failed to parse environment variable ZOLVAR_BUS_SLAVE_UNALIGNED:-\n    " + text + "\n";
}

// A malformed setting is the user's: the message, then exit code 1, as the
// program's other refused settings end; no abort and no core file.
TEST(UnalignedStorageReportDeathTest, MalformedTextsEndTheProcess)
{
    const char* const texts[] = {
        "percent_aligned_1KiB",   "percent_aligned_1KiB=", "other=1", "Percent_aligned_1KiB=1",
        "percent_aligned_1KiB=2x", ",percent_aligned_1KiB=1", "0",
    };
    for (const char* text : texts) {
        EXPECT_EXIT(
            {
                std::ostringstream out;
                pv::UnalignedStorageReport::report(text, out, std::cerr);
            },
            testing::ExitedWithCode(1), testing::Eq(failureOf(text)))
            << text;
    }
}

// The variable is the process's: the slaves report a value once, and a
// malformed one ends the process after one message.
TEST(UnalignedStorageReportDeathTest, TheSlavesOfAProcessReportAValueOnce)
{
    testsupport::expectInFreshProcess([] {
        setenv("ZOLVAR_BUS_SLAVE_UNALIGNED", "", 1);
        testing::internal::CaptureStdout();
        std::vector<std::unique_ptr<pv::BusSlave>> slaves;
        for (const char* name : {"a", "b", "c"})
            slaves.emplace_back(pv::BusSlave::create(name, nullptr, 0x1000, 3));
        // A slave built after the value changed reports the new value.
        setenv("ZOLVAR_BUS_SLAVE_UNALIGNED", "percent_aligned_1KiB=20", 1);
        for (const char* name : {"d", "e"})
            slaves.emplace_back(pv::BusSlave::create(name, nullptr, 0x1000, 3));
        const std::string printed = testing::internal::GetCapturedStdout();
        if (printed != reportOf(100, 0, 0) + reportOf(80, 20, 0))
            std::cerr << printed;
        return 0;
    });
    EXPECT_EXIT(
        {
            setenv("ZOLVAR_BUS_SLAVE_UNALIGNED", "0", 1);
            std::unique_ptr<pv::BusSlave> a(pv::BusSlave::create("a", nullptr, 0x1000, 3));
            std::unique_ptr<pv::BusSlave> b(pv::BusSlave::create("b", nullptr, 0x1000, 3));
            std::exit(0);
        },
        testing::ExitedWithCode(1), testing::Eq(failureOf("0")));
}

TEST(UnalignedStorageReportDeathTest, NothingIsPrintedWhileUnset)
{
    EXPECT_EXIT(
        {
            unsetenv("ZOLVAR_BUS_SLAVE_UNALIGNED");
            testing::internal::CaptureStdout();
            std::unique_ptr<pv::BusSlave> a(pv::BusSlave::create("a", nullptr, 0x1000, 3));
            std::cerr << (testing::internal::GetCapturedStdout().empty() ? "silent" : "printed");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "silent");
}

} // namespace
