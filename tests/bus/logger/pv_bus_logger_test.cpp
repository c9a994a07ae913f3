// The bus logger: its trace sources, activity, remap decisions, access and
// snoop events, and the factory.

#include "bus/access_buffer.h"
#include "bus/channel/remap_context_transaction_generator.h"
#include "bus/coh_snoop_request.h"
#include "framework/static_description.h"
#include "bus/logger/pv_bus_logger.h"
#include "bus/logger/pv_bus_logger_factory.h"
#include "bus/mapper/pv_bus_mapper.h"
#include "bus/mapper/remap_request.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/slave/bus_slave.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/params.h"
#include "framework/trace/component_trace.h"
#include "framework/tuvo_types.h"
#include "tests/bus/trace_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Makes a fresh logger for each call, so no listener or parameter carries over between cases. The
// factory is released as soon as the instance exists; from then on the returned pointer alone owns
// the logger. The static cast holds because this factory makes PVBusLogger objects.
std::unique_ptr<pv::PVBusLogger> makeLogger(const ke::Params& params = ke::Params())
{
    ke::ComponentFactory* factory = pv::PVBusLoggerFactory::create();
    auto* logger = static_cast<pv::PVBusLogger*>(factory->instantiate("logger", nullptr, params));
    factory->release();
    return std::unique_ptr<pv::PVBusLogger>(logger);
}

// The trace is reached through the logger's debug object and handed out by reference, so callers
// keep the logger in scope for as long as they use it.
ke::ComponentTrace& traceOf(pv::PVBusLogger& logger) { return logger.debugObject()->getComponentTrace(); }

// Carries an access down: adds the latency to the tick count, fills read
// data and answers the given status.
class Continuation : public pv::RemapContextTransactionGenerator {
public:
    // The status goes out twice, through the reference and as the return value, so a caller may
    // read either. The address and the last flag are ignored.
    pv::Tx_Result access(pv::Tx_Result& status, uint64_t, pv::AccessBuffer& buffer, bool) override
    {
        ++calls;
        buffer.carriedValue += latency;
        // The fill flag and the null check sit in the loop condition, so with filling off or no
        // buffer nothing is written. A 4-byte access gets A0 A1 A2 A3.
        for (uint64_t i = 0; i < buffer.accessBytes() && fill && buffer.data != nullptr; ++i)
            buffer.data[i] = static_cast<uint8_t>(0xA0 + i);
        status = pv::Tx_Result(answer);
        return status;
    }
    // Reference counting does nothing here because the tests keep continuations on the stack; a
    // release that deleted the object would be fatal.
    void retain() override {}
    void release() override {}

    uint32_t answer = 1;
    uint64_t latency = 0;
    // Has to be off where a write's bytes are compared afterwards, since filling would overwrite
    // the source buffer before the final event is checked.
    bool fill = true;
    int calls = 0;
};

// A remap request that carries its own attributes. channelAttributes points into the object
// itself, so a copy would still point at the original's member; build each one in place.
struct Request : pv::RemapRequest {
    explicit Request(uint32_t word = 0)
    {
        // The word must be set before the assignment below, which copies it into the attributes
        // the remap decision sees.
        own.attributeWord = word;
        attributes = own;
        channelAttributes = &own;
    }
    const CapturedAccess* captureTransaction() override { return nullptr; }
    void respond(pv::Tx_Result) override {}
    pv::TransactionAttributes own;
};

} // namespace

TEST(PVBusLogger, SourcesAsDeclared)
{
    auto logger = makeLogger();
    ke::ComponentTrace& trace = traceOf(*logger);
    // The four are the read and write sources and their _START partners. With the two null lookups
    // this shows that the snoop sources are not created at all by default, rather than created and
    // left idle.
    EXPECT_EQ(4u, trace.getTraceSourceCount());
    EXPECT_EQ(nullptr, trace.getTraceSourceByName("SNOOP_REQUEST"));
    EXPECT_EQ(nullptr, trace.getTraceSourceByName("SNOOP_RESPONSE"));
    const char* access[] = {"PADDR", "ACCESS_SIZE", "NUMBER_OF_BEATS", "MASTER_ID", "ATTR", "COH",
                            "RESPONSE", "USER_FLAGS", "EXTENDED_ID", "LATENCY", "DATA"};
    for (const char* name : {"READ_ACCESS", "WRITE_ACCESS"}) {
        ke::EventSourceBase* source = trace.getTraceSourceByName(name);
        ASSERT_NE(source, nullptr) << name;
        EXPECT_STREQ("Trace access at this point in the PVBus hierarchy", source->getDescription());
        // Asserted, not just expected, because the loop below indexes fields 0 to 10. The loop
        // also fixes their order, so moving a field breaks the test even if its name stays.
        ASSERT_EQ(11, source->getFieldCount());
        for (uint32_t i = 0; i < 11; ++i)
            EXPECT_STREQ(access[i], source->getField(i)->getName());
        EXPECT_EQ(24u, source->getFieldByName("COH")->getEnumCount());
        // DATA has a variable length: its size reads 0 and only the maximum is set, while fixed
        // fields such as PADDR give their width in bytes.
        EXPECT_EQ(4096u, source->getFieldByName("DATA")->getMaxSize());
        EXPECT_EQ(0u, source->getFieldByName("DATA")->getSize());
        EXPECT_EQ(8u, source->getFieldByName("PADDR")->getSize());
        EXPECT_EQ(2u, source->getFieldByName("NUMBER_OF_BEATS")->getSize());
        EXPECT_STREQ("Time downstream (ticks)", source->getFieldByName("LATENCY")->getDescription());
        EXPECT_STREQ("EXOKAY", source->getFieldByName("RESPONSE")->getEnumName(1));
    }
    ke::EventSourceBase* start = trace.getTraceSourceByName("READ_ACCESS_START");
    ASSERT_NE(start, nullptr);
    EXPECT_NE(nullptr, trace.getTraceSourceByName("WRITE_ACCESS_START"));
    // Nine is the eleven fields of the finished access less RESPONSE and LATENCY, which cannot be
    // known before the access has gone down.
    EXPECT_EQ(9, start->getFieldCount());
    EXPECT_EQ(nullptr, start->getFieldByName("RESPONSE"));
    EXPECT_EQ(nullptr, start->getFieldByName("LATENCY"));
    const ke::KEEventFieldType* reduced = start->getFieldByName("COH");
    // The start sources drop the names for 12 and 21, so 24 entries become 22. The others keep
    // their values: 23 still has its name although the count is 22, so the count is no upper bound
    // for a value.
    EXPECT_EQ(22u, reduced->getEnumCount());
    EXPECT_EQ(nullptr, reduced->getEnumName(12));
    EXPECT_EQ(nullptr, reduced->getEnumName(21));
    EXPECT_STREQ("DebugWrite", reduced->getEnumName(23));
}

TEST(PVBusLogger, SnoopSourcesWithTraceSnoops)
{
    ke::Params p;
    p["trace_snoops"] = true;
    auto logger = makeLogger(p);
    ke::ComponentTrace& trace = traceOf(*logger);
    ke::EventSourceBase* request = trace.getTraceSourceByName("SNOOP_REQUEST");
    ke::EventSourceBase* response = trace.getTraceSourceByName("SNOOP_RESPONSE");
    ASSERT_NE(request, nullptr);
    ASSERT_NE(response, nullptr);
    EXPECT_STREQ("Trace upstream snoop request at this point in the PVBus hierarchy", request->getDescription());
    EXPECT_STREQ("Trace downstream snoop response at this point in the PVBus hierarchy", response->getDescription());
    EXPECT_EQ(6, request->getFieldCount());
    EXPECT_EQ(12, response->getFieldCount());
    const ke::KEEventFieldType* snoop = request->getFieldByName("COH_OPERATION");
    // Value 0 has no name and 13 has one, so 14 entries mean that at least one value lies above
    // 13. Look names up by value, not by position.
    EXPECT_EQ(14u, snoop->getEnumCount());
    EXPECT_EQ(nullptr, snoop->getEnumName(0));
    EXPECT_STREQ("WriteUnique", snoop->getEnumName(13));
    EXPECT_STREQ("sys", request->getFieldByName("DOMAIN")->getEnumName(3));
    EXPECT_EQ(2, request->getFieldByName("NS")->getType());
    EXPECT_EQ(128u, response->getFieldByName("DATA")->getMaxSize());
    EXPECT_STREQ("Cache line was in the unique state",
                 response->getFieldByName("CRRESP_WAS_UNIQUE")->getDescription());
}

TEST(PVBusLogger, AllBusMapChangingOncePerChangeOfActivity)
{
    auto logger = makeLogger();
    struct Probe {
        void changing() { ++count; }
        int count = 0;
    } probe;
    // The mapper is the logger's first owned object; MapperChildAndPorts checks that it is also
    // the only one.
    auto* mapper = static_cast<pv::PVBusMapper<1, 64>*>(logger->getOwnedObjects().at(0));
    // Binding on the mapper's side of the control port lets the probe receive the calls that the
    // logger makes towards its mapper.
    mapper->control.allBusMapChanging.bind<&Probe::changing>(&probe);
    ke::ComponentTrace& trace = traceOf(*logger);
    {
        // Captures detach at the end of their block, which drives the count: the first listener
        // makes it 1, the second joining and leaving changes nothing, and the last one going makes
        // it 2. Only the steps between no listener and some listener count.
        TraceCapture read(trace.getTraceSourceByName("READ_ACCESS"));
        EXPECT_EQ(1, probe.count);
        EXPECT_TRUE(logger->accessTraceActive());
        {
            TraceCapture write(trace.getTraceSourceByName("WRITE_ACCESS"));
            EXPECT_EQ(1, probe.count);
        }
        EXPECT_EQ(1, probe.count);
    }
    EXPECT_EQ(2, probe.count);
    EXPECT_FALSE(logger->accessTraceActive());
}

TEST(PVBusLogger, RemapNamesTheLoggerOnlyWhileTracing)
{
    const uint32_t debug = pv::TransactionAttributes::bitPerAccess;
    for (bool traceDebug : {false, true}) {
        ke::Params p;
        p["trace_debug"] = traceDebug;
        auto logger = makeLogger(p);
        // This request is decided before a capture exists, so the logger stays out of the path. It
        // also shows that the channel range is kept when the request allows it, which is the
        // default.
        Request idle;
        EXPECT_EQ(0u, logger->remap(idle));
        EXPECT_EQ(nullptr, idle.intermediary);
        EXPECT_TRUE(idle.keepChannelRange);
        TraceCapture read(traceOf(*logger).getTraceSourceByName("READ_ACCESS"));
        Request plain;
        // A value other than 0 beforehand proves that the logger sets the context itself instead
        // of leaving what it found.
        plain.handlerContext = 77;
        logger->remap(plain);
        EXPECT_EQ(static_cast<pv::RemapTransactionIntermediary*>(logger.get()), plain.intermediary);
        EXPECT_EQ(0u, plain.handlerContext);
        // The same listener is attached in both passes; for an access with the debug bit the
        // parameter alone decides whether the logger is named.
        Request debugAccess(debug);
        logger->remap(debugAccess);
        EXPECT_EQ(traceDebug, debugAccess.intermediary != nullptr);
        // Without permission the range is not kept.
        Request narrowed;
        narrowed.mayKeepChannelRange = false;
        logger->remap(narrowed);
        EXPECT_FALSE(narrowed.keepChannelRange);
    }
}

TEST(PVBusLogger, FourByteReadWithItsLatency)
{
    auto logger = makeLogger();
    ke::ComponentTrace& trace = traceOf(*logger);
    TraceCapture start(trace.getTraceSourceByName("READ_ACCESS_START"));
    TraceCapture done(trace.getTraceSourceByName("READ_ACCESS"));
    Continuation down;
    down.latency = 3;
    // The identifier and the three words are set on the continuation, not on the buffer: the
    // logger takes the fields MASTER_ID, ATTR, USER_FLAGS and EXTENDED_ID from the generator's
    // attributes.
    down.attributes.identifier = 9;
    down.attributes.attributeWord = 0x800;
    down.attributes.userWord = 0x1234;
    down.attributes.extension = 0xABCDEF;
    uint8_t data[4] = {};
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.setBeatSize(4);
    // Starting at 100 tells a difference from a total: the continuation raises the count to 103,
    // and LATENCY must read 3.
    buffer.carriedValue = 100;
    pv::Tx_Result status;
    logger->read(&status, 0x8000, &buffer, &down);
    EXPECT_EQ(1u, status.status);
    ASSERT_EQ(1u, start.events.size());
    ASSERT_EQ(1u, done.events.size());
    // A read has no data yet when it starts, so DATA holds a single zero byte, not an empty
    // string.
    EXPECT_EQ(std::string(1, '\0'), start.events[0].bytes["DATA"]);
    EXPECT_EQ(0x8000u, start.events[0]["PADDR"]);
    EXPECT_EQ(18u, start.events[0]["COH"]);
    const auto& e = done.events[0];
    EXPECT_EQ(0x8000u, e["PADDR"]);
    // The size is the base-2 logarithm of the beat width: 4 bytes give 2.
    EXPECT_EQ(2u, e["ACCESS_SIZE"]);
    EXPECT_EQ(1u, e["NUMBER_OF_BEATS"]);
    EXPECT_EQ(9u, e["MASTER_ID"]);
    EXPECT_EQ(0x800u, e["ATTR"]);
    EXPECT_EQ(0x1234u, e["USER_FLAGS"]);
    EXPECT_EQ(0xABCDEFu, e["EXTENDED_ID"]);
    EXPECT_EQ(0u, e["RESPONSE"]);
    EXPECT_EQ(3u, e["LATENCY"]);
    EXPECT_EQ(std::string("\xA0\xA1\xA2\xA3", 4), e.bytes.at("DATA"));
}

TEST(PVBusLogger, ResponseTable)
{
    // Each row holds the downstream status, the exclusive flag and the expected RESPONSE. Status 1
    // gives 0, or 1 (EXOKAY) when exclusive; status 7 gives 0 even when exclusive; 2 stays 2; and
    // 6, 0 and 10 all end as 3.
    const struct {
        uint32_t status;
        bool exclusive;
        uint64_t response;
    } rows[] = {{1, false, 0}, {1, true, 1}, {7, true, 0}, {2, false, 2}, {6, false, 3}, {0, false, 3}, {10, true, 3}};
    auto logger = makeLogger();
    TraceCapture done(traceOf(*logger).getTraceSourceByName("WRITE_ACCESS"));
    for (const auto& row : rows) {
        Continuation down;
        down.answer = row.status;
        down.attributes.setExclusive(row.exclusive);
        uint8_t data[4] = {};
        pv::AccessBuffer buffer;
        buffer.data = data;
        buffer.setBeatSize(4);
        pv::Tx_Result status;
        logger->write(&status, 0, &buffer, &down);
        ASSERT_FALSE(done.events.empty());
        // One capture serves all rows and its events pile up, so the row's own event is the
        // newest.
        EXPECT_EQ(row.response, done.events.back()["RESPONSE"]) << row.status;
    }
}

TEST(PVBusLogger, WriteOfEightBeatsReportsSixtyFourBytes)
{
    auto logger = makeLogger();
    ke::ComponentTrace& trace = traceOf(*logger);
    TraceCapture start(trace.getTraceSourceByName("WRITE_ACCESS_START"));
    TraceCapture done(trace.getTraceSourceByName("WRITE_ACCESS"));
    Continuation down;
    down.fill = false;
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i);
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.setBeatSize(8);
    // Eight beats of 8 bytes make the 64 bytes expected in DATA.
    buffer.beatCount = 8;
    pv::Tx_Result status;
    logger->write(&status, 0x40, &buffer, &down);
    ASSERT_EQ(1u, start.events.size());
    ASSERT_EQ(1u, done.events.size());
    const std::string expected(reinterpret_cast<const char*>(data), 64);
    // Unlike a read, a write has its data from the start, so the start event already carries all
    // of it.
    EXPECT_EQ(expected, start.events[0].bytes["DATA"]);
    EXPECT_EQ(expected, done.events[0].bytes["DATA"]);
    EXPECT_EQ(8u, done.events[0]["NUMBER_OF_BEATS"]);
}

TEST(PVBusLogger, AccessesWithoutBeatsOrDataBuffer)
{
    auto logger = makeLogger();
    TraceCapture done(traceOf(*logger).getTraceSourceByName("READ_ACCESS"));
    Continuation down;
    pv::AccessBuffer dataless;
    // Without beats the access must still reach the continuation, which the call count shows; only
    // the event is left out.
    dataless.beatCount = 0;
    pv::Tx_Result status;
    logger->read(&status, 0, &dataless, &down);
    EXPECT_EQ(1, down.calls);
    EXPECT_TRUE(done.events.empty()); // zero beats: never an event
    // There is a beat but the data pointer is null: the event is sent all the same, with one zero
    // byte in place of the data.
    pv::AccessBuffer noBuffer;
    noBuffer.setBeatSize(4);
    logger->read(&status, 0, &noBuffer, &down);
    ASSERT_EQ(1u, done.events.size());
    EXPECT_EQ(std::string(1, '\0'), done.events[0].bytes["DATA"]);
    // Unspecified width reads 255.
    pv::AccessBuffer unsized;
    logger->read(&status, 0, &unsized, &down);
    EXPECT_EQ(255u, done.events.back()["ACCESS_SIZE"]);
}

TEST(PVBusLogger, InactiveSourcesStayOutOfThePath)
{
    auto logger = makeLogger();
    Continuation down;
    uint8_t data[4] = {};
    pv::AccessBuffer buffer;
    buffer.data = data;
    buffer.setBeatSize(4);
    pv::Tx_Result status;
    // Calling the logger directly with no listener must still pass the access on exactly once and
    // hand back its status.
    logger->read(&status, 0, &buffer, &down);
    EXPECT_EQ(1, down.calls);
    EXPECT_EQ(1u, status.status);
}

namespace {

// Joins a logger with snoop tracing to two captures and a scripted upstream. The mapper's control
// holds a pointer to this object, so it must not be copied or moved. The logger is declared before
// the captures and so is destroyed after them, while they still refer to its sources.
struct SnoopFixture {
    SnoopFixture(bool traceDebug)
    {
        ke::Params p;
        p["trace_snoops"] = true;
        p["trace_debug"] = traceDebug;
        logger = makeLogger(p);
        request.attach(traceOf(*logger).getTraceSourceByName("SNOOP_REQUEST"));
        response.attach(traceOf(*logger).getTraceSourceByName("SNOOP_RESPONSE"));
        auto* mapper = static_cast<pv::PVBusMapper<1, 64>*>(logger->getOwnedObjects().at(0));
        mapper->control.injectSnoopRequest.bind<&SnoopFixture::inject>(this);
    }
    // Plays the upstream side. The answer is written into the request itself, from which the
    // logger then takes the fields of the response event.
    void inject(COH::SnoopRequest* q, bool)
    {
        ++injected;
        q->responseFlags = answer;
    }
    std::unique_ptr<pv::PVBusLogger> logger;
    TraceCapture request;
    TraceCapture response;
    int injected = 0;
    uint8_t answer = 0;
};

} // namespace

TEST(PVBusLogger, SnoopRequestAndResponse)
{
    SnoopFixture f(false);
    uint8_t line[256];
    for (int i = 0; i < 256; ++i)
        line[i] = static_cast<uint8_t>(i);
    COH::SnoopRequest q;
    // Both addresses carry bits above the address proper, which must show up in neither PADDR nor
    // the size. The end is inclusive: 0x10FF - 0x1000 + 1 = 256. The non-secure bit is reported
    // separately, as NS.
    q.startAddress = COH::SnoopRequest::nonSecureBit | (uint64_t(1) << 62) | 0x1000;
    q.endAddress = (uint64_t(3) << 62) | 0x10FF; // 256 bytes
    q.snoopOperation = 3;
    q.downstreamOperation = 5;
    q.shareabilityDomain = 2;
    q.data = line;
    f.answer = COH::SnoopRequest::dataTransfer | COH::SnoopRequest::shared;
    f.logger->handleSnoopRequest(&q, false);
    EXPECT_EQ(1, f.injected);
    ASSERT_EQ(1u, f.request.events.size());
    EXPECT_EQ(0x1000u, f.request.events[0]["PADDR"]);
    EXPECT_EQ(1u, f.request.events[0]["NS"]);
    EXPECT_EQ(2u, f.request.events[0]["DOMAIN"]);
    EXPECT_EQ(3u, f.request.events[0]["COH_OPERATION"]);
    EXPECT_EQ(5u, f.request.events[0]["FOR_COH_OPERATION"]);
    ASSERT_EQ(1u, f.response.events.size());
    const auto& r = f.response.events[0];
    EXPECT_EQ(1u, r["CRRESP_DATA_TRANSFER"]);
    EXPECT_EQ(0u, r["CRRESP_ERROR"]);
    EXPECT_EQ(1u, r["CRRESP_SHARED"]);
    // The size is 256, the data read only up to the field's 128 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line), 128), r.bytes.at("DATA"));
}

TEST(PVBusLogger, SnoopWithAReversedRange)
{
    SnoopFixture f(false);
    uint8_t line[4] = {1, 2, 3, 4};
    COH::SnoopRequest q;
    q.startAddress = 0x2000;
    q.endAddress = 0x1000;
    q.data = line;
    f.answer = COH::SnoopRequest::dataTransfer;
    f.logger->handleSnoopRequest(&q, false);
    // An end below the start gives size 0 instead of a huge wrapped difference. The data is then
    // an empty string, although the answer claims a transfer and a buffer is there.
    EXPECT_EQ(0u, f.request.events[0]["SIZE"]);
    EXPECT_EQ(std::string(), f.response.events[0].bytes.at("DATA"));
    // Without the transfer flag DATA is one zero byte, which differs from the empty string of a
    // transfer of size 0.
    f.answer = 0;
    f.logger->handleSnoopRequest(&q, false);
    EXPECT_EQ(std::string(1, '\0'), f.response.events[1].bytes.at("DATA"));
}

TEST(PVBusLogger, DebugSnoopsTracedOnlyWithTraceDebug)
{
    for (bool traceDebug : {false, true}) {
        SnoopFixture f(traceDebug);
        COH::SnoopRequest q;
        f.logger->handleSnoopRequest(&q, true);
        // The snoop is passed on in both passes; trace_debug decides only whether its two events
        // are sent.
        EXPECT_EQ(1, f.injected);
        EXPECT_EQ(traceDebug ? 1u : 0u, f.request.events.size());
        EXPECT_EQ(traceDebug ? 1u : 0u, f.response.events.size());
    }
}

TEST(PVBusLogger, FactoryDescription)
{
    ke::ComponentFactory* factory = pv::PVBusLoggerFactory::create();
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ("PVBusLogger", info->targetInfo->name);
    EXPECT_STREQ("unreleased", info->targetInfo->version);
    EXPECT_STREQ("Bus Logger", info->targetInfo->description);
    EXPECT_STREQ("Bus", info->targetInfo->classification);
    // Asserted because the lines below index both entries. The order matters as well: trace_snoops
    // comes first.
    ASSERT_EQ(2u, info->parameterCount);
    EXPECT_STREQ("trace_snoops", info->parameters[0].name);
    EXPECT_STREQ("Enable tracing of COH snoop requests", info->parameters[0].description);
    EXPECT_STREQ("trace_debug", info->parameters[1].name);
    EXPECT_EQ(eslapi::TUVO_PARAM_BOOL, info->parameters[1].dataType);
    // A front end that checks ranges accepts "true".
    EXPECT_EQ(0, info->parameters[1].minValue);
    EXPECT_EQ(1, info->parameters[1].maxValue);
    EXPECT_EQ(0, info->parameters[1].defaultValue);
    // The release comes last, after the final read of the instance description obtained from this
    // factory.
    factory->release();
}

TEST(PVBusLogger, MapperChildAndPorts)
{
    auto logger = makeLogger();
    // Other cases fetch the mapper as owned object 0 and cast it unchecked, so a further child
    // placed before it would break them.
    ASSERT_EQ(1u, logger->getOwnedObjects().size());
    EXPECT_EQ("mapper", logger->getOwnedObjects()[0]->getName());
    EXPECT_NE(nullptr, logger->lookupPort("pvbus_s"));
    EXPECT_NE(nullptr, logger->lookupPort("pvbus_m"));
}

namespace {

// A bus master port through the logger to a bus slave in memory mode.
struct LoggedPath {
    // The master feeds the logger's slave port and the logger's master port feeds the memory, so
    // accesses go through the real mapper instead of a scripted continuation. Members are
    // destroyed in reverse order: the master first, then the slave, then the logger.
    LoggedPath()
    {
        logger = makeLogger();
        slave.reset(pv::BusSlave::create("ram", nullptr, 0x10000, 3));
        slave->control.setAccess(0, 0x10000, pv::ACCESSTYPE_READWRITE, pv::ACCESSMODE_MEMORY);
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(logger->pvbus_s);
        logger->pvbus_m.connect(*slave->findPort("pvbus_s"));
    }
    // The value is the source of a write and the target of a read. Size 2 means 4 bytes, and
    // identifier 4 is what the events show as MASTER_ID. The word carries attribute bits, such as
    // the one for debug accesses.
    uint32_t access(bool read, uint64_t address, uint32_t& value, uint32_t word = 0)
    {
        pv::TransactionAttributes attributes;
        attributes.attributeWord = word;
        attributes.identifier = 4;
        pv::AccessDescriptor descriptor;
        descriptor.accessSize = 2;
        descriptor.data = &value;
        pv::RequestHead head;
        return read ? master.read(attributes, head, address, descriptor).status
                    : master.write(attributes, head, address, descriptor).status;
    }
    std::unique_ptr<pv::PVBusLogger> logger;
    std::unique_ptr<pv::BusSlave> slave;
    pv::pvbusmaster_t master;
};

} // namespace

TEST(PVBusLogger, AccessesThroughTheLoggerAreTracedWhileActive)
{
    LoggedPath path;
    uint32_t value = 0x12345678;
    // Nobody listens: the access passes, nothing is traced.
    EXPECT_EQ(1u, path.access(false, 0x100, value));
    ke::ComponentTrace& trace = traceOf(*path.logger);
    TraceCapture writes(trace.getTraceSourceByName("WRITE_ACCESS"));
    TraceCapture reads(trace.getTraceSourceByName("READ_ACCESS"));
    value = 0xCAFEF00D;
    // This goes right next to the first address, after the master has already used the path
    // without the logger. It is traced only if attaching the captures brought the logger into that
    // path.
    EXPECT_EQ(1u, path.access(false, 0x104, value));
    uint32_t back = 0;
    EXPECT_EQ(1u, path.access(true, 0x104, back));
    EXPECT_EQ(0xCAFEF00Du, back);
    EXPECT_EQ(1u, path.access(true, 0x100, back));
    EXPECT_EQ(0x12345678u, back);
    // Only the second write counts; the first was made before a capture existed.
    ASSERT_EQ(1u, writes.events.size());
    EXPECT_EQ(0x104u, writes.events[0]["PADDR"]);
    EXPECT_EQ(4u, writes.events[0]["MASTER_ID"]);
    // DATA holds the bytes in memory order, lowest first, so 0xCAFEF00D reads 0D F0 FE CA.
    EXPECT_EQ(std::string("\x0D\xF0\xFE\xCA", 4), writes.events[0].bytes["DATA"]);
    ASSERT_EQ(2u, reads.events.size());
    EXPECT_EQ(std::string("\x78\x56\x34\x12", 4), reads.events[1].bytes["DATA"]);
    // Debug accesses are not traced without "trace_debug".
    EXPECT_EQ(1u, path.access(true, 0x100, back, pv::TransactionAttributes::bitPerAccess));
    // The debug read succeeds, yet the count stays at the two ordinary reads.
    EXPECT_EQ(2u, reads.events.size());
}
