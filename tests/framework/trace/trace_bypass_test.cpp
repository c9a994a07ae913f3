// Trace bypass: decided once per process at the first event, so every case
// that depends on the decision runs in a fresh process of its own and sets
// the environment there before its first event.
#include "framework/ca_interface_registry.h"
#include "framework/trace/bypass_source_record.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/event_source.h"
#include "framework/trace/ostream_bypass_trace_consumer.h"
#include "framework/trace/trace_bypass_config.h"
#include "framework/tuvo_all_unsupported.h"
#include "tests/framework/fresh_process.h"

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

// The bypass decision is the process's, made once at its first event, and
// other cases of this binary fire events too: each case runs in a fresh
// process and expects exactly what it prints on the standard error stream.
using testsupport::expectInFreshProcess;

TEST(TraceBypass, Format0PrintsEveryFieldInHexadecimal)
{
    expectInFreshProcess(
        [] {
            setBypass("1", nullptr);
            Board board;
            board.read.fire(0x10, true, 5);
            board.block.fire(ke::size_and_pointer<16>(3, kBytes));
            // Bypass printing counts and records nothing else.
            return !board.read.isActive() && board.read.getHitCount() == 0 ? 0 : 1;
        },
        "board.fw.ArchMsg.Info.RegisterRead: OFFSET: 0x10 NSECURE: Y DATA: 0x5\n"
        "board.fw.Src: DATA[3]: de:ad:01\n");
}

TEST(TraceBypass, Format1PrintsValueNamesAndDropsTheUnknownComponent)
{
    expectInFreshProcess(
        [] {
            setBypass("0x1", "1");
            ke::EventSource<Power, int32_t> power("PPU.Power", "");
            power.addField("STATE", "", ke::KEEventFieldType::TypeEnum, 4, 0);
            power.addField("DELTA", "", ke::KEEventFieldType::TypeInt, 4, 0);
            power.addEnumElement(0, 0, "OFF");
            power.addEnumElement(0, 1, "ON");
            ke::EventSource<> bare("Tick", "");
            power.fire(Power::On, -1);
            power.fire(Power::Retention, 2);
            bare.fire();
            return 0;
        },
        "PPU.Power: STATE: ON DELTA: 0xffffffffffffffff\n"
        "PPU.Power: STATE: ?0x7 DELTA: 0x2\n"
        "Tick: \n");
}

TEST(TraceBypass, Format0KeepsTheUnknownComponent)
{
    expectInFreshProcess(
        [] {
            setBypass("1", "0");
            ke::EventSource<> bare("Tick", "");
            bare.fire();
            return 0;
        },
        "<UNKNOWN COMPONENT>.Tick: \n");
}

TEST(TraceBypass, Format2PrintsOnlyTextsBoolsPointersAndBlocks)
{
    expectInFreshProcess(
        [] {
            setBypass("1", "0x2");
            Board board;
            ke::EventSource<uint32_t, const char*, bool> mixed("Mixed", "");
            mixed.addField("N", "", ke::KEEventFieldType::TypeUInt, 4, 0);
            mixed.addField("TEXT", "", ke::KEEventFieldType::TypeString, 0, 32);
            mixed.addField("FLAG", "", ke::KEEventFieldType::TypeBool, 1, 0);
            board.read.fire(0x10, false, 5);
            board.block.fire(ke::size_and_pointer<16>(0, kBytes));
            mixed.fire(9, "hello", true);
            return 0;
        },
        " NSECURE: N\n"
        "board.fw.Src: DATA[0]: \n"
        " TEXT: hello FLAG: Y\n");
}

TEST(TraceBypass, NothingPrintsWithoutTheSwitch)
{
    static const char* value = nullptr;
    for (const char* each : {static_cast<const char*>(nullptr), "0", "abc"}) {
        SCOPED_TRACE(each ? each : "(unset)");
        value = each;
        expectInFreshProcess(
            [] {
                setBypass(value, "1");
                Board board;
                board.read.fire(1, true, 2);
                board.read.fire(1, true, 2);
                const bool quiet = board.read.getBypassConsumer() == nullptr &&
                                   board.read.getBypassState() == ke::EventSourceBase::BypassOff;
                return quiet ? 0 : 1;
            },
            "");
    }
}

TEST(TraceBypass, TheDecisionIsMadeOnce)
{
    expectInFreshProcess(
        [] {
            setBypass("1", nullptr);
            ke::EventSource<> first("First", "");
            first.fire();
            setBypass("0", nullptr);
            ke::EventSource<> second("Second", "");
            second.fire();
            return first.getBypassConsumer() == second.getBypassConsumer() ? 0 : 1;
        },
        "<UNKNOWN COMPONENT>.First: \n<UNKNOWN COMPONENT>.Second: \n");
}

TEST(TraceBypass, ForcedBypassIgnoresTheEnvironment)
{
    expectInFreshProcess(
        [] {
            setBypass("0", "0");
            ke::traceBypassConfig::force(1);
            ke::EventSource<> bare("Tick", "");
            bare.fire();
            return 0;
        },
        "Tick: \n");
}

TEST(TraceBypass, ASourceWithoutNameAndFieldsStaysUndecided)
{
    expectInFreshProcess(
        [] {
            setBypass("1", nullptr);
            ke::EventSource<> anonymous("", "");
            anonymous.fire();
            return anonymous.getBypassState() == ke::EventSourceBase::BypassUndescribed ? 0 : 1;
        },
        "");
}

// The process-wide consumer goes at exit; a source destroyed after it must
// not call into it.
TEST(TraceBypass, TheConsumerLetsGoOfItsSourcesAtExit)
{
    expectInFreshProcess(
        [] {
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
            std::exit(0); // runs the clean-ups
            return 1;
        },
        "<UNKNOWN COMPONENT>.Late: \n");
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
