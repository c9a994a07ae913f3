/*
 * Turns the firewall's parameters into the settings of one FC and packs them into its capability
 * words. Per-FC settings come from comma-separated lists: the constructor hands a list name to
 * readEntry, which finds the bounds in listBounds and takes entry number fc through
 * readFirewallListEntry. The other parameters are read directly, with no bounds applied. Some
 * settings depend on earlier ones, so the order of the reads in the constructor matters.
 * warnUnreadFirewallLists parses with the same function, so a warning quotes the very value the FC
 * takes.
 */
#include "components/security/firewall/firewall_component_config.h"

#include "components/security/firewall/region_parser_base.h"
#include "components/security/list_number.h"
#include "framework/component.h"
#include "framework/params.h"
#include "framework/text/string_functions.h"
#include "host/text_utils.h"

#include <cstring>
#include <stdexcept>

namespace {

// The list parameters and the bounds their entries meet (min, max, default).
struct ListBounds {
    const char* name;
    uint32_t min, max, def;
};

// These numbers repeat the element ranges and defaults of the text rows in firewall_factory.cpp,
// so change both together. With a narrower range here, an entry the parameter table allows would
// be replaced by the default.
const ListBounds listBounds[] = {
    {"TE_LVL", 0, 2, 0},
    {"RSE_LVL", 0, 1, 0},
    {"ME_LVL", 0, 2, 0},
    {"PE_LVL", 0, 2, 0},
    {"MA_SPT", 0, 1, 1},
    {"SH_SPT", 0, 1, 1},
    {"INST_SPT", 0, 1, 1},
    {"PRIV_SPT", 0, 1, 1},
    {"NUM_MPE", 0, 3, 3},
    {"MNRS", 0, 7, 3},
    {"NUM_RGN", 0, 255, 255},
    {"SINGLE_MST", 0, 1, 0},
    {"PROT_SIZE", 0, 64, 32},
    {"MST_ID_WIDTH", 0, 31, 31},
    {"ADDR_WIDTH", 0, 64, 32},
    {"MXRS", 5, 64, 12},
};

// Names are compared by content. A name without a row is a programming mistake rather than bad
// user input, hence the exception; a new readEntry call needs its row in listBounds first.
const ListBounds& boundsOf(const char* name)
{
    for (const ListBounds& list : listBounds) {
        if (std::strcmp(list.name, name) == 0)
            return list;
    }
    throw std::logic_error(std::string("no firewall list ") + name);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

FirewallListRead readFirewallListEntry(const std::string& list, uint8_t fc, uint32_t min, uint32_t max, uint32_t def)
{
    std::vector<std::string> entries;
    ke::splitString(list, ",", false, entries);
    FirewallListRead read;
    // It is 64 bits wide so that the UINT64_MAX used for an oversized number exceeds even a 32-bit
    // max and falls to the default.
    uint64_t value = 0; // a missing entry reads 0, then meets the bounds like any other
    if (fc < entries.size()) {
        read.present = true;
        read.text = entries[fc];
        const std::string& entry = read.text;
        // "0x" anywhere in the entry selects base 16, but only a prefix right after the leading
        // blanks is skipped. For " 0x20" the digits start at "20" and give 32.
        const bool hex = entry.find("0x") != std::string::npos;
        std::size_t start = 0;
        while (start < entry.size() && isBlank(entry[start]))
            ++start;
        if (hex && entry.compare(start, 2, "0x") == 0)
            start += 2;
        const char* digits = entry.c_str() + start;
        // A sign is no digit: such an entry does not parse and reads 0; a
        // number beyond 32 bits lies above every maximum.
        const security::DigitRun run = security::readDigitRun(digits, hex ? 16 : 10);
        // The value of a leading number is kept even when other text follows it; only read.number
        // records that the entry was not clean.
        value = run.fits ? run.value : (run.end != digits ? UINT64_MAX : 0);
        const char* rest = run.end;
        while (isBlank(*rest))
            ++rest;
        read.number = run.fits && *rest == '\0';
    }
    // The bounds come last, so a missing entry is checked too: in MXRS it reads 0, lies below 5
    // and becomes 12, while in PE_LVL the 0 is in range and stays.
    read.value = value < min || value > max ? def : static_cast<uint32_t>(value);
    return read;
}

uint32_t firewallListEntry(const std::string& list, uint8_t fc, uint32_t min, uint32_t max, uint32_t def)
{
    return readFirewallListEntry(list, fc, min, max, def).value;
}

void warnUnreadFirewallLists(const ke::Params& params, const std::string& owner, uint32_t fcCount,
                             const Firewall_ns::MessageSink& messages)
{
    if (!messages)
        return;
    for (const ListBounds& list : listBounds) {
        std::string text;
        if (!params[list.name].getString(text))
            continue;
        std::vector<std::string> entries;
        ke::splitString(text, ",", false, entries);
        std::string unread;
        for (uint32_t fc = 0; fc < fcCount && fc < entries.size(); ++fc) {
            const FirewallListRead read =
                readFirewallListEntry(text, static_cast<uint8_t>(fc), list.min, list.max, list.def);
            // An empty last entry is the comma that ends the list.
            const bool trailing = fc + 1 == entries.size() &&
                                  read.text.find_first_not_of(" \t") == std::string::npos;
            // A number outside the bounds still counts as a number, so it takes the default
            // without a warning here.
            if (read.number || trailing)
                continue;
            // The value quoted is the one after the bounds: "-1" in MXRS reads 0, falls below 5
            // and is reported as 12.
            unread += (unread.empty() ? "entry " : ", entry ") + std::to_string(fc) + " \"" + zv::echoText(read.text) +
                      "\" reads as " + std::to_string(read.value);
        }
        if (!unread.empty())
            messages(owner + ": " + list.name + " holds entries that are not 32-bit numbers: " + unread + "\n",
                     ke::Component::Warning);
    }
}

namespace {

// Nothing limits the value here, which is why FC_CAP0 masks the levels before it shifts them.
void readUnsigned(const ke::Params& params, const char* name, uint32_t& field)
{
    params[name].getUInt32(field);
}

// FC `fc`'s entry of a list; a parameter missing from the map leaves the field.
void readEntry(const ke::Params& params, const char* name, uint8_t fc, uint32_t& field)
{
    std::string text;
    const ListBounds& list = boundsOf(name);
    if (params[name].getString(text))
        field = firewallListEntry(text, fc, list.min, list.max, list.def);
}

} // namespace

// PE_LVL must be known before the fields that depend on it. With PE_LVL 0 the fields in its block
// keep their start value 0, and as TE_LVL is among them, MA_SPT and SH_SPT stay 0 as well.
FirewallComponentConfig::FirewallComponentConfig(const ke::Params& params, uint8_t fc,
                                                 RegionParser_ns::RegionParserBase* regionFile,
                                                 const Firewall_ns::MessageSink& messages)
    : fcNumber(fc)
{
    readUnsigned(params, "SE_LVL", SE_LVL);
    readUnsigned(params, "SRE_LVL", SRE_LVL);
    readUnsigned(params, "LDE_LVL", LDE_LVL);
    readEntry(params, "ME_LVL", fc, ME_LVL);
    readEntry(params, "PE_LVL", fc, PE_LVL);
    readUnsigned(params, "BYPASS_VLD", BYPASS_VLD);
    // The parameter is read as a boolean but the field is an integer, so it goes through a local;
    // the field changes only when getBool reports success.
    bool bypassIf = BYPASS_IF_ST != 0;
    if (params[std::string("BYPASS_IF_ST")].getBool(bypassIf))
        BYPASS_IF_ST = bypassIf ? 1 : 0;
    readEntry(params, "MNRS", fc, MNRS);
    if (PE_LVL != 0) {
        readEntry(params, "RSE_LVL", fc, RSE_LVL);
        readEntry(params, "TE_LVL", fc, TE_LVL);
        readEntry(params, "NUM_MPE", fc, NUM_MPE);
        readEntry(params, "MXRS", fc, MXRS);
        // MNRS counts powers of two from 32 bytes: 3 gives 1 << 8 = 256 bytes, 7 gives 4096.
        minimumRegionSize = uint64_t(1) << (MNRS + 5);
        readEntry(params, "PROT_SIZE", fc, PROT_SIZE);
        if (PROT_SIZE < MNRS + 5)
            PROT_SIZE = MNRS + 5;
        // The upper limit is applied after the lower one, so MXRS wins a conflict: MNRS 7 raises
        // PROT_SIZE to 12, but MXRS 10 brings it back to 10. PE_LVL 1 takes MXRS whatever the list
        // says.
        if (PROT_SIZE > MXRS || PE_LVL == 1)
            PROT_SIZE = MXRS;
    }
    securitySupport = SE_LVL == 1 || SE_LVL == 2 ? 1 : 0;
    if (TE_LVL != 0) {
        readEntry(params, "MA_SPT", fc, MA_SPT);
        readEntry(params, "SH_SPT", fc, SH_SPT);
    }
    readEntry(params, "INST_SPT", fc, INST_SPT);
    readEntry(params, "PRIV_SPT", fc, PRIV_SPT);
    readEntry(params, "NUM_RGN", fc, NUM_RGN);
    readEntry(params, "SINGLE_MST", fc, SINGLE_MST);
    readEntry(params, "MST_ID_WIDTH", fc, MST_ID_WIDTH);
    readEntry(params, "ADDR_WIDTH", fc, ADDR_WIDTH);
    readUnsigned(params, "NUM_FC", NUM_FC);
    params[std::string("CONFIG_FILE")].getString(CONFIG_FILE);
    // Only FCs other than 0 with PE_LVL 1 take fixed regions. An empty CONFIG_FILE is reported but
    // does not stop construction; regions then stays empty, as it does with a null regionFile.
    // NUM_RGN has to be read before this point because readRegions receives it.
    if (fc != 0 && PE_LVL == 1) {
        if (CONFIG_FILE.empty()) {
            if (messages)
                messages("Default region configurations must be set at design-time for PE_1 FC\n",
                         ke::Component::Error);
        } else if (regionFile != nullptr) {
            regions = regionFile->readRegions(CONFIG_FILE, fc, NUM_RGN);
        }
    }
    // This must follow the read of NUM_MPE, or the list entry would overwrite the 0, which stands
    // for one MPE per region.
    if (SINGLE_MST == 1)
        NUM_MPE = 0;
}

uint32_t FirewallComponentConfig::FC_CAP0() const
{
    // PE_LVL 2 with ME_LVL 1 and TE_LVL 1 gives 0x1012. The three firewall-wide levels appear in
    // FC 0 only; other FCs show 0 in bits 16 to 27.
    uint32_t value = (PE_LVL & 0xF) | (ME_LVL & 0xF) << 4 | (RSE_LVL & 0xF) << 8 | (TE_LVL & 0xF) << 12;
    if (fcNumber == 0)
        value |= (LDE_LVL & 0xF) << 16 | (SRE_LVL & 0xF) << 20 | (SE_LVL & 0xF) << 24;
    return value;
}

uint32_t FirewallComponentConfig::FC_CFG1() const
{
    return (NUM_RGN & 0xFF) | (MNRS & 0xF) << 8 | (NUM_MPE & 0xF) << 12 | (PRIV_SPT & 1) << 16 |
           (INST_SPT & 1) << 17 | (SH_SPT & 1) << 18 | (MA_SPT & 1) << 19 | (securitySupport & 1) << 20;
}

uint32_t FirewallComponentConfig::FC_CFG2() const
{
    // PROT_SIZE is at most 64 and so fits bits 13 to 19. MXRS 12, MST_ID_WIDTH 31, PROT_SIZE 12
    // and SINGLE_MST 0 give 0x19F0C.
    return (MXRS & 0xFF) | (MST_ID_WIDTH & 0x1F) << 8 | PROT_SIZE << 13 | (SINGLE_MST & 1) << 31;
}
