// The signal and 64-bit value ports: values reach the peer, an unconnected
// port swallows the call without the undefined-behaviour report.

#include "framework/signal.h"
#include "framework/value_port64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Logs states in arrival order, so a test can check the number and order of calls as well as the
// values.
struct SignalSink {
    std::vector<ke::Signal::State> states;
    void onValue(ke::Signal::State s) { states.push_back(s); }
};

struct ValueSink {
    std::vector<uint64_t> values;
    void onValue(uint64_t v) { values.push_back(v); }
};

TEST(Signal, StatesAndProtocol)
{
    // Set is 0 and Clear is 1, so a state converted to bool reads the opposite way round from its
    // name.
    EXPECT_EQ(static_cast<int>(ke::Signal::Set), 0);
    EXPECT_EQ(static_cast<int>(ke::Signal::Clear), 1);
    ke::Signal port;
    EXPECT_EQ(port.getProtocolName(), "Qor::ke.Signal");
    ASSERT_EQ(port.getBehaviourCount(), 1u);
    EXPECT_EQ(port.getBehaviourName(0), "setValue");
    EXPECT_EQ(port.findBehaviour("setValue"), &port.setValue);
}

TEST(Signal, DriverReachesTheConnectedInput)
{
    ke::Signal out, in;
    SignalSink sink;
    // Only the input is bound to the sink, so what the driver sends can arrive there solely
    // through the connection.
    in.setValue.bind<&SignalSink::onValue>(&sink);
    ASSERT_TRUE(out.connect(in));
    out.setValue(ke::Signal::Set);
    out.setValue(ke::Signal::Clear);
    EXPECT_EQ(sink.states, (std::vector<ke::Signal::State>{ke::Signal::Set, ke::Signal::Clear}));

    // After disconnecting, the driver's own default takes the call again.
    ASSERT_TRUE(out.disconnect(in));
    testing::internal::CaptureStderr();
    out.setValue(ke::Signal::Set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Still the two entries from before the disconnect: the third call ended in the driver.
    EXPECT_EQ(sink.states.size(), 2u);
}

TEST(Signal, AnUnconnectedPortIsNeverUnbound)
{
    ke::Signal port;
    // The port counts as bound from construction, so a component can drive an output that is
    // connected to nothing.
    EXPECT_FALSE(port.setValue.isUnbound());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    port.setValue(ke::Signal::Clear);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ValuePort64, CarriesTheWholeValueAndNoProtocolName)
{
    ke::ValuePort64 out, in;
    EXPECT_EQ(out.getProtocolName(), "");
    ASSERT_EQ(out.getBehaviourCount(), 1u);
    EXPECT_EQ(out.getBehaviourName(0), "setValue");
    ValueSink sink;
    in.setValue.bind<&ValueSink::onValue>(&sink);
    ASSERT_TRUE(out.connect(in));
    // The upper half is nonzero, so a cut to 32 bits would deliver 0x76543210 and fail. The 0 that
    // follows must arrive as a call of its own.
    out.setValue(0xFEDCBA9876543210ull);
    out.setValue(0);
    EXPECT_EQ(sink.values, (std::vector<uint64_t>{0xFEDCBA9876543210ull, 0}));
}

TEST(ValuePort64, AnUnconnectedPortIgnoresTheValue)
{
    ke::ValuePort64 port;
    EXPECT_FALSE(port.setValue.isUnbound());
    // Both streams are captured because a report on either one would break the silence.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    port.setValue(1000000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
