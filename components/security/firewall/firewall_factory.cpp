/*
 * Describes the firewall to the framework and creates its instances. The parameters table gives
 * each parameter its name, type, help text, range and default; the static object described
 * combines it with the component's own details. Each new factory publishes that one description on
 * itself from its constructor, so create needs no further set-up step. instantiate then passes the
 * chosen parameters to a new Firewall unread. The names and element ranges in the table have to
 * agree with what FirewallComponentConfig reads.
 */
#include "components/security/firewall/firewall_factory.h"

#include "components/security/firewall/firewall.h"
#include "framework/debug/product_version.h"
#include "framework/static_description.h"

namespace {

// Short names for the two parameter types, to keep the table rows readable. Text is used for the
// per-FC lists and Int for single values.
constexpr uint32_t Text = eslapi::TUVO_PARAM_STRING;
constexpr uint32_t Int = eslapi::TUVO_PARAM_INT;

// The text rows hold one value per firewall component (32 of them); their
// range and default value are those of one element. Two lists end in one
// more comma.
const char listZero[] =
    "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,"
    "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0";
// The closing comma does no harm to the reader: entries are taken by index, so 0 to 31 stay where
// they are, and warnUnreadFirewallLists accepts a blank last entry. RSE_LVL and SINGLE_MST use
// this form.
const char listZeroComma[] =
    "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,"
    "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,";
// Shared by the four support flags. INST_SPT and PRIV_SPT take the 1 in any FC, but MA_SPT and
// SH_SPT are read only when TE_LVL is not 0, so with the default TE_LVL they end up as 0.
const char listOne[] =
    "0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,"
    "0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1";
// NUM_MPE and MNRS share this text although a 3 means different things to them: four MPEs per
// region for the first, a minimum region of 256 bytes for the second. Editing it changes both
// defaults.
const char listThree[] =
    "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,"
    "0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3,0x3";
// Without "0x" the entries are parsed as decimal. 255 means 256 regions, because NUM_RGN holds the
// count less one, and it is the largest value the eight-bit field in FC_CFG1 can show.
const char listDecimal255[] =
    "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,"
    "255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255";
// The prefix matters: 0x20 is 32, whereas a bare 20 would be read as decimal 20 and accepted,
// being within 0 to 64. ADDR_WIDTH keeps the 32. PROT_SIZE is cut to MXRS when it is larger, so
// with the default MXRS of 12 an FC with protection ends up with 12.
const char listHex20[] =
    "0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,"
    "0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20,0x20";
// 0x1F is 31, which stands for 32 bits of MasterID, since the field holds the width less one. It
// is also the most that the five bits in FC_CFG2 can hold.
const char listHex1F[] =
    "0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,"
    "0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F,0x1F";
// 0x0C is 12, the exponent of a 4KB region (1 << 12 bytes). It lies above the 8 that the default
// MNRS of 3 asks for (3 + 5), so the default sizes fit together.
const char listHex0C[] =
    "0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,"
    "0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C,0x0C";

// The numbers that close a row end in minimum, maximum and default, followed by the default text.
// Int rows use the numeric default and leave the text empty. Text rows give the bounds of one
// element and then the whole list: MXRS has 5, 64 and 12, and its list repeats the 12 as 0x0C.
// Those bounds are also held in listBounds, which is what the parser applies, so a change belongs
// in both places. Names are looked up as strings by FirewallComponentConfig, so renaming a row
// means renaming it there too. The NUM_FC maximum of 31 means 32 components, matching the length
// of the lists.
const eslapi::TUVOParameterInfo_t parameters[] = {
    {1, "SE_LVL", Int,
     "Level of the Security Extension implemented by the Firewall.\n"
     "\t0x0 - SE.0 is implemented.\n"
     "\t0x1 - SE.1 is implemented.\n"
     "\t0x2 - SE.2 is implemented.\n"
     "\tAll other values are Reserved.\n"
     "\tFor Firewall Components, other than 0, this field is Reserved and treated as RAZ / WI.\n",
     0, 0, 2, 1, ""},
    {2, "SRE_LVL", Int,
     "Level of the Save and Restore Extension implemented by the Firewall.\n"
     "\t0x0 - SRE.0 is implemented.\n"
     "\t0x1 - SRE.1 is implemented.\n"
     "\tAll other values are Reserved.\n"
     "\tFor Firewall Components, other than 0, this field is Reserved and treated as RAZ/WI\n",
     0, 0, 1, 0, ""},
    {3, "LDE_LVL", Int,
     "Level of the Lockdown Extension implemented by the Firewall.\n"
     "\t0x0 - LDE.0 is implemented.\n"
     "\t0x1 - LDE.1 is implemented.\n"
     "\t0x2 - LDE.2 is implemented.\n"
     "\tAll other values are Reserved.\n"
     "\tFor Firewall Components, other than 0, this field is Reserved and treated as RAZ/WI.\n",
     0, 0, 2, 0, ""},
    {4, "TE_LVL", Text,
     "Level of the Translation Extension implemented by Firewall Component 0.\n"
     "\t0x0 - TE.0 is implemented.\n"
     "\t0x1 - TE.1 is implemented.\n"
     "\t0x2 - TE.2 is implemented.\n"
     "\tAll other values are Reserved.\n"
     "\t(This field is always 0x0 when the FC_CAP0.PE_LVL is 0x0.)\n",
     0, 0, 2, 0, listZero},
    {5, "RSE_LVL", Text,
     "Level of the Region Size Extension implemented by Firewall Component.\n"
     "\t0x0 - RSE.0 is implemented.\n"
     "\t0x1 - RSE.1 is implemented.\n"
     "\tAll other values are Reserved.\n"
     "\t(This field is always 0x0 when the FC_CAP0.PE_LVL is 0x0.)\n",
     0, 0, 1, 0, listZeroComma},
    {6, "ME_LVL", Text,
     "Level of the Monitor Extension implemented by the Firewall Component.\n"
     "\t0x0 - ME.0 is implemented.\n"
     "\t0x1 - ME.1 is implemented.\n"
     "\t0x2 - ME.2 is implemented.\n"
     "\tAll other values are Reserved.\n",
     0, 0, 2, 0, listZero},
    {7, "PE_LVL", Text,
     "Level of the Protection Extension implemented by the Firewall Component.\n"
     "\t0x0 - PE.0 is implemented.\n"
     "\t0x1 - PE.1 is implemented.\n"
     "\t0x2 - PE.2 is implemented.\n"
     "\tAll other values are Reserved.\n",
     0, 0, 2, 0, listZero},
    {8, "MA_SPT", Text,
     "Firewall Component support for setting the memory type of the outgoing transaction.\n"
     "\t0b0 - Not supported,\n"
     "\t0b1 - Supported,\n"
     "\tThis field is 0b0 when TE.0 is implemented.\n",
     0, 0, 1, 1, listOne},
    {9, "SH_SPT", Text,
     "Firewall Component support for setting the shareability of the outgoing transaction.\n"
     "\t0b0 - Not supported,\n"
     "\t0b1 - Supported,\n"
     "\tThis field is 0b0 when TE.0 is implemented.\n",
     0, 0, 1, 1, listOne},
    {10, "INST_SPT", Text,
     "Firewall Component support for checking whether the incoming transaction is an instruction          "
     "or data access and setting the instruction property of the outgoing transaction..\n"
     "\t0b0 - Not supported,\n"
     "\t0b1 - Supported\n",
     0, 0, 1, 1, listOne},
    {11, "PRIV_SPT", Text,
     "Firewall Component support for checking the privileged level of the incoming transaction          "
     "and setting the privileged level of the outgoing transaction.\n"
     "\t0b0 - Not supported,\n"
     "\t0b1 - Supported\n",
     0, 0, 1, 1, listOne},
    {12, "NUM_MPE", Text,
     "Number of MPEs implemented, per region, in the Firewall Component.\n"
     "\t0b00 - 1 MPE per region,\n"
     "\t0b01 - 2 MPE per region,\n"
     "\t0b10 - 3 MPE per region,\n"
     "\t0b11 - 4 MPE per region,\n"
     "\tThis field is Reserved and treated as RAZ/WI when PE.0 is implemented.\n",
     0, 0, 3, 3, listThree},
    {13, "MNRS", Text,
     "Minimum Region Size. This field is Reserved and treated as RAZ/WI when PE.0 is implemented.\n"
     "\t0x0 - 32B,\n"
     "\t0x1 - 64B,\n"
     "\t0x2 - 128B,\n"
     "\t0x3 - 256B,\n"
     "\t0x4 - 512B,\n"
     "\t0x5 - 1KB,\n"
     "\t0x6 - 2KB,\n"
     "\t0x7 - 4KB.\n"
     "Another value will get the default one (0)\n",
     0, 0, 7, 3, listThree},
    {14, "NUM_RGN", Text,
     "Number of regions implemented in the Firewall Component. The number of regions implemented is NUM_RGN+1. This"
     " field is Reserved and treated as RAZ/WI when PE.0 is implemented.\n",
     0, 0, 255, 255, listDecimal255},
    {15, "SINGLE_MST", Text,
     "Whether the Firewall Component supports a single MasterID.\n"
     "\t0b0 - Firewall Component supports more than one MasterID.\n"
     "\t0b1 - Firewall Component supports only one MasterID.\n",
     0, 0, 1, 0, listZeroComma},
    {16, "PROT_SIZE", Text,
     "Protection size, as defined by the Protection Size interface.\n"
     "\tThe value of this field indicates the range of addresses which the Firewall Component protects\n"
     "\t0x00 - 0B.\n"
     "\t0x05 - 32B.\n"
     "\t0x06 - 64B.\n"
     "\t...\n"
     "\t0x0C - 4KB.\n"
     "\t0x0D - 8KB.\n"
     "\t...\n"
     "\t0x40 - 16EB.\n"
     "\tAll other values are Reserved and treated as if 0x00.\n"
     "\tThis field is Reserved and treated as RAZ/WI invalid for a Firewall Component which implements PE.0.\n"
     "\tWhen this field reads as 0x00 all transactions are considered to fail the protection logic checks.\n",
     0, 0, 64, 32, listHex20},
    {17, "MST_ID_WIDTH", Text,
     "Maximum MasterID field width of the Bus interfaces of the Firewall Component.\n"
     "\t0x00 - 1 bit of MasterID\n"
     "\t0x01 - 2 bits of MasterID\n"
     "\t...\n"
     "\t0x1F - 32 bits of MasterID\n"
     "\tWhen a Firewall Component supports more than one Bus Slave or Master interface this field is set to the lar"
     "gest width used\n",
     0, 0, 31, 31, listHex1F},
    {18, "ADDR_WIDTH", Text,
     "Maximum address field width of the Bus interfaces of the Firewall Component.\n"
     "\t0x00 - 0x04 - Reserved\n"
     "\t0x05 - 5 bits of address\n"
     "\t0x06 - 6 bits of address\n"
     "\t...\n"
     "\t0x40 - 64 bits of address\n"
     "\tAll other values are Reserved.\n"
     "\tWhen a Firewall Component supports more than one Bus Slave or Master interface this field is set to the lar"
     "gest width used.\n",
     0, 0, 64, 32, listHex20},
    {19, "MXRS", Text,
     "The Maximum Region Size the Firewall Component Supports\n"
     "\t0x05 - 32B.\n"
     "\t0x06 - 64B.\n"
     "\t...\n"
     "\t0x0C - 4KB.\n"
     "\t0x0D - 8KB.\n"
     "\t...\n"
     "\t0x40 - 16EB.\n"
     "\tAll other values are Reserved.\n"
     "\tThis field is Reserved and treated as RAZ/WI invalid for a Firewall Component which implements PE.0\n",
     0, 5, 64, 12, listHex0C},
    {20, "NUM_FC", Int,
     "Number of Firewall Components implemented.\n"
     "\tThe number of Firewall Components which are implemented in the Firewall is NUM_FC+1.\n"
     "\tFor Firewall Components, other than 0, this field is Reserved and treated as RAZ/WI.\n",
     0, 0, 31, 31, ""},
    {21, "BYPASS_VLD", Int,
     "Validity for the bypass mode implemented by the Firewall.\n"
     "\t0x0 - Bypass mode invalid implemented.\n"
     "\t0x1 - Bypass mode valid implemented.\n"
     "\tAll other values are Reserved.",
     0, 0, 1, 1, ""},
    {22, "BYPASS_IF_ST", Int,
     "Status of the bypass interface implemented by the Firewall.\n"
     "\t0x0 - Bypass interface disabled.\n"
     "\t0x1 - Bypass interface enabled.\n"
     "\tAll other values are Reserved.",
     0, 0, 1, 1, ""},
};

// One object serves all factories. It is built during static initialisation and stands below the
// table because it is made from it. The initialiser of a static object in another source file must
// not create a factory, since the language sets no order between the two.
const ke::StaticDescription described({"Firewall", ke::productVersionText(), "Firewall Controller IP", "SystemIP"},
                                      parameters);

} // namespace

// Returns a reference to the shared object, so the caller neither owns nor frees it.
const ke::StaticDescription& FirewallFactory::description() { return described; }

// Publishing here means that no factory can exist without its description. The constructor is
// private, which leaves create as the way in for other code.
FirewallFactory::FirewallFactory() { described.publish(*this); }

// Every call allocates another factory and hands it over as a raw pointer; nothing in this class
// keeps track of it.
ke::ComponentFactory* FirewallFactory::create() { return new FirewallFactory(); }

// No parameter is checked at this point. The name, context and parameters go to the Firewall
// constructor as they came, and each call yields a separate new instance for the caller.
ke::ComponentBase* FirewallFactory::instantiate(const std::string& name, ke::SimulationContext* context, const ke::Params& params)
{
    return new Firewall_ns::Firewall(name, context, params);
}
