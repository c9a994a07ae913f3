// The configuration of each firewall component from the firewall's
// parameters: the list rule, the derived fields and the capability words.

#include "firewall_rig.h"

#include <gtest/gtest.h>

namespace {

using fwtest::FirewallRig;

// Checks how parameter text becomes the settings of one component. A parameter is a
// comma-separated list with one entry per component; firewallListEntry() picks the entry, turns it
// into a number and checks its bounds. rig.config() reads the component's entries that way and
// then applies rules between fields, where the protection level decides which region fields count
// at all. The parameters are read again at each rig.config() call, so a test can change one and
// ask again. The capability words pack the finished fields.
struct ListCase {
    const char* text;
    uint8_t fc;
    uint32_t min, max, def;
    uint32_t expected;
};

TEST(FirewallListEntry, TakesEachComponentsEntryWithinItsBounds)
{
    // The default replaces a value outside the bounds, not a missing or unreadable one. Those
    // count as 0 first: the empty list with minimum 5 gives 12 because 0 is too small, while "zz"
    // with minimum 0 gives 0 and not its default 7.
    const ListCase cases[] = {
        {"255,3", 0, 0, 255, 255, 255},
        {"255,3", 1, 0, 255, 255, 3},
        {"255,3", 2, 0, 255, 255, 0},       // no entry: 0, within bounds
        {"", 0, 5, 64, 12, 12},             // no entry: 0, below the minimum
        {"", 7, 5, 64, 12, 12},
        {"0x40", 0, 5, 64, 12, 64},
        {"0x40", 1, 5, 64, 12, 12},
        {"  0x1F,0x2", 0, 0, 31, 31, 31},   // leading blanks skipped
        {"1,  12", 1, 0, 255, 255, 12},
        {"10", 0, 0, 255, 255, 10},         // decimal without "0x"
        {"0X10", 0, 0, 255, 255, 0},        // only a lower-case x makes it hex
        {"zz", 0, 0, 255, 7, 0},            // unparsable: 0
        {"300", 0, 0, 255, 255, 255},       // above the maximum: the default
        {"-1", 0, 0, 3, 3, 0},              // a sign does not parse
        {"0x", 0, 0, 2, 1, 0},
        {"1,2,,4", 2, 0, 7, 3, 0},          // an empty entry is 0
        {"0x100000000", 0, 0, 1, 1, 1},     // beyond 32 bits: above the maximum
        {"18446744073709551617", 0, 0, 1, 0, 0}, // not wrapped round to 1
        {"12abc", 0, 0, 255, 7, 12},        // the digits in front
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(firewallListEntry(c.text, c.fc, c.min, c.max, c.def), c.expected)
            << '"' << c.text << "\" fc " << int(c.fc);
}

// Whether an entry, blanks aside, is one 32-bit number as written.
TEST(FirewallListEntry, TellsAnEntryReadAsWrittenFromOneThatIsNot)
{
    const struct {
        const char* text;
        // `present` says that the list has such an entry, even an empty one. `number` says that
        // the whole entry was read, which the value alone cannot tell: "12abc" yields 12 in the
        // test above and is not a number here.
        bool present, number;
    } cases[] = {
        {"0x1F", true, true},   {" 12 ", true, true},     {"\t0x2\t", true, true},     {"4294967295", true, true},
        {"12abc", true, false}, {"abc", true, false},     {"-1", true, false},       {"+1", true, false},
        {"0x", true, false},    {"0X10", true, false},    {"1k", true, false},       {"0x100000000", true, false},
        {"4294967296", true, false}, {"", true, false},   {"1 2", true, false},
    };
    for (const auto& c : cases) {
        // The leading "7," makes the text entry 1, so an empty text is an entry that exists. The
        // bounds span all 32-bit values and so refuse none that fits.
        const FirewallListRead read = readFirewallListEntry(std::string("7,") + c.text, 1, 0, 0xFFFFFFFF, 0);
        EXPECT_EQ(read.present, c.present) << '"' << c.text << '"';
        EXPECT_EQ(read.number, c.number) << '"' << c.text << '"';
        // The text is handed back with its blanks, though they are ignored when it is judged.
        EXPECT_EQ(read.text, c.text);
    }
    // Without a comma there is no entry 1 at all, which differs from the empty one above.
    EXPECT_FALSE(readFirewallListEntry("7", 1, 0, 1, 0).present);
}

TEST(FirewallComponentConfig, DerivesProtectionSizeAndLevels)
{
    struct Case {
        const char* pe;
        const char* protSize;
        const char* mnrs;
        const char* mxrs;
        uint32_t expectedProtSize;
        uint32_t expectedMxrs;
    };
    // Sizes are powers of two, and MNRS counts from 32 bytes: MNRS 3 means 2 to the power 8, or
    // 256 bytes, which is why PROT_SIZE may not go below 3 + 5.
    const Case cases[] = {
        {"0x2", "0", "3", "12", 8, 12},    // raised to MNRS + 5
        {"0x2", "40", "3", "12", 12, 12},  // lowered to MXRS
        {"0x2", "20", "3", "32", 20, 32},
        {"0x1", "9", "3", "32", 32, 32},   // PE_LVL 1: always MXRS
        {"0x0", "20", "3", "32", 0, 0},    // PE_LVL 0: none of them
    };
    for (const Case& c : cases) {
        FirewallRig rig;
        rig.params["PE_LVL"] = c.pe;
        rig.params["PROT_SIZE"] = c.protSize;
        rig.params["MNRS"] = c.mnrs;
        rig.params["MXRS"] = c.mxrs;
        const FirewallComponentConfig config = rig.config(0);
        EXPECT_EQ(config.PROT_SIZE, c.expectedProtSize) << c.pe << " " << c.protSize;
        EXPECT_EQ(config.MXRS, c.expectedMxrs) << c.pe << " " << c.protSize;
    }
}

TEST(FirewallComponentConfig, ProtectionLevelZeroClearsTheRegionFieldsButKeepsMnrs)
{
    FirewallRig rig;
    // The parameters that follow are all set to non-zero values, so a 0 read back comes from the
    // protection level and not from a missing entry.
    rig.params["PE_LVL"] = "0";
    rig.params["TE_LVL"] = "2";
    rig.params["RSE_LVL"] = "1";
    rig.params["NUM_MPE"] = "2";
    rig.params["PROT_SIZE"] = "20";
    rig.params["MXRS"] = "20";
    rig.params["MNRS"] = "5";
    const FirewallComponentConfig c = rig.config(0);
    EXPECT_EQ(c.TE_LVL, 0u);
    EXPECT_EQ(c.RSE_LVL, 0u);
    EXPECT_EQ(c.NUM_MPE, 0u);
    EXPECT_EQ(c.PROT_SIZE, 0u);
    EXPECT_EQ(c.MXRS, 0u);
    // MNRS keeps its value while the size derived from it is 0, so minimumRegionSize is the field
    // that shows there are no regions.
    EXPECT_EQ(c.MNRS, 5u);
    EXPECT_EQ(c.minimumRegionSize, 0u);
    EXPECT_EQ(c.MA_SPT, 0u); // no translation extension
}

TEST(FirewallComponentConfig, SingleMasterForcesOneMpe)
{
    FirewallRig rig;
    rig.params["PE_LVL"] = "2";
    // NUM_MPE holds one less than the number of entries: 3 asks for four, and the 0 expected below
    // means one.
    rig.params["NUM_MPE"] = "3";
    rig.params["SINGLE_MST"] = "1";
    EXPECT_EQ(rig.config(0).NUM_MPE, 0u);
}

TEST(FirewallComponentConfig, CapabilityWords)
{
    FirewallRig rig;
    rig.params["SE_LVL"] = "1";
    rig.params["SRE_LVL"] = "0";
    rig.params["LDE_LVL"] = "0";
    rig.params["PE_LVL"] = "0x2,0x2";
    rig.params["ME_LVL"] = "0x1,0x1";
    rig.params["RSE_LVL"] = "0,0";
    rig.params["TE_LVL"] = "0,0";
    // The low digit is PE_LVL, 2, and the next ME_LVL, 1. Bit 24 comes from SE_LVL and is missing
    // from the word of FC 1 below.
    EXPECT_EQ(rig.config(0).FC_CAP0(), 0x01000012u);
    EXPECT_EQ(rig.config(1).FC_CAP0(), 0x00000012u); // the firewall-wide levels only on FC 0

    rig.params["NUM_RGN"] = "7";
    rig.params["MNRS"] = "3";
    rig.params["NUM_MPE"] = "1";
    rig.params["MXRS"] = "32";
    rig.params["MST_ID_WIDTH"] = "7";
    rig.params["NUM_FC"] = "14";
    const FirewallComponentConfig c = rig.config(0);
    // Parameters missing from the map leave their fields 0: PRIV_SPT,
    // INST_SPT and PROT_SIZE (then raised to MNRS + 5).
    EXPECT_EQ(c.FC_CFG1(), 0x7u | 3u << 8 | 1u << 12 | 1u << 20);
    // MXRS is at bit 0, MST_ID_WIDTH at bit 8 and PROT_SIZE at bit 13.
    EXPECT_EQ(c.FC_CFG2(), 32u | 7u << 8 | 8u << 13);
    rig.params["PRIV_SPT"] = "1";
    rig.params["SINGLE_MST"] = "1";
    // The mask picks bits 12 to 16. NUM_MPE is still given as 1, but a single master forces it to
    // 0, so just the privilege bit is left.
    EXPECT_EQ(rig.config(0).FC_CFG1() & 0x1F000, 1u << 16); // one MPE, privilege support
    EXPECT_EQ(rig.config(0).FC_CFG2() >> 31, 1u);
    EXPECT_EQ(c.FC_CFG3(), 14u);
    EXPECT_EQ(c.IIDR() >> 12, 0x00151u);
    EXPECT_EQ(c.IIDR() & 0xFFF, 0x72Eu);
}

TEST(FirewallComponentConfig, DesignTimeRegionsNeedTheRegionFile)
{
    FirewallRig rig;
    // The sink must be in place before the first config() call, since the message is raised while
    // the configuration is built.
    rig.regionFile.setErrorSink(rig.sink());
    rig.params["PE_LVL"] = "0x1,0x1,0x1";
    rig.config(0);
    EXPECT_TRUE(rig.messages.empty()); // FC 0 never reads the file
    rig.config(2);
    // FC 1 also has level 1 but is not configured here, so a single message is expected.
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0].text, "Default region configurations must be set at design-time for PE_1 FC\n");
    EXPECT_EQ(rig.messages[0].severity, ke::Component::Error);

    FirewallRig named;
    named.regionFile.setErrorSink(named.sink());
    named.params["PE_LVL"] = "0x1";
    named.params["CONFIG_FILE"] = "/nonexistent/velmora_regions.json";
    named.config(0);
    EXPECT_TRUE(named.messages.empty());
    // Naming a file does not make it accepted, and the silence above is no sign that it was read.
    EXPECT_FALSE(named.regionFile.accepted());
}

// The host's fifteen components as its filter configures them.
TEST(FirewallComponentConfig, TheHostsFifteenComponents)
{
    FirewallRig rig;
    rig.regionFile.setErrorSink(rig.sink());
    // NUM_FC is one less than the number of components, here fifteen.
    rig.params["NUM_FC"] = "14";
    rig.params["LDE_LVL"] = "2";
    rig.params["SRE_LVL"] = "1";
    rig.params["SE_LVL"] = "1";
    // The lists are positional: entry n of each belongs to FC n, so adding or removing a component
    // means editing the same place in all of them. Most entries are hexadecimal, so 0x15 regions
    // means 21.
    rig.params["PE_LVL"] = "0x1,0x1,0x1,0x1,0x2,0x2,0x0,0x2,0x2,0x2,0x2,0x2,0x2,0x2,0x2";
    rig.params["ME_LVL"] = "0x0,0x0,0x0,0x0,0x0,0x0,0x2,0x2,0x2,0x2,0x2,0x0,0x0,0x0,0x2";
    rig.params["TE_LVL"] = "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x2,0x2,0x2,0x2,0x0,0x0,0x0,0x2";
    rig.params["RSE_LVL"] = "0x1,0x0,0x0,0x0,0x1,0x1,0x0,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1";
    rig.params["NUM_RGN"] = "0x2,0x15,0x0,0x27,0x1F,0x1F,0x0,0x7,0x7,0x7,0x7,0x1F,0x1F,0x1F,0x7";
    rig.params["MNRS"] = "0x7,0x7,0x7,0x7,0x7,0x3,0x0,0x7,0x7,0x7,0x7,0x3,0x3,0x7,0x7";
    rig.params["MXRS"] = "0x15,0x1D,0x1D,0x17,0x1B,0x19,0x20,0x20,0x20,0x20,0x20,0x1D,0x1D,0x1F,0x20";
    rig.params["NUM_MPE"] = "0x0,0x0,0x0,0x0,0x3,0x3,0x0,0x0,0x0,0x3,0x3,0x3,0x3,0x3,0x1";
    // FCs 6 to 8 have a single master, and the table below expects one MPE for each.
    rig.params["SINGLE_MST"] = "0x0,0x0,0x0,0x0,0x0,0x0,0x1,0x1,0x1,0x0,0x0,0x0,0x0,0x0,0x0";
    rig.params["MST_ID_WIDTH"] = "0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7";
    rig.params["BYPASS_IF_ST"] = "true";
    struct Expected {
        uint32_t pe, regions, minimum, mxrs, mpes;
    };
    // Regions and MPEs are the parameter plus one, and the minimum is 32 shifted left by MNRS. FC
    // 1 has 0x15 regions, so 22, and MNRS 7, so 4096; FC 5 has MNRS 3, so 256. FC 6 has protection
    // level 0, so its minimum and MXRS are 0 even though its MXRS entry is 0x20.
    const Expected expected[15] = {
        {1, 3, 4096, 21, 1},  {1, 22, 4096, 29, 1}, {1, 1, 4096, 29, 1},  {1, 40, 4096, 23, 1},
        {2, 32, 4096, 27, 4}, {2, 32, 256, 25, 4},  {0, 1, 0, 0, 1},      {2, 8, 4096, 32, 1},
        {2, 8, 4096, 32, 1},  {2, 8, 4096, 32, 4},  {2, 8, 4096, 32, 4},  {2, 32, 256, 29, 4},
        {2, 32, 256, 29, 4},  {2, 32, 4096, 31, 4}, {2, 8, 4096, 32, 2},
    };
    // Each component is configured once in this loop, and the message count at the end relies on
    // that: a second call for FC 1, 2 or 3 could add to it.
    for (uint8_t fc = 0; fc < 15; ++fc) {
        const FirewallComponentConfig c = rig.config(fc);
        EXPECT_EQ(c.PE_LVL, expected[fc].pe) << int(fc);
        EXPECT_EQ(c.NUM_RGN + 1, expected[fc].regions) << int(fc);
        EXPECT_EQ(c.minimumRegionSize, expected[fc].minimum) << int(fc);
        EXPECT_EQ(c.MXRS, expected[fc].mxrs) << int(fc);
        EXPECT_EQ(c.NUM_MPE + 1, expected[fc].mpes) << int(fc);
        EXPECT_EQ(c.MST_ID_WIDTH, 7u);
        EXPECT_EQ(c.NUM_FC, 14u);
        EXPECT_EQ(c.BYPASS_IF_ST, 1u);
        EXPECT_EQ(c.securitySupport, 1u);
        EXPECT_EQ(c.fcNumber, fc);
    }
    // The three digits are SE, SRE and LDE from the top, packed from bit 16 upwards. FC 0 is asked
    // because the other components do not carry the firewall-wide levels.
    EXPECT_EQ(rig.config(0).FC_CAP0() >> 16, 0x112u); // SE 1, SRE 1, LDE 2
    // No CONFIG_FILE: FCs 1 to 3 each say so.
    EXPECT_EQ(rig.messages.size(), 3u);
}

} // namespace
