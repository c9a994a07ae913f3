// The P-Channel listener: every request accepted, traced and, with
// diagnostics, reported.

#include <gtest/gtest.h>

#include "components/power/pchannel_listener.h"
#include "components/power/pchannel_listener_factory.h"
#include "framework/params.h"
#include "framework/trace/component_trace.h"
#include "tests/components/clocks/trace_listener.h"
#include "tests/framework/fake_environment.h"

namespace {

using PChannelListener_Component::PChannelListener;

// Both units connect to the one slave port, so they share a single history. Each static record
// holds the previous state and the requested one: the first request starts from 0, the repeated 8
// is still recorded as {8, 8}, and unitB's 0x1A follows the 8 left by unitA.
TEST(PChannelListener, AcceptsEveryRequestAndChainsTheHistory)
{
    fakeenv::Environment env;
    PChannelListener listener("top:listener", &env.context, ke::Params());
    ke::PChannel unitA, unitB;
    unitA.connect(listener.dev_pchannel_s);
    unitB.connect(listener.dev_pchannel_s);
    clocktest::TraceListener trace(listener.staticTrace);
    clocktest::TraceListener dynamic(listener.dynamicTrace);
    // Capturing starts before the first request and ends when the text is fetched, so the empty
    // string covers all three requests.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0u, unitA.prequest(8));
    EXPECT_EQ(0u, unitA.prequest(8));
    EXPECT_EQ(0u, unitB.prequest(0x1A));
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "diagnostics off";
    // This check is fatal because the lines below index the records.
    ASSERT_EQ(3u, trace.records.size());
    EXPECT_EQ((std::vector<uint64_t>{0, 8}), trace.records[0]);
    EXPECT_EQ((std::vector<uint64_t>{8, 8}), trace.records[1]);
    EXPECT_EQ((std::vector<uint64_t>{8, 0x1A}), trace.records[2]);
    EXPECT_TRUE(dynamic.records.empty());
    EXPECT_EQ(0x1Au, listener.lastPState());
}

TEST(PChannelListener, DiagnosticsReportEachRequest)
{
    fakeenv::Environment env;
    ke::Params params;
    params["diagnostics"] = "1";
    PChannelListener listener("top:listener", &env.context, params);
    ke::PChannel unit;
    unit.connect(listener.dev_pchannel_s);
    testing::internal::CaptureStdout();
    unit.prequest(8);
    unit.prequest(0x1A);
    unit.prequest(11);
    // The state is printed whole and in lower-case hex, 0x1A as 0x1a and 11 as 0xb. A value
    // without a name still gets its full report line.
    EXPECT_EQ("INFO: top:listener: Got PREQ with PSTATE: 0x8: ON - Executing Static transition\n\n"
              "INFO: top:listener: Got PREQ with PSTATE: 0x1a: <unknown> - Executing Static transition\n\n"
              "INFO: top:listener: Got PREQ with PSTATE: 0xb: <unknown> - Executing Static transition\n\n",
              testing::internal::GetCapturedStdout());
}

TEST(PChannelListener, TracesPortsAndDescription)
{
    fakeenv::Environment env;
    PChannelListener listener("top:listener", &env.context, ke::Params());
    ke::ComponentTrace& trace = listener.debugView().getComponentTrace();
    EXPECT_EQ(2u, trace.getTraceSourceCount());
    ke::EventSourceBase* dynamic = trace.getTraceSourceByName("PSTATE_PACTIVE_POWER_TRANSITION");
    ASSERT_NE(nullptr, dynamic);
    EXPECT_EQ(3, dynamic->getFieldCount());
    EXPECT_EQ(11u, listener.staticTrace.getField(0)->getEnumCount());
    EXPECT_NE(nullptr, listener.lookupPort("dev_pchannel_s"));

    // The caller owns what the factory makes: it deletes the instance through the base pointer,
    // then releases the factory. The port lookup shows that the made object has the same slave
    // port as one constructed directly.
    ke::ComponentFactory* factory = PChannelListener_Component::PChannelListenerFactory::create();
    ke::ComponentBase* made = factory->instantiate("top:made", &env.context, ke::Params());
    EXPECT_NE(nullptr, made->lookupPort("dev_pchannel_s"));
    delete made;
    factory->release();
}

} // namespace
