#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/security/firewall/firewall_factory.h"
#include "components/security/interrupt_router/interrupt_router_factory.h"
#include "framework/static_description.h"
#include "tests/components/parameter_rows.h"

namespace {

std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::string repeat(const char* value, bool trailingComma)
{
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += (i == 0 ? "" : ",") + std::string(value);
    return trailingComma ? text + "," : text;
}

} // namespace

TEST(SecurityParameterTables, InterruptRouter)
{
    const std::string dst = "3,3,3,7,7,7,7,7,7,6,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const std::string en = "1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    // How the long descriptions join their lines.
    const std::string blanks(25, ' ');
    const std::string headGap = " \n" + blanks + "\n\t";
    const std::string lineGap = headGap + " ";
    const std::string valueGap = blanks + "\n\t";
    expectRows(Interrupt_Router_Factory::description().instanceInfo(),
               {
                   {1, "rw_access", I, 0, 32, 0, "", "Stream ID of master with Read Write access"},
                   {2, "ro_access", I, 0, 32, 0, "", "Stream ID of master"},
                   {3, "num_shd_int", I, 0, 65536, 1, "", "Number of shared interrupts supported"},
                   {4, "num_ici", I, 2, 16, 3, "", "Number of Interrupt Controllers Interrupt interface"},
                   {5, "ici_dst", T, 0, 0, 0, dst.c_str(),
                    ("Interrupt Controller Destination" + lineGap + "The values range from 0 to (2^16 -1)." +
                     lineGap + "The bit representation of these values indicate the ICIs" + lineGap +
                     "possible for each indexed shared interrupt to be routed to")
                        .c_str()},
                   {6, "ici_en", T, 0, 0, 0, en.c_str(),
                    ("Interrupt Controller Enable" + lineGap + "The values range from 0 to (2^16 -1)." + lineGap +
                     "The bit representation of these values indicate the ICIs" + lineGap +
                     "to which each indexed shared interrupt are routed to")
                        .c_str()},
                   {7, "lde_lvl", I, 0, 2, 2, "",
                    ("Lockdown Extension Level" + headGap + "0x0 - LDE.0 is implemented." + valueGap +
                     "0x1 - LDE.1 is implemented." + valueGap + "0x2 - LDE.2 is implemented." + valueGap +
                     "All other values are Reserved.")
                        .c_str()},
                   {8, "diagnostics", I, 0, 4, 0, "", "Diagnostics to indicate debug level"},
               });
    EXPECT_EQ(32u, splitAtCommas(dst).size());
}

TEST(SecurityParameterTables, Firewall)
{
    const std::string x0 = repeat("0x0", false), x0c = repeat("0x0", true), x1 = repeat("0x1", false),
                      x3 = repeat("0x3", false), d255 = repeat("255", false), x20 = repeat("0x20", false),
                      x1f = repeat("0x1F", false), x0C = repeat("0x0C", false);
    const std::string ten(10, ' '); // the blank runs inside two descriptions
    expectRows(
        FirewallFactory::description().instanceInfo(),
        {
            {1, "SE_LVL", I, 0, 2, 1, "",
             "Level of the Security Extension implemented by the Firewall.\n\t0x0 - SE.0 is implemented.\n\t0x1 - SE.1 "
             "is implemented.\n\t0x2 - SE.2 is implemented.\n\tAll other values are Reserved.\n\tFor Firewall "
             "Components, other than 0, this field is Reserved and treated as RAZ / WI.\n"},
            {2, "SRE_LVL", I, 0, 1, 0, "",
             "Level of the Save and Restore Extension implemented by the Firewall.\n\t0x0 - SRE.0 is implemented.\n\t0x1 "
             "- SRE.1 is implemented.\n\tAll other values are Reserved.\n\tFor Firewall Components, other than 0, this "
             "field is Reserved and treated as RAZ/WI\n"},
            {3, "LDE_LVL", I, 0, 2, 0, "",
             "Level of the Lockdown Extension implemented by the Firewall.\n\t0x0 - LDE.0 is implemented.\n\t0x1 - "
             "LDE.1 is implemented.\n\t0x2 - LDE.2 is implemented.\n\tAll other values are Reserved.\n\tFor Firewall "
             "Components, other than 0, this field is Reserved and treated as RAZ/WI.\n"},
            {4, "TE_LVL", T, 0, 2, 0, x0.c_str(),
             "Level of the Translation Extension implemented by Firewall Component 0.\n\t0x0 - TE.0 is "
             "implemented.\n\t0x1 - TE.1 is implemented.\n\t0x2 - TE.2 is implemented.\n\tAll other values are "
             "Reserved.\n\t(This field is always 0x0 when the FC_CAP0.PE_LVL is 0x0.)\n"},
            {5, "RSE_LVL", T, 0, 1, 0, x0c.c_str(),
             "Level of the Region Size Extension implemented by Firewall Component.\n\t0x0 - RSE.0 is "
             "implemented.\n\t0x1 - RSE.1 is implemented.\n\tAll other values are Reserved.\n\t(This field is always "
             "0x0 when the FC_CAP0.PE_LVL is 0x0.)\n"},
            {6, "ME_LVL", T, 0, 2, 0, x0.c_str(),
             "Level of the Monitor Extension implemented by the Firewall Component.\n\t0x0 - ME.0 is "
             "implemented.\n\t0x1 - ME.1 is implemented.\n\t0x2 - ME.2 is implemented.\n\tAll other values are "
             "Reserved.\n"},
            {7, "PE_LVL", T, 0, 2, 0, x0.c_str(),
             "Level of the Protection Extension implemented by the Firewall Component.\n\t0x0 - PE.0 is "
             "implemented.\n\t0x1 - PE.1 is implemented.\n\t0x2 - PE.2 is implemented.\n\tAll other values are "
             "Reserved.\n"},
            {8, "MA_SPT", T, 0, 1, 1, x1.c_str(),
             "Firewall Component support for setting the memory type of the outgoing transaction.\n\t0b0 - Not "
             "supported,\n\t0b1 - Supported,\n\tThis field is 0b0 when TE.0 is implemented.\n"},
            {9, "SH_SPT", T, 0, 1, 1, x1.c_str(),
             "Firewall Component support for setting the shareability of the outgoing transaction.\n\t0b0 - Not "
             "supported,\n\t0b1 - Supported,\n\tThis field is 0b0 when TE.0 is implemented.\n"},
            {10, "INST_SPT", T, 0, 1, 1, x1.c_str(),
             ("Firewall Component support for checking whether the incoming transaction is an instruction" + ten +
              "or data access and setting the instruction property of the outgoing transaction..\n\t0b0 - Not "
              "supported,\n\t0b1 - Supported\n")
                 .c_str()},
            {11, "PRIV_SPT", T, 0, 1, 1, x1.c_str(),
             ("Firewall Component support for checking the privileged level of the incoming transaction" + ten +
              "and setting the privileged level of the outgoing transaction.\n\t0b0 - Not supported,\n\t0b1 - "
              "Supported\n")
                 .c_str()},
            {12, "NUM_MPE", T, 0, 3, 3, x3.c_str(),
             "Number of MPEs implemented, per region, in the Firewall Component.\n\t0b00 - 1 MPE per region,\n\t0b01 - "
             "2 MPE per region,\n\t0b10 - 3 MPE per region,\n\t0b11 - 4 MPE per region,\n\tThis field is Reserved and "
             "treated as RAZ/WI when PE.0 is implemented.\n"},
            {13, "MNRS", T, 0, 7, 3, x3.c_str(),
             "Minimum Region Size. This field is Reserved and treated as RAZ/WI when PE.0 is implemented.\n\t0x0 - "
             "32B,\n\t0x1 - 64B,\n\t0x2 - 128B,\n\t0x3 - 256B,\n\t0x4 - 512B,\n\t0x5 - 1KB,\n\t0x6 - 2KB,\n\t0x7 - "
             "4KB.\nAnother value will get the default one (0)\n"},
            {14, "NUM_RGN", T, 0, 255, 255, d255.c_str(),
             "Number of regions implemented in the Firewall Component. The number of regions implemented is "
             "NUM_RGN+1. This field is Reserved and treated as RAZ/WI when PE.0 is implemented.\n"},
            {15, "SINGLE_MST", T, 0, 1, 0, x0c.c_str(),
             "Whether the Firewall Component supports a single MasterID.\n\t0b0 - Firewall Component supports more "
             "than one MasterID.\n\t0b1 - Firewall Component supports only one MasterID.\n"},
            {16, "PROT_SIZE", T, 0, 64, 32, x20.c_str(),
             "Protection size, as defined by the Protection Size interface.\n\tThe value of this field indicates the "
             "range of addresses which the Firewall Component protects\n\t0x00 - 0B.\n\t0x05 - 32B.\n\t0x06 - "
             "64B.\n\t...\n\t0x0C - 4KB.\n\t0x0D - 8KB.\n\t...\n\t0x40 - 16EB.\n\tAll other values are Reserved and "
             "treated as if 0x00.\n\tThis field is Reserved and treated as RAZ/WI invalid for a Firewall Component "
             "which implements PE.0.\n\tWhen this field reads as 0x00 all transactions are considered to fail the "
             "protection logic checks.\n"},
            {17, "MST_ID_WIDTH", T, 0, 31, 31, x1f.c_str(),
             "Maximum MasterID field width of the Bus interfaces of the Firewall Component.\n\t0x00 - 1 bit of "
             "MasterID\n\t0x01 - 2 bits of MasterID\n\t...\n\t0x1F - 32 bits of MasterID\n\tWhen a Firewall Component "
             "supports more than one Bus Slave or Master interface this field is set to the largest width used\n"},
            {18, "ADDR_WIDTH", T, 0, 64, 32, x20.c_str(),
             "Maximum address field width of the Bus interfaces of the Firewall Component.\n\t0x00 - 0x04 - "
             "Reserved\n\t0x05 - 5 bits of address\n\t0x06 - 6 bits of address\n\t...\n\t0x40 - 64 bits of "
             "address\n\tAll other values are Reserved.\n\tWhen a Firewall Component supports more than one Bus Slave "
             "or Master interface this field is set to the largest width used.\n"},
            {19, "MXRS", T, 5, 64, 12, x0C.c_str(),
             "The Maximum Region Size the Firewall Component Supports\n\t0x05 - 32B.\n\t0x06 - 64B.\n\t...\n\t0x0C - "
             "4KB.\n\t0x0D - 8KB.\n\t...\n\t0x40 - 16EB.\n\tAll other values are Reserved.\n\tThis field is Reserved "
             "and treated as RAZ/WI invalid for a Firewall Component which implements PE.0\n"},
            {20, "NUM_FC", I, 0, 31, 31, "",
             "Number of Firewall Components implemented.\n\tThe number of Firewall Components which are implemented in "
             "the Firewall is NUM_FC+1.\n\tFor Firewall Components, other than 0, this field is Reserved and treated as "
             "RAZ/WI.\n"},
            {21, "BYPASS_VLD", I, 0, 1, 1, "",
             "Validity for the bypass mode implemented by the Firewall.\n\t0x0 - Bypass mode invalid "
             "implemented.\n\t0x1 - Bypass mode valid implemented.\n\tAll other values are Reserved."},
            {22, "BYPASS_IF_ST", I, 0, 1, 1, "",
             "Status of the bypass interface implemented by the Firewall.\n\t0x0 - Bypass interface disabled.\n\t0x1 "
             "- Bypass interface enabled.\n\tAll other values are Reserved."},
        });
}

TEST(SecurityParameterTables, FirewallListDefaults)
{
    const ke::InstanceInfo& e = FirewallFactory::description().instanceInfo();
    for (uint32_t i = 0; i < e.parameterCount; ++i) {
        const eslapi::TUVOParameterInfo_t& row = e.parameters[i];
        if (row.dataType != T)
            continue;
        const std::string name = row.name;
        const std::vector<std::string> fields = splitAtCommas(row.defaultText);
        const bool trailing = name == "RSE_LVL" || name == "SINGLE_MST";
        ASSERT_EQ(trailing ? 33u : 32u, fields.size()) << name;
        if (trailing) {
            EXPECT_EQ("", fields.back()) << name;
        }
        for (size_t f = 0; f < 32; ++f)
            EXPECT_EQ(row.defaultValue, std::stoll(fields[f], nullptr, 0)) << name;
    }
    EXPECT_EQ("255", splitAtCommas(findRow(e, "NUM_RGN")->defaultText)[0]);
}
