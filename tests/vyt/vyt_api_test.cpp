#include "vyt/vyt_api.h"

#include "fake_controller.h"
#include "vyt/vyt_evs_base.h"
#include "vyt/vyt_layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The layer's state is process-wide: every case starts as a fresh process
// would and leaves nothing behind, whatever ran before it in the binary.
class VytApi : public ::testing::Test {
protected:
    void SetUp() override { vyt::vyt_layer::reset(); }
    void TearDown() override { vyt::vyt_layer::reset(); }
};

TEST_F(VytApi, InitializeKeepsTheControllersObjects)
{
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), nullptr);
    vyttest::fake_controller controller;
    vyt::vyt_initialize("IoT_Velmora", &controller);
    EXPECT_EQ(controller.order, "rs"); // the report handler first: the mapping reports as it is built
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), &controller.reports);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), &controller.scheduler);
    vyt::vyt_set_min_sync_latency(100 / 1e8); // 100 ticks of 10 ns at 1 ps
    EXPECT_EQ(controller.scheduler.latency, 1000000u);
    EXPECT_EQ(vyt::vyt_get_error_count(), 0u);
    EXPECT_TRUE(vyt::vyt_get_exitcode_list().empty());
    EXPECT_STREQ(vyt::VYT_ID_ZM_DEPRECATION, "/ZM/VYT/DEPRECATION");
    vyt::vyt_initialize(nullptr, nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), nullptr);
}

TEST_F(VytApi, BannerShowsUnlessDisabledAndKeepsTheKernelsCopyrightWithIt)
{
    ::unsetenv("ZM_VYT_DISABLE_BANNER");
    ::unsetenv("SC_COPYRIGHT_MESSAGE");
    vyttest::fake_controller controller;
    testing::internal::CaptureStdout();
    vyt::vyt_initialize("IoT_Velmora", &controller);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown.rfind("IoT_Velmora ", 0), 0u) << shown;
    EXPECT_NE(shown.find("SystemC"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Copyright"), std::string::npos) << shown;
    EXPECT_EQ(std::getenv("SC_COPYRIGHT_MESSAGE"), nullptr);

    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    testing::internal::CaptureStdout();
    vyt::vyt_initialize("IoT_Velmora", &controller);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(std::getenv("SC_COPYRIGHT_MESSAGE"), nullptr);
    EXPECT_STREQ(std::getenv("SC_COPYRIGHT_MESSAGE"), "DISABLE");
    vyt::vyt_initialize(nullptr, nullptr);
}

TEST_F(VytApi, EndingTheSimulationListsTheCodeAndShutsDown)
{
    ::setenv("ZM_VYT_DISABLE_BANNER", "1", 1);
    vyttest::fake_controller controller;
    vyt::vyt_initialize("IoT_Velmora", &controller);
    vyt::vyt_end_simulation(300);
    vyt::vyt_end_simulation(-5);
    const std::vector<vyt::vyt_exitcode_entry> list = vyt::vyt_get_exitcode_list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].exitcode, 300);
    EXPECT_EQ(list[1].exitcode, -5);
    EXPECT_EQ(controller.shutdowns, 2);
    vyt::vyt_initialize(nullptr, nullptr);
}

TEST_F(VytApi, OneExportedSubsystemOnly)
{
    vyt::vyt_evs_base first("first", nullptr);
    vyt::vyt_evs_base second("second", nullptr); // allowed until the program asks for one
    vyt::vyt_set_single_evs();
    try {
        vyt::vyt_evs_base third("third", nullptr);
        FAIL() << "a third subsystem was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "only one exported subsystem may exist; 'second' exists already");
    }
}

} // namespace
