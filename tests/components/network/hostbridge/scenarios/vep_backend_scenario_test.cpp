// The back end's worker and hand-over on the real scheduler: frames the
// worker pushes reach sendToMaster in order on the simulation thread.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "components/network/hostbridge/ethernet_frame.h"
#include "components/network/hostbridge/vep_backend.h"
#include "components/network/hostbridge/virtual_ethernet.h"
#include "tests/framework/fake_environment.h"
#include "tests/host/threads_named.h"

namespace {

using namespace vyt_test;

// A back end whose worker pushes the frames it is handed, then waits.
class QueueBackend : public VEPBackend {
public:
    QueueBackend(ke::SimulationContext* context, VirtualEthernet* port) : VEPBackend(context, nullptr, port, 0) {}
    ~QueueBackend() override { stop(); }

    bool send(const uint8_t*, int32_t, int32_t*) override { return true; }
    void workerStep() override
    {
        std::unique_lock<std::mutex> hold(lock_);
        woken_.wait_for(hold, std::chrono::milliseconds(50), [this] { return !queue_.empty() || wakeCalled_; });
        wakeCalled_ = false;
        for (const std::vector<uint8_t>& frame : queue_)
            pushed_.push_back(pushToTarget(frame.data(), static_cast<uint32_t>(frame.size())));
        queue_.clear();
        if (!pushed_.empty())
            done_.notify_all();
    }
    void wake() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        wakeCalled_ = true;
        woken_.notify_all();
    }
    void beforeStart() override { ++starts; }

    // Hands frames to the worker and waits until it pushed them all.
    void pushFromWorker(const std::vector<std::vector<uint8_t>>& frames)
    {
        std::unique_lock<std::mutex> hold(lock_);
        pushed_.clear();
        queue_ = frames;
        woken_.notify_all();
        done_.wait_for(hold, std::chrono::seconds(5), [&] { return pushed_.size() == frames.size(); });
    }
    std::vector<bool> pushed()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return pushed_;
    }

    int starts = 0;

private:
    std::mutex lock_;
    std::condition_variable woken_;
    std::condition_variable done_;
    std::vector<std::vector<uint8_t>> queue_;
    std::vector<bool> pushed_;
    bool wakeCalled_ = false;
};

struct Controller {
    void onFrame(EthernetFrame* frame)
    {
        frames.emplace_back(frame->data, frame->data + frame->length);
        threads.push_back(std::this_thread::get_id());
        if (backend != nullptr && frames.size() == 1)
            writeOffsetAtFirst = backend->toTargetRing().writeOffset();
    }
    VirtualEthernet eth;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::thread::id> threads;
    const VEPBackend* backend = nullptr;
    uint32_t writeOffsetAtFirst = 0;
};

using hosttest::threadsNamed;

std::vector<uint8_t> frameOf(uint8_t tag, size_t length) { return std::vector<uint8_t>(length, tag); }

class VEPBackendScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = start_scheduler();
        ASSERT_NE(mapping, nullptr);
        report_capture::install();
        env.registry.components["scheduler"] = mapping;
        controller.eth.sendToMaster.bind<&Controller::onFrame>(&controller);
        controller.eth.connect(bridgeEnd);
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    Controller controller;
    VirtualEthernet bridgeEnd;
};

TEST_F(VEPBackendScenario, WorkerFramesReachTheControllerInOrderOnTheSimulationThread)
{
    QueueBackend backend(&env.context, &bridgeEnd);
    controller.backend = &backend;
    backend.start();
    backend.pushFromWorker({frameOf(1, 60), frameOf(2, 1514), frameOf(3, 64)});
    EXPECT_EQ(backend.pushed(), std::vector<bool>({true, true, true}));
    EXPECT_TRUE(controller.frames.empty()); // nothing runs before the scheduler
    sc_core::sc_start();
    ASSERT_EQ(controller.frames.size(), 3u);
    EXPECT_EQ(controller.frames[0], frameOf(1, 60));
    EXPECT_EQ(controller.frames[1], frameOf(2, 1514));
    EXPECT_EQ(controller.frames[2], frameOf(3, 64));
    for (std::thread::id thread : controller.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // The first callback found all three and drained them.
    EXPECT_EQ(controller.writeOffsetAtFirst, FrameRing::recordSize(60) + FrameRing::recordSize(1514) +
                                                 FrameRing::recordSize(64));
    EXPECT_TRUE(backend.toTargetRing().empty());
    backend.stop();
}

TEST_F(VEPBackendScenario, WithNothingBoundFramesAreDropped)
{
    VirtualEthernet lonely;
    QueueBackend backend(&env.context, &lonely);
    backend.start();
    backend.pushFromWorker({frameOf(1, 60), frameOf(2, 60)});
    sc_core::sc_start();
    EXPECT_TRUE(controller.frames.empty());
    EXPECT_TRUE(backend.toTargetRing().empty());
    backend.stop();
}

TEST_F(VEPBackendScenario, StopWithoutAWorkerLeavesTheRing)
{
    QueueBackend backend(&env.context, &bridgeEnd);
    ASSERT_TRUE(backend.pushToTarget(frameOf(7, 60).data(), 60));
    backend.stop();
    EXPECT_FALSE(backend.toTargetRing().empty());
    EXPECT_EQ(backend.starts, 0);
    sc_core::sc_start();
    ASSERT_EQ(controller.frames.size(), 1u);
}

TEST_F(VEPBackendScenario, StartingTwiceRestartsTheWorkerAndEmptiesTheRing)
{
    QueueBackend backend(&env.context, &bridgeEnd);
    backend.start();
    backend.pushFromWorker({frameOf(1, 60), frameOf(2, 60)});
    EXPECT_FALSE(backend.toTargetRing().empty());
    backend.start();
    EXPECT_EQ(backend.starts, 2);
    EXPECT_TRUE(backend.isRunning());
    EXPECT_TRUE(backend.toTargetRing().empty());
    EXPECT_EQ(backend.toTargetRing().allocatedBlocks(), 0);
    sc_core::sc_start();
    EXPECT_TRUE(controller.frames.empty());
    backend.stop();
}

TEST_F(VEPBackendScenario, TheWorkerCarriesItsNameOnlyWhileRunning)
{
    QueueBackend backend(&env.context, &bridgeEnd);
    EXPECT_EQ(threadsNamed("ZM VEPBackend"), 0);
    backend.start();
    EXPECT_TRUE(backend.isRunning());
    EXPECT_EQ(threadsNamed("ZM VEPBackend"), 1);
    backend.stop();
    EXPECT_FALSE(backend.isRunning());
    EXPECT_EQ(hosttest::threadsNamedAfterJoin("ZM VEPBackend"), 0);
}

TEST_F(VEPBackendScenario, OversizedAndEmptyFramesAreRefused)
{
    QueueBackend backend(&env.context, &bridgeEnd);
    std::vector<uint8_t> big(FrameRing::maxFrame + 1, 1);
    EXPECT_FALSE(backend.pushToTarget(big.data(), 0));
    EXPECT_FALSE(backend.pushToTarget(big.data(), static_cast<uint32_t>(big.size())));
    EXPECT_TRUE(backend.toTargetRing().empty());
    sc_core::sc_start();
    EXPECT_TRUE(controller.frames.empty());
}

} // namespace
