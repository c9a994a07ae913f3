// The host system identification registers alone on a test master: the
// configuration registers computed from the parameters, the identification
// words, the access rule (Undefined for refused reads, every write taken),
// the debug view and the factory's description.
#include "gen/host/component_ravik_host_system_id.h"

#include <gtest/gtest.h>

#include "framework/debug/tuvo_base.h"
#include "framework/instance_info.h"
#include "framework/kelvor/debug_table_records.h"
#include "tests/gen/host/register_block_bench.h"

namespace {

using IoT_Velmora_NMS::Component__Ravik_Host_System_Id;
using IoT_Velmora_NMS::Ravik_Host_System_Id_GetFactory;

// Status words the bench hands back for an access: a refused read answers 0, a taken read or write
// answers 1.
const uint32_t undefined = 0, ok = 1;
// Start of the message for a reserved offset. A case appends the offset in lower-case hex without
// leading zeros, so 0x010 ends in "10" and 0xFC4 in "fc4".
const char reserved[] = "0:HostSysId: Read access error : Reserved space at 0x";

ke::Params with(std::initializer_list<std::pair<const char*, const char*>> values)
{
    ke::Params p;
    for (const auto& v : values)
        p[v.first] = v.second;
    return p;
}

// One read on a fresh block. The log is compared whole, so an empty one demands that the read, and
// the init and reset before it, leave no message.
struct ReadCase {
    const char* label;
    ke::Params params;
    uint64_t offset;
    uint32_t bytes;
    uint32_t status;
    uint64_t value;
    hosttest::Log log;
};

TEST(RavikHostSystemId, Reads)
{
    // The word at 0x004 has one hex digit per external system: 2 for the system, plus 1 with
    // Halvex, so three systems read 0x222 or 0x333 and none reads 0. In SOC_ID, VARIANT lands in
    // bits 16 to 19 and REVISION in bits 12 to 15, which turns 0x7690043B into 0x7692543B for 2
    // and 5. Reads of two bytes or at an unaligned offset are refused silently until diagnostics
    // is raised.
    const ReadCase cases[] = {
        {"host CPUs", {}, 0x000, 4, ok, 0x4, {}},
        {"external systems with Halvex", {}, 0x004, 4, ok, 0x3, {}},
        {"expansion interfaces", {}, 0x008, 4, ok, 0x01220000, {}},
        {"BSYS_CFG[3]", {}, 0x00C, 4, ok, 0, {}},
        {"SOC_ID", {}, 0x040, 4, ok, 0x7690043B, {}},
        {"SOC_ID with VARIANT 2, REVISION 5", with({{"VARIANT", "2"}, {"REVISION", "5"}}), 0x040, 4, ok, 0x7692543B,
         {}},
        {"IIDR", {}, 0xFC8, 4, ok, 0x04F1043B, {}},
        {"PID0", {}, 0xFE0, 4, ok, 0x49, {}},
        {"CID3", {}, 0xFFC, 4, ok, 0xB1, {}},
        {"three systems without Halvex", with({{"NUM_EXTSYS", "3"}, {"EXTSYS_QOR_HALVEX", "false"}}), 0x004, 4, ok,
         0x222, {}},
        {"three systems with Halvex", with({{"NUM_EXTSYS", "3"}}), 0x004, 4, ok, 0x333, {}},
        {"no external system", with({{"NUM_EXTSYS", "0"}}), 0x004, 4, ok, 0, {}},
        {"NUM_HOST_CPU 0 clamped to 1", with({{"NUM_HOST_CPU", "0"}}), 0x000, 4, ok, 0x1, {}},
        {"reserved 0x010", {}, 0x010, 4, ok, 0, {std::string(reserved) + "10\n"}},
        {"reserved 0xFC4", {}, 0xFC4, 4, ok, 0, {std::string(reserved) + "fc4\n"}},
        {"PID5, silently", {}, 0xFD4, 4, ok, 0, {}},
        {"2 bytes", {}, 0xFE0, 2, undefined, 0, {}},
        {"2 bytes, diagnostics 2", with({{"diagnostics", "2"}}), 0xFE0, 2, undefined, 0,
         {"0:HostSysId: ignoring read of unsupported size access\n"}},
        {"unaligned", {}, 0xFE2, 4, undefined, 0, {}},
        {"unaligned, diagnostics 1", with({{"diagnostics", "1"}}), 0xFE2, 4, undefined, 0,
         {"0:HostSysId: unaligned read - aborting\n"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Parameters go in at construction, so a case needs its own block; that also keeps one
        // case's messages out of the next.
        hosttest::Bench b(&Ravik_Host_System_Id_GetFactory, "HostSysId", c.params);
        b.init();
        b.reset();
        const hosttest::Access a = b.read(c.offset, c.bytes);
        EXPECT_EQ(c.status, a.status);
        EXPECT_EQ(c.value, a.value);
        EXPECT_EQ(c.log, b.log);
    }
}

TEST(RavikHostSystemId, EveryWriteIsTakenAndChangesNothing)
{
    hosttest::Bench b(&Ravik_Host_System_Id_GetFactory, "HostSysId");
    b.init();
    // The list mixes in accesses that a read is refused for: two bytes at 0xFE0 answer undefined
    // when read, yet ok when written.
    const struct {
        uint64_t offset;
        uint32_t bytes;
    } writes[] = {{0x000, 4}, {0xFE0, 4}, {0xFE0, 2}, {0x002, 4}, {0x100, 1}, {0x040, 8}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.offset);
        EXPECT_EQ(ok, b.write(w.offset, 0xFFFFFFFF, w.bytes));
        EXPECT_EQ(ok, b.write(w.offset, 0xFFFFFFFF, w.bytes, 0, true)) << "a debug write alike";
    }
    // All-ones writes went to these three offsets just before, so finding the default words proves
    // the data was dropped.
    EXPECT_EQ(0x4u, b.value(0x000));
    EXPECT_EQ(0x49u, b.value(0xFE0));
    EXPECT_EQ(0x7690043Bu, b.value(0x040));
    EXPECT_TRUE(b.log.empty());
}

TEST(RavikHostSystemId, DebugReadsAnswerAsReads)
{
    hosttest::Bench b(&Ravik_Host_System_Id_GetFactory, "HostSysId");
    b.init();
    EXPECT_EQ(0x04F1043Bu, b.read(0xFC8, 4, true).value);
    // The debug flag does not lift the size rule: two bytes are refused here as on an ordinary
    // read.
    EXPECT_EQ(undefined, b.read(0xFE0, 2, true).status);
}

TEST(RavikHostSystemId, DebugViewRefusesWritesAndReadsTheRegisters)
{
    hosttest::Bench b(&Ravik_Host_System_Id_GetFactory, "HostSysId");
    auto& id = b.as<Component__Ravik_Host_System_Id>();
    b.init();
    ke::DebugTableRecords records;
    id.makeDebugTableRecords(records);
    const char* names[] = {"BSYS_CFG[0]", "BSYS_CFG[1]", "BSYS_CFG[2]", "BSYS_CFG[3]", "SOC_ID", "IIDR",
                           "PID0", "PID1", "PID2", "PID3", "PID4", "PID5", "PID6", "PID7",
                           "CID0", "CID1", "CID2", "CID3", "ETFR"};
    // A record's id is the register's bus offset, except for ETFR, whose id is 1.
    const uint32_t ids[] = {0x0, 0x4, 0x8, 0xC, 0x40, 0xFC8, 0xFE0, 0xFE4, 0xFE8, 0xFEC,
                            0xFD0, 0xFD4, 0xFD8, 0xFDC, 0xFF0, 0xFF4, 0xFF8, 0xFFC, 1};
    ASSERT_EQ(20u, records.registers.size());
    for (std::size_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(names[i], records.registers[i].name);
        EXPECT_EQ(ids[i], records.registers[i].registerId);
    }
    uint64_t words[2] = {};
    EXPECT_EQ(0u, id.registerDebugRead(0xFE0, words, false));
    EXPECT_EQ(0x49u, words[0]);
    const uint64_t value[1] = {0x12};
    // Hook 6 shares its index with PID0 in the names above. The refused write still returns 0, so
    // the refusal shows only in the log line and in the unchanged word.
    EXPECT_EQ(0u, records.registerHooks[6].writeValue.call(0, 0xFE0, value, false));
    EXPECT_EQ((hosttest::Log{"0:HostSysId: Write access error: Read only register - 0xfe0\n"}), b.log);
    EXPECT_EQ(0x49u, b.value(0xFE0));
}

TEST(RavikHostSystemId, ResetRestoresTheIdentificationWords)
{
    hosttest::Bench b(&Ravik_Host_System_Id_GetFactory, "HostSysId");
    auto& id = b.as<Component__Ravik_Host_System_Id>();
    // The words are plain members that can be overwritten from outside, and reset has to write
    // them again. pid[0] is read at 0xFE0 and cid[3] at 0xFFC.
    id.pid[0] = 0;
    id.cid[3] = 0;
    b.reset(1);
    EXPECT_EQ(0x49u, b.value(0xFE0));
    EXPECT_EQ(0xB1u, b.value(0xFFC));
}

TEST(RavikHostSystemId, FactoryDescribesNineParametersAndHidesTheSlavesSize)
{
    ke::ComponentFactory* factory = Ravik_Host_System_Id_GetFactory();
    // An empty path selects the component's own entry; the walk below uses the overload that takes
    // an index.
    const ke::InstanceInfo* own = factory->getInstanceInfo(std::string());
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(9u, own->parameterCount);
    const char* names[] = {"diagnostics", "NUM_HOST_CPU", "NUM_EXTSYS", "EXTSYS_QOR_HALVEX", "OCVM_EN",
                           "NUM_EXP_MST", "NUM_EXP_SLV", "VARIANT", "REVISION"};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_STREQ(names[i], own->parameters[i].name);
    EXPECT_STREQ(" External Systems implemented with Qor Halvex", own->parameters[3].description);
    EXPECT_STREQ("0x4", own->parameters[1].defaultText);
    // The nine names above already rule out "size" in the component's own entry; walking the whole
    // list covers the other entries too.
    for (uint32_t e = 0; e < factory->getInstanceInfoCount(); ++e) {
        const ke::InstanceInfo* entry = factory->getInstanceInfo(e);
        for (uint32_t i = 0; entry != nullptr && i < entry->parameterCount; ++i)
            EXPECT_STRNE("size", entry->parameters[i].name) << "the slave's size is the block's";
    }
    factory->release();
}

} // namespace
