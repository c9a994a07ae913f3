// The MMC card with block delays on ("p_fast_access" false) on the real
// scheduler: its timer child's co-routine offers each next block 4096 ticks
// of "clk_in" after the interface's Rx_rdy or Tx_done.
#include "tests/gen/board/scenarios/thread_scenario.h"
#include "tests/gen/board/mmc_card_fixture.h"

#include "gen/board/mmc_card_tables.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace threadtest;
using namespace mmctest;
using namespace IoT_Velmora_NMS::mmc;

constexpr double kClockHz = 1e6; // one tick of clk_in per microsecond


class MMCTimingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.start();
        ke::Params params = imageParams(folder.make("img.dat", 1 << 20, 1 << 20));
        params["p_fast_access"] = "false";
        params["diagnostics"] = "3";
        card.reset(new Card(params, &scheduler.env.context));
        clock.attach(*card->card->findPort("clk_in"));
        card->start();
        card->host.cmd(7, 0);
        card->takeMessages();
    }
    void TearDown() override { card->terminate(); }

    void run(uint64_t microseconds) { sc_core::sc_start(sc_core::sc_time(double(microseconds), sc_core::SC_US)); }

    RealScheduler scheduler;
    TestClock clock{kClockHz};
    imagefiles::Folder folder;
    std::unique_ptr<Card> card;
};

TEST_F(MMCTimingScenario, EachReadBlockWaitsItsBlockTime)
{
    card->host.cmd(23, 2);
    EXPECT_EQ(card->host.cmd(18, 0), MMC_RESP_SHORT);
    EXPECT_TRUE(card->host.rx.empty()) << "the first block waits too";
    EXPECT_EQ(card->card->getState(), DATA);
    run(4095);
    EXPECT_TRUE(card->host.rx.empty());
    run(2);
    ASSERT_EQ(card->host.rx.size(), 1u);
    run(903); // t = 5000
    card->host.rxReady();
    run(4095);
    EXPECT_EQ(card->host.rx.size(), 1u);
    run(2);
    ASSERT_EQ(card->host.rx.size(), 2u);
    card->host.rxReady();
    EXPECT_EQ(card->card->getState(), TRANSFER);
    run(10000);
    EXPECT_EQ(card->host.rx.size(), 2u);
}

TEST_F(MMCTimingScenario, EachNextWriteBlockWaitsAfterTxDone)
{
    card->host.cmd(23, 2);
    EXPECT_EQ(card->host.cmd(25, 0), MMC_RESP_SHORT);
    ASSERT_EQ(card->host.tx.size(), 1u) << "the first destination at once";
    run(1000);
    card->host.txDone();
    run(4095);
    EXPECT_EQ(card->host.tx.size(), 1u);
    run(2);
    ASSERT_EQ(card->host.tx.size(), 2u);
    card->host.txDone();
    EXPECT_EQ(card->card->getState(), TRANSFER);
}

TEST_F(MMCTimingScenario, StopWhileTheWriteTimerIsPendingEndsIt)
{
    card->host.cmd(23, 3);
    card->host.cmd(25, 0);
    card->host.txDone();
    run(100);
    card->takeMessages();
    EXPECT_EQ(card->host.cmd(12, 0), MMC_RESP_SHORT);
    EXPECT_EQ(card->word0(), 0x00000D00u) << "state RECEIVE at the command";
    EXPECT_EQ(card->card->getState(), TRANSFER);
    const std::vector<Message> messages = card->takeMessages();
    int flushes = 0;
    for (const Message& m : messages)
        flushes += m.text.compare(0, 18, "Flushing block at ") == 0 ? 1 : 0;
    EXPECT_EQ(flushes, 1);
    run(10000);
    EXPECT_EQ(card->host.tx.size(), 1u) << "no further Tx";
}

} // namespace
