#include "components/security/firewall/firewall_component_config.h"

#include "components/security/firewall/region_parser_base.h"
#include "framework/component.h"
#include "framework/params.h"
#include "framework/text/string_functions.h"
#include "host/parse_integer.h"

uint32_t firewallListEntry(const std::string& list, uint8_t fc, uint32_t min, uint32_t max, uint32_t def)
{
    std::vector<std::string> entries;
    ke::splitString(list, ",", false, entries);
    // A missing entry reads 0, then meets the bounds like any other.
    const std::string entry = fc < entries.size() ? entries[fc] : std::string("0");
    const bool hex = entry.find("0x") != std::string::npos;
    std::size_t start = entry.find_first_not_of(" \t");
    if (start == std::string::npos)
        start = entry.size();
    if (hex && entry.compare(start, 2, "0x") == 0)
        start += 2;
    const char* digits = entry.c_str() + start;
    // A sign is no digit: such an entry does not parse.
    const uint64_t value =
        *digits == '-' || *digits == '+' ? 0 : static_cast<uint64_t>(ke::parseInteger(digits, nullptr, hex ? 16 : 10));
    return value < min || value > max ? def : static_cast<uint32_t>(value);
}

namespace {

void readUnsigned(const ke::Params& params, const char* name, uint32_t& field)
{
    params[name].getUInt32(field);
}

// A list entry; a parameter missing from the map leaves the field.
void readEntry(const ke::Params& params, const char* name, uint8_t fc, uint32_t min, uint32_t max, uint32_t def,
               uint32_t& field)
{
    std::string text;
    if (params[name].getString(text))
        field = firewallListEntry(text, fc, min, max, def);
}

} // namespace

FirewallComponentConfig::FirewallComponentConfig(const ke::Params& params, uint8_t fc,
                                                 RegionParser_ns::RegionParserBase* regionFile,
                                                 const Firewall_ns::MessageSink& messages)
    : fcNumber(fc)
{
    readUnsigned(params, "SE_LVL", SE_LVL);
    readUnsigned(params, "SRE_LVL", SRE_LVL);
    readUnsigned(params, "LDE_LVL", LDE_LVL);
    readEntry(params, "ME_LVL", fc, 0, 2, 0, ME_LVL);
    readEntry(params, "PE_LVL", fc, 0, 2, 0, PE_LVL);
    readUnsigned(params, "BYPASS_VLD", BYPASS_VLD);
    bool bypassIf = BYPASS_IF_ST != 0;
    if (params[std::string("BYPASS_IF_ST")].getBool(bypassIf))
        BYPASS_IF_ST = bypassIf ? 1 : 0;
    readEntry(params, "MNRS", fc, 0, 7, 3, MNRS);
    if (PE_LVL != 0) {
        readEntry(params, "RSE_LVL", fc, 0, 1, 0, RSE_LVL);
        readEntry(params, "TE_LVL", fc, 0, 2, 0, TE_LVL);
        readEntry(params, "NUM_MPE", fc, 0, 3, 3, NUM_MPE);
        readEntry(params, "MXRS", fc, 5, 64, 12, MXRS);
        minimumRegionSize = uint64_t(1) << (MNRS + 5);
        readEntry(params, "PROT_SIZE", fc, 0, 64, 32, PROT_SIZE);
        if (PROT_SIZE < MNRS + 5)
            PROT_SIZE = MNRS + 5;
        if (PROT_SIZE > MXRS || PE_LVL == 1)
            PROT_SIZE = MXRS;
    }
    securitySupport = SE_LVL == 1 || SE_LVL == 2 ? 1 : 0;
    if (TE_LVL != 0) {
        readEntry(params, "MA_SPT", fc, 0, 1, 1, MA_SPT);
        readEntry(params, "SH_SPT", fc, 0, 1, 1, SH_SPT);
    }
    readEntry(params, "INST_SPT", fc, 0, 1, 1, INST_SPT);
    readEntry(params, "PRIV_SPT", fc, 0, 1, 1, PRIV_SPT);
    readEntry(params, "NUM_RGN", fc, 0, 255, 255, NUM_RGN);
    readEntry(params, "SINGLE_MST", fc, 0, 1, 0, SINGLE_MST);
    readEntry(params, "MST_ID_WIDTH", fc, 0, 31, 31, MST_ID_WIDTH);
    readEntry(params, "ADDR_WIDTH", fc, 0, 64, 32, ADDR_WIDTH);
    readUnsigned(params, "NUM_FC", NUM_FC);
    params[std::string("CONFIG_FILE")].getString(CONFIG_FILE);
    if (fc != 0 && PE_LVL == 1) {
        if (CONFIG_FILE.empty()) {
            if (messages)
                messages("Default region configurations must be set at design-time for PE_1 FC\n",
                         ke::Component::Error);
        } else if (regionFile != nullptr) {
            regions = regionFile->readRegions(CONFIG_FILE, fc, NUM_RGN);
        }
    }
    if (SINGLE_MST == 1)
        NUM_MPE = 0;
}

uint32_t FirewallComponentConfig::FC_CAP0() const
{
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
    return (MXRS & 0xFF) | (MST_ID_WIDTH & 0x1F) << 8 | PROT_SIZE << 13 | (SINGLE_MST & 1) << 31;
}
