// The firewall component from outside: its ports and paths with real
// loggers, mappers and a RAM slave, the programming interface's dispatch,
// reset and lockdown, and its trace sources.

#include "components/security/firewall/firewall.h"
#include "components/security/firewall/firewall_factory.h"
#include "tests/bus/mapper/mapper_test_support.h"
#include "tests/components/clocks/trace_listener.h"
#include "tests/host/scratch_path.h"

#include "components/security/firewall/firewall_tuvo.h"
#include "framework/trace/component_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

using clocktest::TraceListener;
using Firewall_ns::Firewall;

// Bits of attributeWord: NS marks a non-secure access and PRIV a privileged one. A word of 0 is
// therefore secure and unprivileged.
constexpr uint32_t NS = 1u << 11, PRIV = 1u << 10;

pv::Bus& bus(ke::Port* port) { return *dynamic_cast<pv::Bus*>(port); }

// A complete firewall with its signals, its programming master and one RAM. The component is the
// first member, so the senders and signals attached to its ports are destroyed before it.
struct FirewallBench {
    explicit FirewallBench(ke::Params params = ke::Params())
    {
        ke::ComponentFactory* factory = FirewallFactory::create();
        component.reset(factory->instantiate("top:firewall", nullptr, params));
        factory->release();
        firewall = dynamic_cast<Firewall*>(component.get());
        program.reset(new mappertest::Sender(bus(firewall->findPort("pvbus_program_iface"))));
        irq.connect(*firewall->findPort("irq_signal"));
        tamper.connect(*firewall->findPort("irq_signal_tamper"));
        // Bound after connecting, so nothing driven earlier is recorded and both lists start
        // empty.
        irq.setValue.bind<&FirewallBench::onIrq>(this);
        tamper.setValue.bind<&FirewallBench::onTamper>(this);
        reset.connect(*firewall->findPort("reset_signal"));
        lockdown.connect(*firewall->findPort("lockdown"));
    }
    // Path n with the RAM below its exit and a master at its entry.
    mappertest::Sender& path(uint32_t n, const std::string& entry = "")
    {
        // All paths share the one RAM, so data written through one can be read through another.
        memory.below(bus(firewall->findPortArrayElement("pvbus_component_m", static_cast<int32_t>(n))));
        paths.emplace_back(new mappertest::Sender(bus(
            entry.empty() ? firewall->findPortArrayElement("pvbus_component_s", static_cast<int32_t>(n))
                          : firewall->findPort(entry))));
        // The reference stays good when more paths are added, because the vector holds pointers
        // and the senders themselves do not move.
        return *paths.back();
    }
    pv::TransactionAttributes attributes(uint32_t word)
    {
        pv::TransactionAttributes a;
        a.attributeWord = word;
        return a;
    }
    pv::Tx_Result programRead(uint64_t address, uint32_t& value, bool secure = true, int32_t size = 2)
    {
        pv::AccessBuffer record;
        // Cleared first, so a refused read cannot leave a value from an earlier one for the caller
        // to compare.
        value = 0;
        record.data = reinterpret_cast<uint8_t*>(&value);
        // The size is the power of two of the width: 2 means four bytes. It must not exceed 2
        // here, as the data pointer refers to a 32-bit value.
        record.accessSize = size;
        return program->send<pv::AccessRead>(address, record, attributes(secure ? 0 : NS));
    }
    pv::Tx_Result programWrite(uint64_t address, uint32_t value, bool secure = true, int32_t size = 2)
    {
        pv::AccessBuffer record;
        record.data = reinterpret_cast<uint8_t*>(&value);
        record.accessSize = size;
        return program->send<pv::AccessWrite>(address, record, attributes(secure ? 0 : NS));
    }
    // Asks the bank directly instead of reading through the programming interface, which would add
    // trace records and could raise status bits of its own.
    uint32_t status(uint32_t n) { return firewall->bank().interruptStatus().readStatus(n, true); }

    void onIrq(ke::Signal::State s) { irqLevels.push_back(s); }
    void onTamper(ke::Signal::State s) { tamperLevels.push_back(s); }

    std::unique_ptr<ke::ComponentBase> component;
    Firewall* firewall = nullptr;
    mappertest::Memory memory;
    std::unique_ptr<mappertest::Sender> program;
    std::vector<std::unique_ptr<mappertest::Sender>> paths;
    ke::Signal irq, tamper, reset, lockdown;
    std::vector<ke::Signal::State> irqLevels, tamperLevels;
};

// Six entries per list serve FC 0 and paths 1 to 5, to match a NUM_FC of 5. Regions are 0 to 7 in
// each.
ke::Params protectedParams()
{
    ke::Params p;
    p["SE_LVL"] = "1";
    p["LDE_LVL"] = "2";
    p["ME_LVL"] = "1,1,1,1,1,1";
    p["PE_LVL"] = "2,2,2,2,2,2";
    p["TE_LVL"] = "2,2,2,2,2,2";
    p["NUM_RGN"] = "7,7,7,7,7,7";
    p["MNRS"] = "7,7,7,7,7,7";
    p["MXRS"] = "32,32,32,32,32,32";
    p["PROT_SIZE"] = "32,32,32,32,32,32";
    p["NUM_FC"] = "5";
    p["PRIV_SPT"] = "1,1,1,1,1,1";
    p["INST_SPT"] = "1,1,1,1,1,1";
    return p;
}

TEST(Firewall, ASecondNameReachesTheSamePath)
{
    FirewallBench bench;
    // The entry is looked up by its single name instead of by array index; the exit is still taken
    // from the array.
    mappertest::Sender& master = bench.path(5, "pvbus_s5");
    EXPECT_TRUE(master.write(0x100, 0xCAFE).isOK());
    uint32_t value = 0;
    EXPECT_TRUE(master.read(0x100, &value).isOK());
    EXPECT_EQ(value, 0xCAFEu);
    // The exit has a second name as well, and both lookups must return the very same port object.
    EXPECT_EQ(bench.firewall->findPort("pvbus_m5"),
              bench.firewall->findPortArrayElement("pvbus_component_m", 5));
}

TEST(Firewall, ResetsOnEachSetOnly)
{
    FirewallBench bench;
    uint64_t resets = 0, initialised = 0;
    bench.firewall->trace().resetting.attachCounter64(&resets);
    bench.firewall->trace().initialised.attachCounter64(&initialised);
    bench.reset.setValue(ke::Signal::Clear);
    EXPECT_EQ(resets, 0u);
    bench.reset.setValue(ke::Signal::Set);
    // The second Set comes without a Clear in between and still counts, so the reset follows each
    // Set driven and not a change of level.
    bench.reset.setValue(ke::Signal::Set);
    EXPECT_EQ(resets, 2u);
    EXPECT_EQ(initialised, 0u); // emitted once, at construction
    // Guards the back() below, which needs a list that is not empty.
    ASSERT_GE(bench.irqLevels.size(), 2u);
    EXPECT_EQ(bench.irqLevels.back(), ke::Signal::Clear);
    EXPECT_EQ(bench.tamperLevels.back(), ke::Signal::Clear);
    // The counters are declared after the bench and so go out of scope before it. Detaching keeps
    // the sources from holding their addresses beyond that.
    bench.firewall->trace().resetting.detachCounter64(&resets);
    bench.firewall->trace().initialised.detachCounter64(&initialised);
}

TEST(Firewall, LockdownPassesBothLevels)
{
    ke::Params params;
    params["LDE_LVL"] = "2";
    FirewallBench bench(params);
    // The input is read back from the bank as 1 for Set and 0 for Clear, so a release is passed on
    // as well as a request.
    bench.lockdown.setValue(ke::Signal::Set);
    EXPECT_EQ(bench.firewall->bank().lockdownControl().lockdownInput(), 1u);
    bench.lockdown.setValue(ke::Signal::Clear);
    EXPECT_EQ(bench.firewall->bank().lockdownControl().lockdownInput(), 0u);
}

TEST(Firewall, ProgrammingInterfaceDispatch)
{
    ke::Params params;
    params["ME_LVL"] = "1,1";
    FirewallBench bench(params);
    TraceListener unaligned(bench.firewall->trace().unalignedAccessRegister);
    TraceListener reads(bench.firewall->trace().registerRead);
    TraceListener writes(bench.firewall->trace().registerWrite);
    uint32_t value = 0;

    // Narrow or unaligned: abort, FC 0's error, whatever the flag.
    EXPECT_EQ(bench.programRead(0, value, false, 1).status, 2u);
    ASSERT_EQ(unaligned.records.size(), 1u);
    // The fields are the offset, 1 for a write and 1 for non-secure. This was a non-secure read of
    // 0.
    EXPECT_EQ(unaligned.records[0], (std::vector<uint64_t>{0, 0, 1}));
    EXPECT_EQ(bench.status(0), 0x8u);
    // Four bytes wide but not on a multiple of four. The record below keeps the full address
    // 0x10002, unlike register reads and writes, which are traced with the offset inside the
    // window.
    EXPECT_EQ(bench.programWrite(0x10002, 1).status, 2u);
    EXPECT_EQ(unaligned.records.at(1), (std::vector<uint64_t>{0x10002, 1, 0}));

    // A firewall-level read: the bank's value, and FC 0's error path too.
    bench.firewall->bank().interruptStatus().writeStatus(0, 0x1F, true);
    EXPECT_TRUE(bench.programRead(0xD90, value).isOK());
    EXPECT_EQ(value, 0x1u);
    EXPECT_EQ(bench.status(0), 0x8u);
    ASSERT_FALSE(reads.records.empty());
    EXPECT_EQ(reads.records.back(), (std::vector<uint64_t>{0xD90, 0, 0x1}));

    // FC 1's FC_CFG0 through its window: the offset within it.
    EXPECT_TRUE(bench.programRead(0x10FB0, value).isOK());
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(reads.records.back(), (std::vector<uint64_t>{0xFB0, 0, 1}));

    // A write none takes: traced first, FC 0's error, abort while the flag is set.
    bench.firewall->bank().interruptStatus().writeStatus(0, 0x1F, true);
    // The count is taken first to show that the refused write adds exactly one record.
    const std::size_t before = writes.records.size();
    EXPECT_EQ(bench.programWrite(0x10FA0, 5).status, 2u);
    EXPECT_EQ(writes.records.size(), before + 1);
    EXPECT_EQ(writes.records.back(), (std::vector<uint64_t>{0xFA0, 0, 5}));
    EXPECT_EQ(bench.status(0), 0x8u);
    EXPECT_TRUE(bench.programWrite(0x000, 0x2).isOK()); // FW_CTRL: clear the flag
    bench.firewall->bank().interruptStatus().writeStatus(0, 0x1F, true);
    // The same write as before, now with the flag cleared: the master gets a good answer, yet FC 0
    // still records the error.
    EXPECT_TRUE(bench.programWrite(0x10FA0, 5).isOK());
    EXPECT_EQ(bench.status(0), 0x8u);

    // The debug view's accesses.
    uint32_t found = 0xDEAD;
    EXPECT_FALSE(bench.firewall->readRegister(0x200000, true, found));
    EXPECT_EQ(found, 0xDEADu);
    EXPECT_TRUE(bench.firewall->readRegister(0x50FB0, true, found));
    EXPECT_EQ(found, 5u);
    EXPECT_FALSE(bench.firewall->writeRegister(0x200000, true, 0));
}

TEST(Firewall, RegistersTheElevenSourcesUnalignedLast)
{
    FirewallBench bench;
    const char* const names[] = {
        "ArchMsg.Info.RegisterRead",  "ArchMsg.Info.ReadInReset",  "ArchMsg.Info.IgnoredRead",
        "ArchMsg.Info.ReadFromWriteOnlyRegister", "ArchMsg.Info.RegisterWrite", "ArchMsg.Info.WriteInReset",
        "ArchMsg.Info.IgnoredWrite", "ArchMsg.Info.WriteToReadOnlyRegister", "ArchMsg.Info.Initialised",
        "ArchMsg.Info.Resetting",    "ArchMsg.Info.UnalignedAccessRegister"};
    const Firewall_ns::FirewallTrace& t = bench.firewall->trace();
    // Paired by index with the names above, so both arrays must keep the same order and the loop's
    // length of 11.
    const ke::EventSourceBase* const sources[] = {&t.registerRead,  &t.readInReset,  &t.ignoredRead,
                                                  &t.readFromWriteOnlyRegister, &t.registerWrite,
                                                  &t.writeInReset,  &t.ignoredWrite, &t.writeToReadOnlyRegister,
                                                  &t.initialised,   &t.resetting,    &t.unalignedAccessRegister};
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_STREQ(sources[i]->getName(), names[i]);
    // Compared character by character, including the line break and the two spaces before the
    // offset.
    EXPECT_STREQ(t.unalignedAccessRegister.getDescription(),
                 "Unaligned access to register.\nDISPLAY unaligned %{WRITE:(W|R)} access to  %{NSECURE:(S|NS)} "
                 "%{OFFSET} attempted.");
    EXPECT_EQ(t.registerRead.getFieldCount(), 3);
    EXPECT_EQ(t.resetting.getFieldCount(), 0);
}

TEST(FirewallDebugView, ListsTheModelsRowsWithTheirAddresses)
{
    ke::Params params;
    params["PE_LVL"] = "2,2,2,2,2,2";
    FirewallBench bench(params);
    zv::TUVOInterface& view = bench.firewall->debugView();
    const auto& entries = view.getRegisterEntries();
    // 74 rows for the firewall itself and 60 for each of 32 FCs: 74 + 32 * 60 = 1994. The rows of
    // FC n start at 74 + 60 * n, which gives 134 for FC 1 and 1934 for FC 31.
    ASSERT_EQ(entries.size(), 1994u);
    struct Row {
        uint32_t id;
        const char* name;
        uint32_t address;
        const char* group;
    };
    // Taken mostly from the edges of the blocks, where a missing or extra row would shift the ids.
    // The FCn_INT_ST rows are four bytes apart: 0xD00 + 31 * 4 = 0xD7C.
    const Row rows[] = {
        {0, "FW_CTRL", 0x000, "Register FW0"},      {2, "FW_BPS", 0x008, "Register FW0"},
        {3, "FC0_INT_ST", 0xD00, "Register FW0"},   {34, "FC31_INT_ST", 0xD7C, "Register FW0"},
        {35, "FW_INT_ST", 0xD90, "Register FW0"},   {73, "AIDR", 0xFCC, "Register FW0"},
        {74, "LD_CTRL", 0x10, "Register FW0"},      {75, "RGN_SCTRL0", 0x20, "Register FW0"},
        {134, "LD_CTRL", 0x10010, "Register FW1"},  {393, "PE_CTRL", 0x50100, "Register FW5"},
        {1993, "FC_CFG3", 0x1F0FBC, "Register FW31"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(entries[r.id]->name, r.name) << r.id;
        EXPECT_EQ(entries[r.id]->tag, r.address) << r.id;
        EXPECT_EQ(entries[r.id]->group, r.group) << r.id;
        EXPECT_EQ(entries[r.id]->description, r.group) << r.id;
    }
    // Reads are secure reads of the address; a refused write still succeeds.
    ASSERT_TRUE(bench.firewall->writeRegister(0x50100, true, 0x80000000));
    uint64_t words[2] = {0, 0};
    EXPECT_EQ(view.RegisterRead(393, words, true), eslapi::TUVO_STATUS_OK);
    EXPECT_EQ(words[0] & 0x80000000u, 0x80000000u);
    const uint64_t value = 1;
    EXPECT_EQ(view.RegisterWrite(1990, &value, true), eslapi::TUVO_STATUS_OK); // FC 31's FC_CFG0: read-only
}

// The host's firewall with a region file in the working directory: 22, 1
// and 40 regions for components 1 to 3.
TEST(FirewallRegionFile, TheHostsComponentsTakeTheirRegions)
{
    const hosttest::ScratchFolder dir("velmora_fw_cwd");
    ASSERT_FALSE(dir.path().empty());
    char cwd[4096];
    // The old directory is saved before the change, because CONFIG_FILE is given below without a
    // folder and is looked up in the working directory.
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    {
        // The inner scope closes the stream, so the whole file is on disk before a firewall reads
        // it.
        std::ofstream file("Velmora_FW.json");
        file << "{\"FirewallComponents\": [\n";
        // One more than the NUM_RGN entries of FCs 1 to 3: 0x15 gives 22, 0x0 gives 1 and 0x27
        // gives 40. Entry 0 of that list belongs to FC 0, which the file does not mention.
        const int counts[] = {22, 1, 40};
        for (int c = 0; c < 3; ++c) {
            file << "{\"ComponentID\": " << c + 1 << ", \"Regions\": [";
            // Every region gets a base of its own, so a mix-up of components or regions shows.
            // Region 1 of component 1 is at 0x1010000 and region 39 of component 3 at 0x3270000.
            for (int r = 0; r < counts[c]; ++r)
                file << (r ? "," : "") << "{\"base_address\": " << (c + 1) * 0x1000000 + r * 0x10000
                     << ", \"size\": 16, \"MULnPO2\": false}";
            file << "]}" << (c < 2 ? ",\n" : "\n");
        }
        file << "]}\n";
    }
    ke::Params p;
    p["NUM_FC"] = "14";
    p["SE_LVL"] = "1";
    p["LDE_LVL"] = "2";
    p["PE_LVL"] = "0x1,0x1,0x1,0x1,0x2";
    p["NUM_RGN"] = "0x2,0x15,0x0,0x27,0x1F";
    p["MNRS"] = "0x7,0x7,0x7,0x7,0x7";
    p["MXRS"] = "0x15,0x1D,0x1D,0x17,0x1B";
    p["CONFIG_FILE"] = "Velmora_FW.json";
    // Capture starts before the bench is made and is read after it is gone, so output from
    // construction and destruction counts too.
    testing::internal::CaptureStdout();
    {
        FirewallBench bench(p);
        zv::TUVOInterface& view = bench.firewall->debugView();
        const uint64_t one = 1;
        // Selects region 1, which decides whose base RGN_CFG0 shows next: 0x1000000 + 1 * 0x10000
        // = 0x1010000.
        ASSERT_EQ(view.RegisterWrite(134 + 22, &one, true), eslapi::TUVO_STATUS_OK); // FC 1's RWE_CTRL
        uint64_t words[2] = {0, 0};
        ASSERT_EQ(view.RegisterRead(134 + 27, words, true), eslapi::TUVO_STATUS_OK); // FC 1's RGN_CFG0
        EXPECT_EQ(words[0] & 0xFFFFFFFFu, 0x1010000u);
        EXPECT_EQ(bench.firewall->component(3).regions().region(39).base, 0x3000000u + 39 * 0x10000);
        EXPECT_EQ(bench.firewall->component(2).regions().region(0).base, 0x2000000u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // nothing to say
    ASSERT_EQ(::chdir(cwd), 0);
}

// Text in a list that is not a number is read as the lists' rule says,
// and each such list is named once, with every entry it did not read as
// written and the value that entry's FC takes.
TEST(FirewallLists, EachListWithTextThatIsNotANumberWarnsOnce)
{
    ke::Params p;
    // An ordinary list as a contrast: it must not appear in the output.
    p["TE_LVL"] = "2,2";
    p["MA_SPT"] = "abc";
    // A minus sign makes the entry text, not a number that wraps round to 0xFFFFFFFF.
    p["SH_SPT"] = "-1,-1";
    // This is 2 to the power of 32, one more than a 32-bit number can hold. The warning names 12
    // as the value used, so an unread entry does not become 0 in every list.
    p["MXRS"] = "0x100000000";
    // Four commas make four empty entries and no fifth, because a comma at the end closes the
    // list.
    p["ADDR_WIDTH"] = ",,,,";
    p["NUM_RGN"] = "255,3";     // numbers: nothing to say
    p["RSE_LVL"] = "0x0,0x0,"; // a comma ends the list
    testing::internal::CaptureStdout();
    {
        FirewallBench bench(p);
        const FirewallComponentConfig& fc0 = bench.firewall->component(0).config();
        const FirewallComponentConfig& fc1 = bench.firewall->component(1).config();
        EXPECT_EQ(fc0.MA_SPT, 0u);
        EXPECT_EQ(fc1.SH_SPT, 0u);
        EXPECT_EQ(fc0.ADDR_WIDTH, 0u);
        // FC 5 lies beyond the four entries and still gets 0, without being named in the warning.
        EXPECT_EQ(bench.firewall->component(5).config().ADDR_WIDTH, 0u);
    }
    // The whole output is compared, so the order of the lines counts as well. It is neither the
    // order in which the lists were set above nor the alphabetical one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: firewall: MA_SPT holds entries that are not 32-bit numbers: entry 0 \"abc\" reads as 0\n"
              "WARNING: firewall: SH_SPT holds entries that are not 32-bit numbers: entry 0 \"-1\" reads as 0, "
              "entry 1 \"-1\" reads as 0\n"
              "WARNING: firewall: ADDR_WIDTH holds entries that are not 32-bit numbers: entry 0 \"\" reads as 0, "
              "entry 1 \"\" reads as 0, entry 2 \"\" reads as 0, entry 3 \"\" reads as 0\n"
              "WARNING: firewall: MXRS holds entries that are not 32-bit numbers: entry 0 \"0x100000000\" reads as "
              "12\n");
}

// What construction says of a bad region file waits for init, where it
// reaches the system's handler (which counts an error towards the exit
// code); a firewall never initialised prints it as it goes.
struct FirewallMessages {
    void onMessage(const std::string& text, int severity) { received.push_back({text, severity}); }
    struct Received {
        std::string text;
        int severity;
    };
    ke::KEControlProtocol port;
    std::vector<Received> received;
};

TEST(FirewallRegionFile, TheMessagesOfConstructionReachTheHandlerAtInit)
{
    const hosttest::ScratchFolder folder("velmora_fw_empty");
    ASSERT_FALSE(folder.path().empty());
    // A full path, so this test can leave the working directory alone. The message expected below
    // starts with the same path.
    const std::string name = folder / "Velmora_FW.json";
    { std::ofstream made(name); }
    ke::Params p;
    p["NUM_FC"] = "2";
    p["PE_LVL"] = "0x1,0x1";
    p["NUM_RGN"] = "0x0,0x0";
    p["CONFIG_FILE"] = name;
    const std::string error = name + ": unable to read file: the file is empty";

    testing::internal::CaptureStdout();
    {
        FirewallBench bench(p);
        FirewallMessages handler;
        // The handler is bound before the ports are connected, so a message sent as early as the
        // connection would be noticed by the empty check below.
        handler.port.message.bind<&FirewallMessages::onMessage>(&handler);
        handler.port.connect(bench.firewall->getControlPort());
        EXPECT_TRUE(handler.received.empty());
        bench.firewall->getControlPort().init();
        // One message although two FCs are configured: the bad file is reported once, not once per
        // FC.
        ASSERT_EQ(handler.received.size(), 1u);
        EXPECT_EQ(handler.received[0].text, error);
        EXPECT_EQ(handler.received[0].severity, ke::Component::Error);
    }
    // A message that reached the handler must not be printed as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    { FirewallBench never(p); }
    // Printed with the severity in front and a line break behind, while the handler got the bare
    // text. The bench has already been destroyed when the output is read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: " + error + "\n");
}

// ---- paths ----

void programRegion(FirewallBench& b, uint32_t fc, uint32_t region, uint32_t base, uint32_t exponent, uint32_t mpl)
{
    // The start of the FC's window: FC 4 gives 0x40000. The function returns void because the
    // ASSERT macros leave it with a plain return.
    const uint32_t w = fc * 0x10000;
    // Goes first, because the writes after it act on the region selected here. The selection stays
    // in place on return, and callers rely on it to change the same region again.
    ASSERT_TRUE(b.programWrite(w + 0x10C, region).isOK());
    ASSERT_TRUE(b.programWrite(w + 0x128, exponent).isOK());
    ASSERT_TRUE(b.programWrite(w + 0x120, base).isOK());
    // Bit 0x1000 lets any master match, so callers pass only the permission bits.
    ASSERT_TRUE(b.programWrite(w + 0x144, mpl | 0x1000).isOK());
    ASSERT_TRUE(b.programWrite(w + 0x114, 0x2).isOK());
    // The enable comes last, so the region takes effect only with its size, base and permissions
    // in place.
    ASSERT_TRUE(b.programWrite(w + 0x110, 1).isOK());
}

TEST(FirewallPaths, RegionsDecideWhatReachesTheSlave)
{
    FirewallBench bench(protectedParams());
    mappertest::Sender& master = bench.path(4);
    const pv::TransactionAttributes secure = bench.attributes(PRIV);
    // Bypass: unchanged.
    EXPECT_TRUE(master.write(0x10, 0x11).isOK());
    // Protection on, bypass off: a region granting secure privileged access to 0x20000..0x2FFFF.
    programRegion(bench, 4, 4, 0x20000, 16, 0x600);
    // Switched on after the region is ready; until then bypass lets everything through.
    ASSERT_TRUE(bench.programWrite(4 * 0x10000 + 0x100, 0x80000020).isOK());
    uint32_t value = 0;
    EXPECT_TRUE(master.read(0x10, &value, secure).status == 2u); // no region: the default slave
    EXPECT_EQ(bench.firewall->component(4).fault().size(true), 0u); // no fault at remap time
    pv::AccessBuffer record;
    uint32_t data = 0x22;
    record.data = reinterpret_cast<uint8_t*>(&data);
    record.accessSize = 2;
    EXPECT_TRUE(master.send<pv::AccessWrite>(0x20040, record, secure).isOK());
    EXPECT_TRUE(master.read(0x20040, &value, secure).isOK());
    EXPECT_EQ(value, 0x22u);
    // Withdraw the permission: the next access is refused.
    ASSERT_TRUE(bench.programWrite(4 * 0x10000 + 0x144, 0x1200).isOK()); // read only, any master
    record.data = reinterpret_cast<uint8_t*>(&data);
    EXPECT_EQ(master.send<pv::AccessWrite>(0x20040, record, secure).status, 2u);
    EXPECT_TRUE(master.read(0x20040, &value, secure).isOK());
    // Disable the region: refused too.
    ASSERT_TRUE(bench.programWrite(4 * 0x10000 + 0x110, 0).isOK());
    EXPECT_EQ(master.read(0x20040, &value, secure).status, 2u);
    // Two covering regions: checked per transaction, a refusal logged and aborted.
    programRegion(bench, 4, 4, 0x20000, 16, 0x600);
    // Exponent 13 spans 8 KB from 0x20000, so the page of 0x20040 now lies in both regions. Each
    // of them grants the read, and two grants refuse it.
    programRegion(bench, 4, 5, 0x20000, 13, 0x600);
    EXPECT_EQ(master.read(0x20040, &value, secure).status, 2u);
    // The first and only entry: the refusals earlier in this test, decided when the path was
    // mapped, left nothing in the fault log.
    EXPECT_EQ(bench.firewall->component(4).fault().size(true), 1u);
    EXPECT_EQ(bench.status(4) & 0x2u, 0x2u);
}

TEST(FirewallPaths, AGrantingRegionTranslates)
{
    FirewallBench bench(protectedParams());
    mappertest::Sender& master = bench.path(3);
    const uint32_t w = 3 * 0x10000;
    ASSERT_TRUE(bench.programWrite(w + 0x10C, 4).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x128, 16).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x120, 0x10000).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x130, 0x40000).isOK()); // translation address
    ASSERT_TRUE(bench.programWrite(w + 0x138, 1u << 17).isOK());
    // Bit 0x1000 for any master plus all twelve bits below it, so the plain write() and read() are
    // granted whatever attributes they carry.
    ASSERT_TRUE(bench.programWrite(w + 0x144, 0x1FFF).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x114, 0x2).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x110, 1).isOK());
    ASSERT_TRUE(bench.programWrite(w + 0x100, 0x80000020).isOK());
    // Leaves the firewall as 0x42344: the low 16 bits, 0x2344, are kept and the 0x1 above them
    // becomes the 0x4 of the translation address.
    EXPECT_TRUE(master.write(0x12344, 0xABCD).isOK());
    uint32_t value = 0;
    EXPECT_TRUE(master.read(0x12344, &value).isOK());
    EXPECT_EQ(value, 0xABCDu);
    // In bypass the slave shows where the write went: bits 16 to 31 from the translation.
    ASSERT_TRUE(bench.programWrite(w + 0x100, 0).isOK());
    // Nothing is translated now, so the address where the data really lies is used directly. The
    // read above could not show this, as it was translated in the same way as the write.
    EXPECT_TRUE(master.read(0x42344, &value).isOK());
    EXPECT_EQ(value, 0xABCDu);
}

} // namespace
