// The push bracket of the clock outputs: looks held while a push is open
// settle once, when the outermost push ends, and a withdrawn one never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/clocks/clock_push.h"
#include "framework/frequency_observer.h"
#include "tests/components/clocks/clock_tree_fixture.h"

namespace {

struct Looker : ke::ClockPush::Settler {
    explicit Looker(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    void settle() override { log.push_back(name + (ke::ClockPush::open() ? " inside" : " after")); }
    const char* getName() const override { return name.c_str(); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(ClockPush, HeldLooksSettleOnceWhenTheOutermostPushEnds)
{
    std::vector<std::string> log;
    Looker a(log, "a");
    Looker b(log, "b");
    Looker gone(log, "gone");
    EXPECT_FALSE(ke::ClockPush::open());
    {
        const ke::ClockPush outer;
        {
            const ke::ClockPush inner;
            EXPECT_TRUE(ke::ClockPush::open());
            ke::ClockPush::settleLater(&a);
            ke::ClockPush::settleLater(&gone);
        }
        EXPECT_TRUE(log.empty());
        ke::ClockPush::settleLater(&b);
        ke::ClockPush::settleLater(&a);
        ke::ClockPush::withdraw(&gone);
    }
    EXPECT_FALSE(ke::ClockPush::open());
    EXPECT_EQ((std::vector<std::string>{"a after", "b after"}), log);
    {
        const ke::ClockPush again; // nothing held from the last one
    }
    EXPECT_EQ(2u, log.size());
}

// What an observer of a divider below a pushed clock sees as the push runs.
struct RateLog : ke::v1_scheduler::FrequencyObserver {
    const char* getName() const override { return "log"; }
    void notifyFrequencyChanged(ke::v1_scheduler::FrequencySource* source) override
    {
        seen.push_back({source->getFrequency(), ke::ClockPush::open()});
    }
    void notifyFrequencySourceDestroyed(ke::v1_scheduler::FrequencySource*) override {}
    std::vector<std::pair<double, bool>> seen;
};

TEST(ClockPush, TheOutputsPushTheirSourceAgainInsideOne)
{
    clocktest::ClockTree tree;
    ke::ClockDivider& first = tree.divider("first", 50, 1, &tree.master().clk_out);
    ke::ClockDivider& second = tree.divider("second", 2, 1, &first.clk_out);
    tree.interconnect();
    RateLog log;
    ke::v1_scheduler::FrequencySource* source = second.clk_out.getClock();
    ASSERT_NE(nullptr, source);
    source->addFrequencyObserver(&log);
    tree.master().getControlPort().reset(0);
    first.getControlPort().reset(0);
    // Through 0 and back, every step inside a push.
    const std::vector<std::pair<double, bool>> expected = {{0.0, true}, {100.0, true}, {0.0, true}, {100.0, true}};
    EXPECT_EQ(expected, log.seen);
    source->removeFrequencyObserver(&log);
}

} // namespace
