// Trace bypass: decided once per process at the first event, so every case
// sets the environment before its first event (each case is a process).
#include "framework/ca_interface_registry.h"
#include "framework/trace/bypass_source_record.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source.h"
#include "framework/trace/ostream_bypass_trace_consumer.h"
#include "framework/trace/trace_bypass_config.h"
#include "framework/tuvo_all_unsupported.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A debug object: "eslapi.TUVO2" and its interface registry, named after
// the instance.
class FakeDebug : public TUVOAllUnsupported {
public:
    explicit FakeDebug(const char* name) : registry_(name != nullptr ? name : "", true) {}
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        if (std::strcmp(name, "eslapi.TUVO2") == 0)
            return this;
        return std::strcmp(name, eslapi::CAInterfaceRegistry::IFNAME()) == 0 ? &registry_ : nullptr;
    }

private:
    eslapi::CAInterfaceRegistry registry_;
};

void setBypass(const char* bypass, const char* format)
{
    if (bypass)
        setenv("ZM_TRACE_BYPASS", bypass, 1);
    else
        unsetenv("ZM_TRACE_BYPASS");
    if (format)
        setenv("ZM_TRACE_BYPASS_FORMAT", format, 1);
    else
        unsetenv("ZM_TRACE_BYPASS_FORMAT");
}

enum class Power : uint32_t { Off = 0, On = 1, Retention = 7 };

// A component "board.fw" with a register read source and a byte-block
// source.
struct Board {
    Board() : debug("board.fw")
    {
        trace.setParent(&debug);
        read.addField("OFFSET", "", ke::KEEventFieldType::TypeUInt, 8, 0);
        read.addField("NSECURE", "", ke::KEEventFieldType::TypeBool, 1, 0);
        read.addField("DATA", "", ke::KEEventFieldType::TypeUInt, 4, 0);
        block.addField("DATA", "", ke::KEEventFieldType::TypeUInt, 0, 16);
        trace.registerEventSource(&read);
        trace.registerEventSource(&block);
    }
    FakeDebug debug;
    ke::ComponentTrace trace;
    ke::EventSource<uint64_t, bool, uint32_t> read{"ArchMsg.Info.RegisterRead", ""};
    ke::EventSource<ke::size_and_pointer<16>> block{"Src", ""};
};

const uint8_t kBytes[] = {0xDE, 0xAD, 0x01};

TEST(TraceBypass, Format0PrintsEveryFieldInHexadecimal)
{
    setBypass("1", nullptr);
    Board board;
    testing::internal::CaptureStderr();
    board.read.fire(0x10, true, 5);
    board.block.fire(ke::size_and_pointer<16>(3, kBytes));
    EXPECT_EQ("board.fw.ArchMsg.Info.RegisterRead: OFFSET: 0x10 NSECURE: Y DATA: 0x5\n"
              "board.fw.Src: DATA[3]: de:ad:01\n",
              testing::internal::GetCapturedStderr());
    // Bypass printing counts and records nothing else.
    EXPECT_FALSE(board.read.isActive());
    EXPECT_EQ(0u, board.read.getHitCount());
}

TEST(TraceBypass, Format1PrintsValueNamesAndDropsTheUnknownComponent)
{
    setBypass("0x1", "1");
    ke::EventSource<Power, int32_t> power("PPU.Power", "");
    power.addField("STATE", "", ke::KEEventFieldType::TypeEnum, 4, 0);
    power.addField("DELTA", "", ke::KEEventFieldType::TypeInt, 4, 0);
    power.addEnumElement(0, 0, "OFF");
    power.addEnumElement(0, 1, "ON");
    ke::EventSource<> bare("Tick", "");
    testing::internal::CaptureStderr();
    power.fire(Power::On, -1);
    power.fire(Power::Retention, 2);
    bare.fire();
    EXPECT_EQ("PPU.Power: STATE: ON DELTA: 0xffffffffffffffff\n"
              "PPU.Power: STATE: ?0x7 DELTA: 0x2\n"
              "Tick: \n",
              testing::internal::GetCapturedStderr());
}

TEST(TraceBypass, Format0KeepsTheUnknownComponent)
{
    setBypass("1", "0");
    ke::EventSource<> bare("Tick", "");
    testing::internal::CaptureStderr();
    bare.fire();
    EXPECT_EQ("<UNKNOWN COMPONENT>.Tick: \n", testing::internal::GetCapturedStderr());
}

TEST(TraceBypass, Format2PrintsOnlyTextsBoolsPointersAndBlocks)
{
    setBypass("1", "0x2");
    Board board;
    ke::EventSource<uint32_t, const char*, bool> mixed("Mixed", "");
    mixed.addField("N", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    mixed.addField("TEXT", "", ke::KEEventFieldType::TypeString, 0, 32);
    mixed.addField("FLAG", "", ke::KEEventFieldType::TypeBool, 1, 0);
    testing::internal::CaptureStderr();
    board.read.fire(0x10, false, 5);
    board.block.fire(ke::size_and_pointer<16>(0, kBytes));
    mixed.fire(9, "hello", true);
    EXPECT_EQ(" NSECURE: N\n"
              "board.fw.Src: DATA[0]: \n"
              " TEXT: hello FLAG: Y\n",
              testing::internal::GetCapturedStderr());
}

TEST(TraceBypass, NothingPrintsWithoutTheSwitch)
{
    const char* values[] = {nullptr, "0", "abc"};
    for (const char* value : values) {
        SCOPED_TRACE(value ? value : "(unset)");
        // Each value in a process of its own: the decision is made once.
        EXPECT_EXIT(
            {
                setBypass(value, "1");
                Board board;
                board.read.fire(1, true, 2);
                board.read.fire(1, true, 2);
                bool quiet = board.read.getBypassConsumer() == nullptr &&
                             board.read.getBypassState() == ke::EventSourceBase::BypassOff;
                std::_Exit(quiet ? 0 : 1);
            },
            testing::ExitedWithCode(0), testing::IsEmpty());
    }
}

TEST(TraceBypass, TheDecisionIsMadeOnce)
{
    setBypass("1", nullptr);
    ke::EventSource<> first("First", "");
    testing::internal::CaptureStderr();
    first.fire();
    setBypass("0", nullptr);
    ke::EventSource<> second("Second", "");
    second.fire();
    EXPECT_EQ("<UNKNOWN COMPONENT>.First: \n<UNKNOWN COMPONENT>.Second: \n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(first.getBypassConsumer(), second.getBypassConsumer());
}

TEST(TraceBypass, ForcedBypassIgnoresTheEnvironment)
{
    setBypass("0", "0");
    ke::traceBypassConfig::force(1);
    ke::EventSource<> bare("Tick", "");
    testing::internal::CaptureStderr();
    bare.fire();
    EXPECT_EQ("Tick: \n", testing::internal::GetCapturedStderr());
}

TEST(TraceBypass, ASourceWithoutNameAndFieldsStaysUndecided)
{
    setBypass("1", nullptr);
    ke::EventSource<> anonymous("", "");
    testing::internal::CaptureStderr();
    anonymous.fire();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(ke::EventSourceBase::BypassUndescribed, anonymous.getBypassState());
}

// The process-wide consumer goes at exit; a source destroyed after it must
// not call into it.
TEST(TraceBypass, TheConsumerLetsGoOfItsSourcesAtExit)
{
    EXPECT_EXIT(
        {
            setBypass("1", nullptr);
            // Never deleted: still attached when the consumer goes.
            static ke::EventSource<>* late = new ke::EventSource<>("Late", "");
            // The consumer's clean-up is registered at start-up, so a step
            // registered later runs while the consumer still exists; the
            // consumer is deleted afterwards and lets go of the source.
            std::atexit([] {
                if (late->getBypassConsumer() == nullptr)
                    std::_Exit(1);
            });
            late->fire();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Late");
}

// The stream consumer used directly.
struct StreamCase {
    std::ostringstream out;
    zv::OstreamBypassTraceConsumer* consumer;
    explicit StreamCase(int32_t format, bool detach = true)
    {
        zv::OstreamBypassTraceConsumer::Options options;
        options.format = format;
        options.detachOnDestroy = detach;
        consumer = zv::OstreamBypassTraceConsumer::create(&out, options);
    }
    ~StreamCase() { delete consumer; }
};

TEST(OstreamBypassTraceConsumer, TheStreamStateIsKept)
{
    StreamCase c(0);
    ke::EventSource<uint32_t, ke::size_and_pointer<16>> source("S", "");
    source.addField("A", "", ke::KEEventFieldType::TypeUInt, 4, 0);
    source.addField("B", "", ke::KEEventFieldType::TypeUInt, 0, 16);
    c.consumer->addSource(&source);
    c.consumer->addSource(&source); // once in its list
    EXPECT_EQ(ke::EventSourceBase::BypassPrinting, source.getBypassState());
    c.out << std::setfill('*') << std::uppercase << std::oct;
    c.out.width(9);
    std::ios_base::fmtflags flags = c.out.flags();
    // The stream consumer's own state after every event.
    ASSERT_TRUE(source.beginBypass());
    c.consumer->writeULong(source.getBypassRecord(), 0, 0xAB);
    c.consumer->writeBytes(source.getBypassRecord(), 1, kBytes, 3);
    source.endBypass();
    EXPECT_EQ("<UNKNOWN COMPONENT>.S: A: 0xab B[3]: de:ad:01\n", c.out.str());
    EXPECT_EQ(flags, c.out.flags());
    EXPECT_EQ(9, c.out.width());
    EXPECT_EQ('*', c.out.fill());
}

TEST(OstreamBypassTraceConsumer, WithoutAStreamSourcesStaySilent)
{
    zv::OstreamBypassTraceConsumer::Options options;
    zv::OstreamBypassTraceConsumer* consumer = zv::OstreamBypassTraceConsumer::create(nullptr, options);
    ke::EventSource<> source("S", "");
    consumer->addSource(&source);
    EXPECT_EQ(ke::EventSourceBase::BypassOff, source.getBypassState());
    EXPECT_FALSE(source.beginBypass());
    // Not detaching on destroy: the source removes itself when it goes.
    ke::EventSource<>* other = new ke::EventSource<>("T", "");
    consumer->attachSource(other);
    EXPECT_EQ(ke::EventSourceBase::BypassUndescribed, other->getBypassState());
    delete other;
    source.setBypassConsumer(nullptr, nullptr, false);
    delete consumer;
}

TEST(OstreamBypassTraceConsumer, DetachOnDestroyLeavesTheSourcesOff)
{
    ke::EventSource<> source("S", "");
    {
        StreamCase c(0, true);
        c.consumer->addSource(&source);
        c.consumer->attachHiddenSource(&source); // hidden sources are not shown
        EXPECT_EQ(c.consumer, source.getBypassConsumer());
    }
    EXPECT_EQ(nullptr, source.getBypassConsumer());
    EXPECT_EQ(ke::EventSourceBase::BypassOff, source.getBypassState());
}

} // namespace
