#include "vyt/vyt_api.h"

#include "framework/scheduler_interface.h"
#include "vyt/vyt_report_handler_if.h"
#include "vyt/vyt_simcontrol_if.h"

#include <gtest/gtest.h>

namespace {

// Answers fixed objects and counts what the layer asks for.
class fake_scheduler : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    ke::v1_scheduler::Timer* createTimer(const char*, ke::v1_scheduler::TimerCallback*) override { return nullptr; }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char*) override { return nullptr; }
    void wait(ke::v1_scheduler::ThreadSignal*) override {}
    void wait(uint64_t) override {}
    void setMinSyncLatency(uint64_t ticks) override { latency = ticks; }
    using SchedulerInterfaceForComponents::setMinSyncLatency;
    void addCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    void removeCallback(ke::v1_scheduler::SchedulerCallback*) override {}
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable*) override
    {
        return nullptr;
    }
    void stopRequest() override {}
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}
    uint64_t latency = 99;
};

class fake_report_handler : public vyt::vyt_report_handler_if {
public:
    void set_verbosity_level(int) override {}
    int get_verbosity_level() override { return 200; }
    void info(const char*, const char*, int, const char*, ...) override {}
    void info(int, const char*, const char*, int, const char*, ...) override {}
    void warning(const char*, const char*, int, const char*, ...) override {}
    void error(const char*, const char*, int, const char*, ...) override {}
    void fatal(const char*, const char*, int, const char*, ...) override {}
};

class fake_controller : public vyt::vyt_simcontrol_if {
public:
    ke::v1_scheduler::SchedulerInterfaceForComponents* get_scheduler_mapping() override
    {
        order += "s";
        return &scheduler;
    }
    vyt::vyt_report_handler_if* get_report_handler() override
    {
        order += "r";
        return &reports;
    }
    void run() override {}
    void stop() override {}
    bool is_running() override { return false; }
    void stop_acknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}
    void process_idle() override {}
    void shutdown() override {}
    void add_callback(vyt::vyt_simcallback_if*) override {}
    void remove_callback(vyt::vyt_simcallback_if*) override {}

    fake_scheduler scheduler;
    fake_report_handler reports;
    std::string order;
};

TEST(VytApi, InitializeKeepsTheControllersObjects)
{
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), nullptr);
    fake_controller controller;
    vyt::vyt_initialize("IoT_Velmora", &controller);
    EXPECT_EQ(controller.order, "rs"); // the report handler first: the mapping reports as it is built
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), &controller.reports);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), &controller.scheduler);
    vyt::vyt_set_min_sync_latency(100 / 1e8); // 100 ticks of 10 ns at 1 ps
    EXPECT_EQ(controller.scheduler.latency, 1000000u);
    EXPECT_EQ(vyt::vyt_get_error_count(), 0u);
    EXPECT_TRUE(vyt::vyt_get_exitcode_list().empty());
    EXPECT_NE(std::string(vyt::VYT_ID_ZM_DEPRECATION), "");
    vyt::vyt_initialize(nullptr, nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_report_handler(), nullptr);
    EXPECT_EQ(vyt::vyt_get_curr_scheduler_mapping(), nullptr);
}

} // namespace
