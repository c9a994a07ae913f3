// The warning memory: its report texts, the read pattern, aborts, the
// factory, and accesses through a bus master port.

#include "bus/access_buffer.h"
#include "bus/pvbusmaster_t.h"
#include "bus/request_head.h"
#include "bus/transaction_attributes.h"
#include "bus/warning/warning_memory.h"
#include "bus/warning/warning_memory_factory.h"
#include "framework/behaviour_call.h"
#include "framework/ke_control_protocol.h"
#include "framework/message_handler.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the warning memory through its factory and checks the status, the data and the report
// text that reads and writes produce. The first tests hand one-beat transactions straight to its
// handlers; the last ones send them through a bus master port. Reports leave through the control
// port, where a bound sink collects them in order; without a handler they go to standard output,
// which the tests capture. The sink is bound and connected before the first access, or that
// access's report would miss it. Status 1 is a completed access and 2 an aborted one.
struct MessageSink {
    void onMessage(const std::string& text, int severity) { messages.emplace_back(text, severity); }
    ke::KEControlProtocol port;
    std::vector<std::pair<std::string, int>> messages;
};

// The cast relies on this factory making nothing but warning memories. The factory is released
// before the memory is used, and the caller owns the memory.
std::unique_ptr<WarningMemory_NS::WarningMemory> make(const ke::Params& params)
{
    ke::ComponentFactory* factory = WarningMemory_Factory::create();
    auto* made = static_cast<WarningMemory_NS::WarningMemory*>(factory->instantiate("reservedMem", nullptr, params));
    factory->release();
    return std::unique_ptr<WarningMemory_NS::WarningMemory>(made);
}

// One beat of `bytes` at the address, straight to the handler.
std::vector<uint8_t> readDirect(WarningMemory_NS::WarningMemory& memory, uint64_t address, uint32_t bytes,
                                uint32_t* status = nullptr)
{
    // The filler 0xEE tells bytes that the memory left alone from bytes it set to zero.
    std::vector<uint8_t> data(bytes, 0xEE);
    pv::AccessBuffer record;
    // A new record has no beat size and so covers no bytes; `bytes` must be 1, 2, 4, 8 or 16.
    record.setBeatSize(bytes);
    record.data = data.data();
    pv::TransactionAttributes attributes;
    const uint32_t answer = memory.read(pv::ReadTransaction(address, &record, &attributes)).status;
    if (status != nullptr)
        *status = answer;
    return data;
}

// The bytes are given in memory order, lowest address first, and their number must be a valid beat
// size. They are taken by value because the record needs a pointer to data that may be changed.
uint32_t writeDirect(WarningMemory_NS::WarningMemory& memory, uint64_t address, std::vector<uint8_t> data)
{
    pv::AccessBuffer record;
    record.setBeatSize(static_cast<uint32_t>(data.size()));
    record.data = data.data();
    pv::TransactionAttributes attributes;
    return memory.write(pv::WriteTransaction(address, &record, &attributes)).status;
}

// Ties a memory to a sink for its reports. Members go in reverse order, so the sink and its port
// are destroyed before the memory they are connected to.
struct Bound {
    explicit Bound(const ke::Params& params) : memory(make(params))
    {
        // The port keeps the address of this sink, so a Bound must stay where it was built.
        sink.port.message.bind<&MessageSink::onMessage>(&sink);
        sink.port.connect(memory->getControlPort());
    }
    std::unique_ptr<WarningMemory_NS::WarningMemory> memory;
    MessageSink sink;
};

} // namespace

TEST(WarningMemory, ReportTexts)
{
    struct Row {
        const char* warning; // null: no "warning" key
        bool abortReads;
        bool abortWrites;
        const char* read;
        const char* write;
    };
    // The texts are not symmetrical: an aborted read has a comma before "Aborting", a write has a
    // full stop before either ending. In the last row the text before the colon is empty, as the
    // default in the factory's description is not filled in when the key is missing.
    const Row rows[] = {
        {"Invalid access", false, false, "Invalid access: Read 4 bytes from 0x1000.\n",
         "Invalid access: Write 2 bytes 0xbeef to 0x20. Ignoring.\n"},
        {"Invalid access", true, true, "Invalid access: Read 4 bytes from 0x1000, Aborting.\n",
         "Invalid access: Write 2 bytes 0xbeef to 0x20. Aborting.\n"},
        {nullptr, false, false, ": Read 4 bytes from 0x1000.\n", ": Write 2 bytes 0xbeef to 0x20. Ignoring.\n"},
    };
    for (const Row& row : rows) {
        ke::Params p;
        if (row.warning != nullptr)
            p["warning"] = row.warning;
        p["abort_on_reads"] = row.abortReads;
        p["abort_on_writes"] = row.abortWrites;
        Bound bound(p);
        uint32_t status = 0;
        // The read comes first because the messages are checked by position below.
        const std::vector<uint8_t> data = readDirect(*bound.memory, 0x1000, 4, &status);
        EXPECT_EQ(row.abortReads ? 2u : 1u, status);
        // An aborted read leaves the caller's bytes untouched, while a completed one fills them,
        // here with zeros as no "read_data" is set.
        EXPECT_EQ(row.abortReads ? std::vector<uint8_t>(4, 0xEE) : std::vector<uint8_t>(4, 0), data);
        // The bytes EF BE are read as little-endian, which gives the 0xbeef of the report.
        EXPECT_EQ(row.abortWrites ? 2u : 1u, writeDirect(*bound.memory, 0x20, {0xEF, 0xBE}));
        ASSERT_EQ(2u, bound.sink.messages.size());
        EXPECT_EQ(row.read, bound.sink.messages[0].first);
        EXPECT_EQ(row.write, bound.sink.messages[1].first);
        EXPECT_EQ(ke::Component::Warning, bound.sink.messages[0].second);
    }
}

TEST(WarningMemory, SilentAbortsAndSilentWrites)
{
    ke::Params p;
    p["warn_on_reads"] = false;
    // A switch may also be given as text; "0" turns it off.
    p["warn_on_writes"] = "0";
    p["abort_on_reads"] = true;
    Bound bound(p);
    uint32_t status = 0;
    readDirect(*bound.memory, 0x10, 4, &status);
    // Aborting does not depend on warning: the read fails although nothing is reported.
    EXPECT_EQ(2u, status);
    EXPECT_EQ(1u, writeDirect(*bound.memory, 0x10, {1, 2, 3, 4}));
    EXPECT_TRUE(bound.sink.messages.empty());
}

TEST(WarningMemory, ReadPattern)
{
    ke::Params p;
    // The pattern is held as eight bytes, 44 33 22 11 and then four zeros.
    p["read_data"] = "0x11223344";
    p["warn_on_reads"] = false;
    Bound bound(p);
    WarningMemory_NS::WarningMemory& m = *bound.memory;
    // Reads narrower than eight bytes start in the pattern at the low three bits of the address:
    // 0x102 starts at byte 2 and gives 22 11. Reads of eight bytes start at byte 0, so 0x105 gives
    // the same as 0x100.
    const struct {
        uint64_t address;
        uint32_t bytes;
        std::vector<uint8_t> expected;
    } rows[] = {
        {0x101, 1, {0x33}},
        {0x102, 2, {0x22, 0x11}},
        {0x104, 4, {0, 0, 0, 0}},
        {0x100, 8, {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0}},
        {0x105, 8, {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0}}, // any address
        {0x103, 1, {0x11}},
        // Past the pattern's eight bytes: zero, never beyond it.
        {0x107, 2, {0, 0}},
        {0x100, 16, {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        // The trace shows the address in decimal, so 0x101 with one byte appears as 257/1.
        SCOPED_TRACE(std::to_string(row.address) + "/" + std::to_string(row.bytes));
        EXPECT_EQ(row.expected, readDirect(m, row.address, row.bytes));
    }
}

TEST(WarningMemory, ReadDataTexts)
{
    const struct {
        const char* text;
        // Only the low 32 bits are kept, a leading 0 means octal, and text that is no number gives
        // 0.
        uint64_t pattern;
    } rows[] = {{"0x1FFFFFFFF", 0xFFFFFFFF}, {"TRUE", 1}, {"010", 8}, {"12", 12}, {"junk", 0}};
    for (const auto& row : rows) {
        ke::Params p;
        p["read_data"] = row.text;
        EXPECT_EQ(row.pattern, make(p)->readPattern()) << row.text;
    }
    EXPECT_EQ(0u, make(ke::Params())->readPattern());
}

TEST(WarningMemory, WithoutHandlerEachReportIsFollowedByAnEmptyLine)
{
    auto memory = make(ke::Params());
    // The capture starts once the memory is built, so it holds the output of the access alone.
    testing::internal::CaptureStdout();
    readDirect(*memory, 0x1000, 4); // no "warning" key: the empty text
    const std::string out = testing::internal::GetCapturedStdout();
    // The report brings its own line end and the printing adds another, hence the two at the end.
    EXPECT_EQ("WARNING: : Read 4 bytes from 0x1000.\n\n", out);
}

TEST(WarningMemory, UnderAGeneratedParentWithoutEnvironmentTheReportIsPrinted)
{
    ke::Params p;
    p["warning"] = "Invalid access";
    auto memory = make(p);
    // A generated parent's own do-nothing binding is no message handler.
    ke::KEControlProtocol parent;
    parent.message.bindBehaviour(ke::BehaviourCall::make(ke::toDelegateObject(&parent), &ke::passMessageOn));
    // The control port is now connected and its message call is bound, yet the report must still
    // be printed and not lost in that binding.
    parent.connect(memory->getControlPort());
    testing::internal::CaptureStdout();
    writeDirect(*memory, 0x40, {0x78, 0x56, 0x34, 0x12});
    EXPECT_EQ("WARNING: Invalid access: Write 4 bytes 0x12345678 to 0x40. Ignoring.\n\n",
              testing::internal::GetCapturedStdout());
}

TEST(WarningMemory, FactoryDescription)
{
    ke::ComponentFactory* factory = WarningMemory_Factory::create();
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    EXPECT_STREQ("WarningMemory", info->targetInfo->name);
    EXPECT_STREQ("WarningMemory", info->targetInfo->description);
    EXPECT_STREQ("Peripheral", info->targetInfo->classification);
    ASSERT_EQ(7u, info->parameterCount);
    // The order counts as well as the names, since the checks below pick parameters by index: 0 is
    // "diagnostics", 5 "read_data" and 6 "warning".
    const char* names[] = {"diagnostics",     "warn_on_reads", "warn_on_writes", "abort_on_reads",
                           "abort_on_writes", "read_data",     "warning"};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(names[i], info->parameters[i].name);
    EXPECT_EQ(2, info->parameters[0].defaultValue);
    EXPECT_EQ(4, info->parameters[0].maxValue);
    EXPECT_EQ(-1, info->parameters[5].maxValue); // no range: any value reads as 32 bits
    EXPECT_STREQ("Invalid access", info->parameters[6].defaultText);
    EXPECT_STREQ("Data to return on reads, if not aborting", info->parameters[5].description);
    factory->release();
}

namespace {

// A bus master port on the memory's "pvbus".
struct ThroughTheBus {
    // The memory is built before the master connects to it, and the master, declared last, is
    // destroyed first.
    explicit ThroughTheBus(const ke::Params& params) : bound(params)
    {
        master.init(0, "cpu", nullptr, nullptr);
        master.connect(*bound.memory->findPort("pvbus"));
    }
    // Sends one access through the master and returns its status. `data` must hold `bytes` bytes.
    // Passing `statuses` also decides how a wide access reaches the memory, as the last two tests
    // show.
    uint32_t access(bool read, uint64_t address, uint32_t bytes, void* data, uint8_t* statuses = nullptr,
                    bool debug = false)
    {
        pv::TransactionAttributes attributes;
        if (debug)
            attributes.attributeWord |= pv::TransactionAttributes::bitPerAccess;
        pv::AccessDescriptor descriptor;
        // This buffer only turns the byte count into the log2 that the descriptor takes, such as
        // 16 into 4.
        pv::AccessBuffer sized;
        sized.setBeatSize(bytes);
        descriptor.accessSize = sized.accessSize;
        descriptor.data = data;
        descriptor.beatStatus = statuses;
        pv::RequestHead head;
        return read ? master.read(attributes, head, address, descriptor).status
                    : master.write(attributes, head, address, descriptor).status;
    }
    Bound bound;
    pv::pvbusmaster_t master;
};

} // namespace

TEST(WarningMemory, AccessesThroughTheBus)
{
    ke::Params p;
    p["warning"] = "Reserved";
    // Here the pattern is given as a number; the earlier tests give it as text.
    p["read_data"] = 0x11223344;
    ThroughTheBus bus(p);
    uint32_t value = 0;
    EXPECT_EQ(1u, bus.access(true, 0x40001000, 4, &value));
    EXPECT_EQ(0x11223344u, value);
    uint16_t half = 0xBEEF;
    EXPECT_EQ(1u, bus.access(false, 0x20, 2, &half));
    ASSERT_EQ(2u, bus.bound.sink.messages.size());
    EXPECT_EQ("Reserved: Read 4 bytes from 0x40001000.\n", bus.bound.sink.messages[0].first);
    EXPECT_EQ("Reserved: Write 2 bytes 0xbeef to 0x20. Ignoring.\n", bus.bound.sink.messages[1].first);
}

TEST(WarningMemory, DebugAccessesAreReportedAndAbortedLikeBusAccesses)
{
    ke::Params p;
    p["abort_on_reads"] = true;
    p["abort_on_writes"] = true;
    ThroughTheBus bus(p);
    // The aborted read must leave this zero alone, as the write after it reports the same variable
    // as 0x0.
    uint32_t value = 0;
    EXPECT_EQ(2u, bus.access(true, 0x100, 4, &value, nullptr, true));
    EXPECT_EQ(2u, bus.access(false, 0x100, 4, &value, nullptr, true));
    ASSERT_EQ(2u, bus.bound.sink.messages.size());
    EXPECT_EQ(": Read 4 bytes from 0x100, Aborting.\n", bus.bound.sink.messages[0].first);
    EXPECT_EQ(": Write 4 bytes 0x0 to 0x100. Aborting.\n", bus.bound.sink.messages[1].first);
}

TEST(WarningMemory, WideAccessWithStatusBufferArrivesAsEightByteAccesses)
{
    ke::Params p;
    p["read_data"] = 0x11223344;
    ThroughTheBus bus(p);
    uint8_t data[16];
    // One status is enough, since the caller still makes a single beat of 16 bytes.
    uint8_t statuses[1] = {0};
    EXPECT_EQ(1u, bus.access(true, 0x200, 16, data, statuses));
    ASSERT_EQ(2u, bus.bound.sink.messages.size());
    EXPECT_EQ(": Read 8 bytes from 0x200.\n", bus.bound.sink.messages[0].first);
    EXPECT_EQ(": Read 8 bytes from 0x208.\n", bus.bound.sink.messages[1].first);
    // Each half is a read of its own and starts the pattern afresh, so bytes 8 to 11 hold 44 33 22
    // 11 again and not zeros.
    const uint8_t pattern[8] = {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(data, pattern, 8));
    EXPECT_EQ(0, std::memcmp(data + 8, pattern, 8));
}

TEST(WarningMemory, WideAccessWithoutStatusBufferArrivesWhole)
{
    ke::Params p;
    p["read_data"] = 0x11223344;
    ThroughTheBus bus(p);
    uint8_t data[16];
    // Filled beforehand, so that the zeros expected after the pattern must come from the read
    // itself.
    std::memset(data, 0xEE, sizeof data);
    EXPECT_EQ(1u, bus.access(true, 0x300, 16, data));
    ASSERT_EQ(1u, bus.bound.sink.messages.size());
    EXPECT_EQ(": Read 16 bytes from 0x300.\n", bus.bound.sink.messages[0].first);
    // The twelve entries not given are zero: a single 16-byte read returns the pattern once and
    // does not repeat it.
    const uint8_t expected[16] = {0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(0, std::memcmp(data, expected, 16));
}
